#pragma once
// The library's own Lab <-> XYZ: white X 0.9642, Y 1.0, Z 0.8249, no linear segment near black.

#include <cmath>

namespace tables {

struct Xyz {
  double x, y, z;
};

// XYZ of integer L*, a*, b*; the cube root of Y is rounded to a 32-bit float on the way.
inline Xyz LabToXyz(int l, int a, int b) {
  const double y = std::pow((l + 16) / 116.0, 3.0);
  const double f = static_cast<float>(std::cbrt(y));
  return {std::pow(f + a / 500.0, 3.0) * 0.9642, y, std::pow(f - b / 200.0, 3.0) * 0.8249};
}

}  // namespace tables
