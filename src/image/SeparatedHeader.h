#pragma once
// The fixed 212-byte little-endian TIFF headers written in front of the pixels of the printer chart and
// conversion table grids: width w, height h, s samples of 8 bits per pixel, uncompressed, one strip
// of h rows starting right after the header.

#include <cstdint>

namespace image {

inline constexpr std::uint32_t kSeparatedHeaderSize = 212;

void WriteSeparatedHeader(std::uint8_t* header, std::uint32_t width, std::uint32_t height,
                          std::uint16_t samples);

// The same size and pixel position as a baseline TIFF that any reader takes without a warning:
// one strip with its byte count, no private entry. The printer chart is written with it, since
// it is printed by other programs.
void WriteBaselineHeader(std::uint8_t* header, std::uint32_t width, std::uint32_t height,
                         std::uint16_t samples);

}  // namespace image
