// The codecs as the tintara command has them: forwarded to libtintara-codecs.so, which is loaded
// on the first call from the program's own folder (a build tree) or its library folder (installed),
// and stays loaded.

#include <dlfcn.h>

#include <string>
#include <utility>

#include "imagefiles/ImageCodecs.h"
#include "platform/Path.h"

namespace imagefiles {
namespace {

const ImageCodecs& Codecs();

// The folder of the program this code is linked into. The library is opened by its full path:
// a sanitizer's dlopen does not search the program's RUNPATH.
std::string ProgramFolder() {
  const std::string folder = platform::FolderOfCode(reinterpret_cast<const void*>(&Codecs));
  return folder.empty() ? "." : folder;
}

void* OpenCodecsLibrary() {
  const std::string folder = ProgramFolder();
  const std::string beside = platform::JoinPath(folder, kCodecsLibrary);
  if (void* library = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
  const std::string error = ::dlerror();
  const std::string installed = platform::NormalizePath(
      platform::JoinPath(folder, std::string(TINTARA_BIN_TO_LIB "/") + kCodecsLibrary));
  if (void* library = ::dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
  throw ImageError("cannot load " + beside + ": " + error);
}

const ImageCodecs& Codecs() {
  static const ImageCodecs* const codecs = [] {
    void* library = OpenCodecsLibrary();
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
std::unique_ptr<ImageReader> OpenPng(const std::string& path, OwnedStream stream) {
  return Codecs().openPng(path, std::move(stream));
}
std::unique_ptr<ImageReader> OpenJpeg(const std::string& path, OwnedStream stream) {
  return Codecs().openJpeg(path, std::move(stream));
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
