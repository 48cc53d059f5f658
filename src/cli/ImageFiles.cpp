/*
 * Moves whole files between disk and memory, and converts 8-bit pixel data to and from TIFF.
 * Reading checks the loaded image against the caller's colour space and channel count before the
 * pixels are copied out. Writing takes one of two paths: RGB fills an image object and saves it,
 * while the other spaces put a header in front of the pixels and write the bytes as one file.
 * Platform exceptions caught here are rethrown as std::runtime_error.
 */
#include "cli/ImageFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "image/SeparatedHeader.h"
#include "image/TiffImage.h"
#include "platform/Exception.h"
#include "platform/ReplacingFile.h"

namespace cli {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  // The stream-buffer iterator takes bytes as they are, without skipping blanks as formatted input
  // would. An empty file gives an empty vector, not an error.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Replaced whole: a failure leaves what was there.
  platform::ReplacingFile out;
  if (!out.Open(path)) throw std::runtime_error("cannot write " + path);
  try {
    out.Write(bytes.data(), bytes.size());
    out.Commit();
  } catch (const platform::FileException& error) {
    throw std::runtime_error("cannot write " + error.What());
  }
}

bool IsTiffPath(const std::string& path) {
  std::string lower = path;
  // std::tolower is undefined for negative values other than EOF, so each character goes in as
  // unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto endsWith = [&](const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    // The length test must come first: for "a" and ".tif" the start 1 - 4 would wrap round and
    // compare would throw.
    return lower.size() >= n && lower.compare(lower.size() - n, n, suffix) == 0;
  };
  return endsWith(".tif") || endsWith(".tiff");
}

// RGB is an RGB TIFF, CMYK a separated one. Lab pixels are kept behind the separated-image
// header, whose three-sample form says RGB, so Lab comes from an RGB TIFF too.
TiffPixels ReadTiff(const std::string& path, const std::string& space, unsigned channels) {
  image::CClrTiffImage image;
  int loaded = 0;
  try {
    loaded = image.Load(path);
  } catch (const platform::Exception& error) {
    throw std::runtime_error(error.What());
  }
  if (loaded != 1) throw std::runtime_error("cannot load " + path);
  const image::ImageInfo& info = *image.info;
  bool eightBit = info.samplesPerPixel == channels;
  // The loop ends at the first sample that is not 8 bits, and does not start when the sample count
  // is wrong.
  for (unsigned s = 0; s < channels && eightBit; ++s) eightBit = info.bitsPerSample[s] == 8;
  const uint16_t kind = channels == 4 ? image::kSeparated : image::kRgb;
  if (info.imageKind != kind || !eightBit) {
    throw std::runtime_error(path + " is not an 8-bit " + space + " TIFF image");
  }
  TiffPixels pixels;
  const auto* bytes = static_cast<const uint8_t*>(image.pixels.Lock());
  if (bytes == nullptr) throw std::runtime_error("no memory for " + path);
  // The pixels are copied because the image and its block go away on return.
  pixels.bytes.assign(bytes, bytes + info.imageSize);
  pixels.width = info.width;
  pixels.height = info.height;
  // Each resolution is a numerator and a denominator. If either denominator is 0, both directions
  // keep the 300/1 default.
  if (info.xResolution[1] != 0 && info.yResolution[1] != 0) {
    std::copy(info.xResolution, info.xResolution + 2, pixels.xResolution);
    std::copy(info.yResolution, info.yResolution + 2, pixels.yResolution);
  }
  return pixels;
}

// RGB goes out as an RGB TIFF; CMYK and Lab behind the separated-image header.
void WriteTiff(const std::string& path, const TiffPixels& pixels, const std::string& space,
               unsigned channels) {
  if (space != "rgb") {
    std::vector<uint8_t> file(image::kSeparatedHeaderSize);
    image::WriteSeparatedHeader(file.data(), pixels.width, pixels.height,
                                static_cast<uint16_t>(channels));
    file.insert(file.end(), pixels.bytes.begin(), pixels.bytes.end());
    WriteAll(path, file);
    return;
  }
  image::CClrTiffImage image;
  image.info = std::make_unique<image::ImageInfo>();
  image::ImageInfo& info = *image.info;
  info.width = pixels.width;
  info.height = pixels.height;
  info.imageKind = image::kRgb;
  info.samplesPerPixel = 3;
  info.bitsPerSample[0] = info.bitsPerSample[1] = info.bitsPerSample[2] = 8;
  // Rows are unpadded: 100 pixels take 300 bytes, so pixels.bytes must hold height such rows.
  info.rowBytes = pixels.width * 3;
  info.imageSize = static_cast<uint32_t>(pixels.bytes.size());
  std::copy(pixels.xResolution, pixels.xResolution + 2, info.xResolution);
  std::copy(pixels.yResolution, pixels.yResolution + 2, info.yResolution);
  image.pixels = platform::MemoryBlock::Allocate(pixels.bytes.size());
  void* block = image.pixels.Lock();
  if (block == nullptr) throw std::runtime_error("no memory for " + path);
  std::memcpy(block, pixels.bytes.data(), pixels.bytes.size());
  int saved = 0;
  try {
    saved = image.Save(path);
  } catch (const platform::Exception& error) {
    throw std::runtime_error(error.What());
  }
  if (saved != 1) throw std::runtime_error("cannot write " + path);
}

}  // namespace cli
