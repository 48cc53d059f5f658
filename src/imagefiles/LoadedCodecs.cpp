// The codecs as the tintara command has them: forwarded to libtintara-codecs.so, which is loaded
// on the first call and stays loaded.

#include <dlfcn.h>

#include <string>

#include "imagefiles/ImageCodecs.h"
#include "platform/Path.h"

namespace imagefiles {
namespace {

// The codecs library lies beside the platform library, in the build tree and installed alike.
// Its path is made from the platform library's own (a bare name would depend on who calls
// dlopen: a sanitizer's interceptor has no search path of ours).
std::string CodecsPath() {
  Dl_info info{};
  const auto* inPlatform = reinterpret_cast<const void*>(&platform::JoinPath);
  if (::dladdr(inPlatform, &info) == 0 || info.dli_fname == nullptr) return kCodecsLibrary;
  const std::string platformLibrary = info.dli_fname;
  const std::size_t slash = platformLibrary.rfind('/');
  if (slash == std::string::npos) return kCodecsLibrary;
  return platformLibrary.substr(0, slash + 1) + kCodecsLibrary;
}

const ImageCodecs& Codecs() {
  static const ImageCodecs* const codecs = [] {
    const std::string path = CodecsPath();
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw ImageError("cannot load " + path + ": " + ::dlerror());
    const auto entry = reinterpret_cast<CodecsEntry>(::dlsym(library, kCodecsSymbol));
    if (entry == nullptr) throw ImageError(path + " has no " + kCodecsSymbol);
    return entry();
  }();
  return *codecs;
}

}  // namespace

std::unique_ptr<ImageReader> OpenTiff(const std::string& path) {
  return Codecs().openTiff(path);
}
std::unique_ptr<ImageReader> OpenPng(const std::string& path) {
  return Codecs().openPng(path);
}
std::unique_ptr<ImageReader> OpenJpeg(const std::string& path) {
  return Codecs().openJpeg(path);
}
std::unique_ptr<ImageWriter> CreateTiff(const std::string& path, const ImageFormat& format,
                                        const WriteOptions& options) {
  return Codecs().createTiff(path, format, options);
}
std::unique_ptr<ImageWriter> CreatePng(const std::string& path, const ImageFormat& format) {
  return Codecs().createPng(path, format);
}
std::unique_ptr<ImageWriter> CreateJpeg(const std::string& path, const ImageFormat& format,
                                        int quality) {
  return Codecs().createJpeg(path, format, quality);
}

}  // namespace imagefiles
