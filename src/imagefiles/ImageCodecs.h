#pragma once
// The TIFF, PNG and JPEG codecs as one table, the entry of libtintara-codecs.so. The tintara
// command loads that library, and with it libtiff, libpng and libjpeg, only when a command reads
// or writes such a file; tests and fuzz targets link the codecs directly.

#include <cstdio>
#include <memory>
#include <string>

#include "imagefiles/ImageReader.h"
#include "imagefiles/ImageWriter.h"

namespace imagefiles {

struct ImageCodecs {
  std::unique_ptr<ImageReader> (*openTiff)(const std::string& path);
  std::unique_ptr<ImageReader> (*openPng)(const std::string& path, OwnedStream stream);
  std::unique_ptr<ImageReader> (*openJpeg)(const std::string& path, OwnedStream stream);
  std::unique_ptr<ImageWriter> (*createTiff)(const std::string& path, const ImageFormat& format,
                                             const WriteOptions& options);
  std::unique_ptr<ImageWriter> (*createPng)(const std::string& path, const ImageFormat& format);
  std::unique_ptr<ImageWriter> (*createJpeg)(const std::string& path, const ImageFormat& format,
                                             int quality);
};

// The name of the library and of its entry, which returns the table.
inline constexpr const char* kCodecsLibrary = "libtintara-codecs.so";
inline constexpr const char* kCodecsSymbol = "TintaraImageCodecs";
using CodecsEntry = const ImageCodecs* (*)();

}  // namespace imagefiles
