// TIFF LZW strips (codes of 9 to 12 bits, most significant bit first) decoded when they are well
// formed; anything else is left to libtiff, so that damaged files give what they always gave.

#pragma once

#include <cstddef>
#include <cstdint>

namespace imagefiles {

// Decodes `stored` into exactly `size` bytes at `out`: true when the codes begin with a clear
// code and fill `out` without a fault (bytes past the strip's end are ignored, as is a missing
// end code). False for old-style codes, an unknown code, a full table not cleared, or an end of
// the codes before `out` is full; `out` may then hold anything.
bool DecodeLzwStrip(const uint8_t* stored, std::size_t storedBytes, uint8_t* out, std::size_t size);

// Undoes the horizontal predictor on a row of 8-bit samples: each sample becomes itself plus
// the same sample of the pixel before, modulo 256, from the second pixel on.
void UndoHorizontalDifferences(uint8_t* row, std::size_t rowBytes, unsigned samplesPerPixel);

}  // namespace imagefiles
