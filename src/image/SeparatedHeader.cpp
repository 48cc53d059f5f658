/*
 * Lays out a 212-byte header in the caller's buffer: shared values at fixed offsets first, then a
 * directory whose entries refer back to those offsets. The two variants differ in how they
 * describe the strips and in one entry, and the pixels follow directly after either.
 */
#include "image/SeparatedHeader.h"

#include <cstring>

#include "image/TiffWriting.h"

namespace image {
namespace {

constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kRational = 5;
// Both directories have 13 entries, so 50 + 2 + 13 x 12 + 4 = 212 fills the header exactly;
// another entry would run past its end.
constexpr std::uint32_t kDirectory = 50;

// The parts both headers share: byte order, directory offset, bits per sample, resolution.
void PutHeaderValues(std::uint8_t* header) {
  // Has to come first, since it wipes the whole header.
  std::memset(header, 0, kSeparatedHeaderSize);
  header[0] = 'I';
  header[1] = 'I';
  Put16(header + 2, 42);
  Put32(header + 4, kDirectory);
  for (int i = 0; i < 4; ++i) Put16(header + 8 + 2 * i, 8);
  Put32(header + 32, 300);
  Put32(header + 36, 1);
  Put32(header + 40, 300);
  Put32(header + 44, 1);
}

}  // namespace

void WriteSeparatedHeader(std::uint8_t* header, std::uint32_t width, std::uint32_t height,
                          std::uint16_t samples) {
  PutHeaderValues(header);
  // One plane of w x h bytes per sample, as the strip offsets have always said.
  const std::uint32_t plane = width * height;
  // For a 10 x 20 image the offsets are 212, 412, 612 and 812, stored at byte 16, where entry 273
  // points.
  for (std::uint32_t i = 0; i < 4; ++i)
    Put32(header + 16 + 4 * i, kSeparatedHeaderSize + i * plane);
  const TiffEntry entries[] = {
      {254, kLong, 1, 0},        {256, kLong, 1, width},
      {257, kLong, 1, height},   {258, kShort, samples, 8},
      {259, kShort, 1, 1},       {262, kShort, 1, samples == 3 ? 2u : 5u},
      {273, kLong, samples, 16}, {277, kShort, 1, samples},
      {278, kLong, 1, height},   {282, kRational, 1, 32},
      {283, kRational, 1, 40},   {284, kShort, 1, 1},
      {748, kLong, 1, samples},
  };
  Put32(PutDirectory(header + kDirectory, entries), 0);  // no next directory
}

void WriteBaselineHeader(std::uint8_t* header, std::uint32_t width, std::uint32_t height,
                         std::uint16_t samples) {
  PutHeaderValues(header);
  const TiffEntry entries[] = {
      {254, kLong, 1, 0},
      {256, kLong, 1, width},
      {257, kLong, 1, height},
      {258, kShort, samples, 8},
      {259, kShort, 1, 1},
      {262, kShort, 1, samples == 3 ? 2u : 5u},
      {273, kLong, 1, kSeparatedHeaderSize},
      {277, kShort, 1, samples},
      {278, kLong, 1, height},
      {279, kLong, 1, width * height * samples},
      {282, kRational, 1, 32},
      {283, kRational, 1, 40},
      {284, kShort, 1, 1},
  };
  // PutDirectory returns the position just after the last entry, bytes 208 to 211 here.
  Put32(PutDirectory(header + kDirectory, entries), 0);  // no next directory
}

}  // namespace image
