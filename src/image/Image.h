#pragma once
// The in-memory raster image: an information block, one block of pixel bytes (rows top to
// bottom, samples interleaved) and an optional palette. Pixel bytes stay exactly as stored in
// the file they came from.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/MemoryBlock.h"

namespace image {

// imageKind codes and the PhotometricInterpretation each stands for.
inline constexpr std::uint16_t kWhiteIsZero = 50;  // 0
inline constexpr std::uint16_t kBlackIsZero = 6;   // 1
inline constexpr std::uint16_t kRgb = 24;          // 2
inline constexpr std::uint16_t kPalette = 8;       // 3
inline constexpr std::uint16_t kSeparated = 64;    // 5

inline constexpr int kMaxSamples = 36;

struct ImageInfo {
  std::uint32_t imageSize = 0;  // rowBytes x height
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t imageKind = 0;
  std::uint16_t samplesPerPixel = 0;
  std::uint16_t bitsPerSample[kMaxSamples] = {};
  std::uint32_t rowBytes = 0;         // bits per pixel x width / 8, rounded up
  std::uint32_t xResolution[2] = {};  // numerator, denominator
  std::uint32_t yResolution[2] = {};
};

struct PaletteEntry {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
};

// Bits of one pixel: the first count for a single sample, else the sum of the first
// samplesPerPixel counts (at most kMaxSamples of them).
std::uint32_t BitsPerPixel(const ImageInfo& info);

class CImage {
 public:
  CImage() = default;
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  virtual ~CImage() = default;

  // 1 when the image was read (or written), 0 otherwise. The plain image has no file format.
  virtual int Load(std::string_view path);
  virtual int Save(std::string_view path);

  // Releases the information block, the palette and the pixels.
  void Clear();

  std::unique_ptr<ImageInfo> info;    // null when the image is empty
  platform::MemoryBlock pixels;       // imageSize bytes, empty when the image is empty
  std::vector<PaletteEntry> palette;  // empty when the image has no palette
};

}  // namespace image
