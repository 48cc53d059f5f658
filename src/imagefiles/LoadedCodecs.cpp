// The codecs as the tintara command has them: forwarded to libtintara-codecs.so, which is loaded
// on the first call (found as the program's own libraries are) and stays loaded.

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "imagefiles/ImageCodecs.h"

namespace imagefiles {
namespace {

// The library by its name, as the program's own libraries are found; else beside the
// program, for a dlopen interposed by a sanitizer, which searches from its own library.
void* OpenCodecs() {
  if (void* library = ::dlopen(kCodecsLibrary, RTLD_NOW | RTLD_LOCAL)) return library;
  const std::string error = ::dlerror();
  std::error_code ignored;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  if (!program.empty()) {
    const std::string beside = (program.parent_path() / kCodecsLibrary).string();
    if (void* library = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
  }
  throw ImageError(std::string("cannot load ") + kCodecsLibrary + ": " + error);
}

const ImageCodecs& Codecs() {
  static const ImageCodecs* const codecs = [] {
    void* library = OpenCodecs();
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
std::unique_ptr<ImageReader> OpenPng(const std::string& path, std::FILE* stream) {
  return Codecs().openPng(path, stream);
}
std::unique_ptr<ImageReader> OpenJpeg(const std::string& path, std::FILE* stream) {
  return Codecs().openJpeg(path, stream);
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
