#include "tables/LabToRgbKernels.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "tables/LabColour.h"

namespace tables {
namespace {

// The three rows of the adjugate of M, so that linear RGB = adjugate x XYZ / determinant.
struct Inverse {
  double row[3][3];
  double divisor;
};

// The nine floats hold M column by column, so the cofactors of m[0], m[1], m[2] form the first
// row. The divisor is taken from the display, not computed here.
Inverse InverseOf(const LabToRgbDisplay& display) {
  float m[9];
  std::memcpy(m, display.displayParameters + 36, sizeof m);
  const auto p = [&](int i, int j) { return static_cast<double>(m[i]) * m[j]; };
  return {{{p(4, 8) - p(5, 7), p(5, 6) - p(3, 8), p(3, 7) - p(4, 6)},
           {p(2, 7) - p(1, 8), p(0, 8) - p(2, 6), p(1, 6) - p(0, 7)},
           {p(1, 5) - p(2, 4), p(2, 3) - p(0, 5), p(0, 4) - p(1, 3)}},
          display.divisor};
}

// Each curve with its gaps filled from the nearest entry below that has a device value; a gap
// reaching down to entry 0 keeps the mark.
struct Curves {
  std::uint16_t value[3][256];
};

Curves FilledCurves(const std::uint16_t* curves) {
  Curves c;
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 256; ++i) {
      const std::uint16_t v = curves[256 * k + i];
      // Ascending order carries a value across a run of gaps: with 40 at entry 4 and gaps at 5 and
      // 6, both become 40.
      c.value[k][i] = v != kNoDeviceValue || i == 0 ? v : c.value[k][i - 1];
    }
  }
  return c;
}

// The curve index of a linear component; limited to the curve whatever the matrix gave.
int CurveIndex(double component) {
  const double index = std::trunc(255.0f * component);
  // The negated test also sends NaN to 0, and both limits come before the cast because converting
  // an out-of-range double to int is undefined.
  if (!(index > 0.0)) return 0;
  return index > 255.0 ? 255 : static_cast<int>(index);
}

void ConvertPixel(const std::uint8_t* lab, std::uint8_t* rgb, const Inverse& inverse,
                  const Curves& curves) {
  const int l = static_cast<int>(lab[0] / 255.0 * 100.0);
  const Xyz xyz = LabToXyz(l, lab[1] - 128, lab[2] - 128);
  for (int k = 0; k < 3; ++k) {
    const double* r = inverse.row[k];
    // Divided before a negative component becomes 0, so that primaries whose determinant is
    // negative convert too; with a positive one the order makes no difference.
    double c = (xyz.x * r[0] + xyz.y * r[1] + xyz.z * r[2]) / inverse.divisor;
    if (c < 0.0) c = 0.0;
    rgb[k] = static_cast<std::uint8_t>(curves.value[k][CurveIndex(c)]);
  }
}

}  // namespace

void LabToRgbKernel(KernelLayout layout, const ConversionTable& table, const KernelArgs& args,
                    const LabToRgbDisplay& display) {
  const bool planeIn = layout == KernelLayout::kPlane2Plane || layout == KernelLayout::kPlane2Pix;
  const bool planeOut = layout == KernelLayout::kPlane2Plane || layout == KernelLayout::kPix2Plane;
  const Inverse inverse = InverseOf(display);
  const Curves curves = FilledCurves(display.curves);
  const std::uint8_t* gamma = table.applyGamma ? args.gammaCurves : nullptr;
  const std::uint64_t sourcePlane = std::uint64_t{args.sourceRowBytes} * args.height;
  const std::uint64_t destPlane = std::uint64_t{args.destRowBytes} * args.height;
  for (std::uint32_t y = 0; y < args.height; ++y) {
    const std::uint8_t* source = args.source + std::uint64_t{y} * args.sourceRowBytes;
    std::uint8_t* destination = args.destination + std::uint64_t{y} * args.destRowBytes;
    for (std::uint32_t x = 0; x < args.width; ++x) {
      std::uint8_t lab[3];
      for (int k = 0; k < 3; ++k)
        lab[k] = planeIn ? source[k * sourcePlane + x] : source[3 * x + k];
      std::uint8_t rgb[3];
      ConvertPixel(lab, rgb, inverse, curves);
      if (gamma != nullptr) {
        for (int k = 0; k < 3; ++k) rgb[k] = gamma[256 * k + rgb[k]];
      }
      // Swapped after gamma, so each curve meets its own channel; plane destinations are reversed
      // too.
      if (table.reverseOutput) std::swap(rgb[0], rgb[2]);
      for (int k = 0; k < 3; ++k) {
        (planeOut ? destination[k * destPlane + x] : destination[3 * x + k]) = rgb[k];
      }
    }
  }
}

}  // namespace tables
