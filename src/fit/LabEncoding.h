#pragma once
// CIE Lab in double precision and the 16-bit encoding of Lab and device values in 'mft2'
// tables (L* 0..100 on 0..65280, a* and b* -128..127 on 0..65280), shared by the precise
// profile models.

#include <array>
#include <cmath>
#include <cstdint>

namespace fit {

// Lab of XYZ relative to `white` (both on the same scale).
inline std::array<double, 3> XyzToLab(const std::array<double, 3>& xyz,
                                      const std::array<double, 3>& white) {
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const double t = xyz[i] / white[i];
    f[i] = t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  }
  return {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
}

// Rounded and limited to 0..65535; NaN gives 0.
inline std::uint16_t Word(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 65535.0) return 65535;
  return static_cast<std::uint16_t>(std::lround(value));
}

inline void EncodeLab(const std::array<double, 3>& lab, std::uint16_t* node) {
  node[0] = Word(lab[0] * 652.80);
  node[1] = Word((lab[1] + 128.0) * 256.0);
  node[2] = Word((lab[2] + 128.0) * 256.0);
}

// Identity curves of two entries for up to four channels, and the identity matrix.
inline constexpr std::uint16_t kIdentityCurves[4][2] = {
    {0, 65535}, {0, 65535}, {0, 65535}, {0, 65535}};
inline constexpr float kIdentityMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace fit
