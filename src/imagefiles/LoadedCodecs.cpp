// The codecs as the tintara command has them: forwarded to libtintara-codecs.so, which is loaded
// on the first call (found as the program's own libraries are) and stays loaded.

#include <dlfcn.h>

#include "imagefiles/ImageCodecs.h"

namespace imagefiles {
namespace {

const ImageCodecs& Codecs() {
  static const ImageCodecs* const codecs = [] {
    void* library = ::dlopen(kCodecsLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      throw ImageError(std::string("cannot load ") + kCodecsLibrary + ": " + ::dlerror());
    }
    const auto entry = reinterpret_cast<CodecsEntry>(::dlsym(library, kCodecsSymbol));
    if (entry == nullptr)
      throw ImageError(std::string(kCodecsLibrary) + " has no " + kCodecsSymbol);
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
