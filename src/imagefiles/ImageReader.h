#pragma once
// Readers of image files: each hands out the rows of one image from top to bottom, a band at a
// time, so that no more than a band is held in memory.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "imagefiles/ImageFormat.h"

namespace imagefiles {

class ImageReader {
 public:
  virtual ~ImageReader() = default;
  const ImageFormat& Format() const { return format_; }
  // How many threads the reader may decode on; one unless told.
  virtual void UseThreads(unsigned) {}
  // The next `rows` rows: Channels(space) bytes per pixel into `colour`, one alpha byte per
  // pixel into `alpha` (ignored when the image has none). Throws ImageError.
  virtual void ReadRows(uint8_t* colour, uint8_t* alpha, uint32_t rows) = 0;

 protected:
  ImageFormat format_;
};

// Opens a TIFF, PNG or JPEG file, told apart by its first bytes. Throws ImageError naming the
// file when it is none of them or cannot be read.
std::unique_ptr<ImageReader> OpenImage(const std::string& path);

// Raw interleaved bytes of `format` from a file, or from standard input for "-".
std::unique_ptr<ImageReader> OpenRaw(const std::string& path, const ImageFormat& format);

// A stream closed by whoever holds it last, should an opener fail before its reader takes
// the stream over.
struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using OwnedStream = std::unique_ptr<std::FILE, StreamCloser>;

// Format-specific openers behind OpenImage; the PNG and JPEG readers take over `stream`, open
// at the file's first byte.
std::unique_ptr<ImageReader> OpenTiff(const std::string& path);
std::unique_ptr<ImageReader> OpenPng(const std::string& path, OwnedStream stream);
std::unique_ptr<ImageReader> OpenJpeg(const std::string& path, OwnedStream stream);

}  // namespace imagefiles
