#pragma once
// What the TIFF files the system writes are made of: little-endian numbers and one directory of
// 12-byte entries.

#include <cstddef>
#include <cstdint>

namespace image {

inline void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

struct TiffEntry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;  // a 16-bit value of count 1 sits in the low two bytes
};

// The entry count and the entries at `p`; the byte after the last entry.
template <std::size_t N>
std::uint8_t* PutDirectory(std::uint8_t* p, const TiffEntry (&entries)[N]) {
  Put16(p, N);
  p += 2;
  for (const TiffEntry& e : entries) {
    Put16(p, e.tag);
    Put16(p + 2, e.type);
    Put32(p + 4, e.count);
    Put32(p + 8, e.value);
    p += 12;
  }
  return p;
}

}  // namespace image
