#pragma once
// Image files of the command line: raw bytes, and TIFF files read with the TIFF reader and
// written with Save (RGB) or behind the separated-image header (CMYK and Lab).

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

std::vector<uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);
// True for a name ending in ".tif" or ".tiff", in any case.
bool IsTiffPath(const std::string& path);

// Pixel-interleaved 8-bit samples with their size, as read from a TIFF file.
struct TiffPixels {
  std::vector<uint8_t> bytes;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t xResolution[2] = {300, 1};
  uint32_t yResolution[2] = {300, 1};
};

// `space` is rgb, cmyk or lab with its channel count. Failures throw std::runtime_error.
TiffPixels ReadTiff(const std::string& path, const std::string& space, unsigned channels);
void WriteTiff(const std::string& path, const TiffPixels& pixels, const std::string& space,
               unsigned channels);

}  // namespace cli
