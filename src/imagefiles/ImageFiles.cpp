// Choosing a reader by a file's first bytes and a writer by its name.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "imagefiles/ImageReader.h"
#include "imagefiles/ImageWriter.h"

namespace imagefiles {

const char* SpaceName(ColourSpace space) {
  switch (space) {
    case ColourSpace::kCmyk:
      return "cmyk";
    case ColourSpace::kLab:
      return "lab";
    default:
      return "rgb";
  }
}

std::unique_ptr<ImageReader> OpenImage(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw ImageError("cannot open " + path + ": " + std::strerror(errno));
  unsigned char magic[8] = {};
  const std::size_t got = std::fread(magic, 1, sizeof magic, file);
  std::fclose(file);
  auto starts = [&](const char* bytes, std::size_t n) {
    return got >= n && std::memcmp(magic, bytes, n) == 0;
  };
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) {
    return OpenTiff(path);
  }
  if (starts("\x89PNG\r\n\x1a\n", 8)) return OpenPng(path);
  if (starts("\xff\xd8\xff", 3)) return OpenJpeg(path);
  throw ImageError(path + ": is not a TIFF, PNG or JPEG image" +
                   (got == 0 ? std::string(" (the file is empty)") : ""));
}

FileKind KindOfPath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return FileKind::kRaw;
  }
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "tif" || extension == "tiff") return FileKind::kTiff;
  if (extension == "png") return FileKind::kPng;
  if (extension == "jpg" || extension == "jpeg") return FileKind::kJpeg;
  return FileKind::kRaw;
}

std::unique_ptr<ImageWriter> CreateImage(const std::string& path, FileKind kind,
                                         const ImageFormat& format, const WriteOptions& options) {
  switch (kind) {
    case FileKind::kTiff:
      return CreateTiff(path, format, options);
    case FileKind::kPng:
      return CreatePng(path, format);
    case FileKind::kJpeg:
      return CreateJpeg(path, format, options.quality);
    default:
      return CreateRaw(path, format);
  }
}

}  // namespace imagefiles
