#pragma once
// The fixed 212-byte little-endian TIFF header written in front of conversion table grids and
// the printer chart: width w, height h, s samples of 8 bits per pixel, uncompressed, one strip
// of h rows starting right after the header.

#include <cstdint>

namespace image {

inline constexpr std::uint32_t kSeparatedHeaderSize = 212;

void WriteSeparatedHeader(std::uint8_t* header, std::uint32_t width, std::uint32_t height,
                          std::uint16_t samples);

}  // namespace image
