#pragma once
// A CMYK -> RGB conversion table whose grid is linear in the node indices, so that converted
// pixels can be worked out by hand, and four CMYK pixels with what the grid
// R = 5 + 15 c, G = 10 + 15 m, B = 15 + 10 y + 5 k gives for them.

#include <array>
#include <cstdint>

#include "image/SeparatedHeader.h"
#include "support/TextFiles.h"

namespace test_support {

// A 17^4-node CMYK grid of 3 bytes a node behind the separated-image header: channel j =
// base[j] + sum of slope[j][a] x node index a.
inline Bytes LinearCmykGrid(const std::array<int, 3>& base,
                            const std::array<std::array<int, 4>, 3>& slope) {
  Bytes file(image::kSeparatedHeaderSize);
  image::WriteSeparatedHeader(file.data(), 289, 289, 3);
  for (int node = 0; node < 17 * 17 * 17 * 17; ++node) {
    const int index[4] = {node % 17, node / 17 % 17, node / 289 % 17, node / 4913};
    for (int j = 0; j < 3; ++j) {
      int value = base[j];
      for (int a = 0; a < 4; ++a) value += slope[j][a] * index[a];
      file.push_back(static_cast<std::uint8_t>(value));
    }
  }
  return file;
}

// (56, 128, 40, 200) lies in cells (3, 8, 2, 12) with fractions (8, 0, 8, 8):
// R = 5 + 45 + (120 + 8) >> 4 = 58, G = 10 + 120 = 130, B = 15 + 20 + 60 + (80 + 40 + 8) >> 4
// = 103; (255, 17, 0, 255): cells (15, 1, 0, 15), fractions (15, 1, 0, 15): R = 5 + 225 + 14
// = 244, G = 10 + 15 + 1 = 26, B = 15 + 75 + (75 + 8) >> 4 = 95.
inline const Bytes kCmykPixels{0, 0, 0, 0, 56, 128, 40, 200, 255, 17, 0, 255, 16, 32, 48, 64};
inline const Bytes kRgbPixels{5, 10, 15, 58, 130, 103, 244, 26, 95, 20, 40, 65};

}  // namespace test_support
