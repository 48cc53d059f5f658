#pragma once
// Lab -> RGB by computation: Lab bytes to XYZ, XYZ to linear display RGB by the inverse of the
// display's matrix, then the display's inverted tone curves.

#include <cstdint>

#include "tables/ConversionTable.h"
#include "tables/Kernels.h"

namespace tables {

// What the preparation read from the display profile.
struct LabToRgbDisplay {
  const std::uint16_t* curves;            // red, green, blue: 256 entries each
  const std::uint8_t* displayParameters;  // 92 bytes; bytes 36 to 71 hold the matrix m0 ... m8
  float divisor;                          // the matrix's determinant
};

// The curve entry that marks an intensity without a device value.
inline constexpr std::uint16_t kNoDeviceValue = 65533;

// Converts the image of `args` (Lab bytes in, RGB bytes out) in the layout of conversion code
// 2 to 5, honouring the table's reverseOutput (plane destinations too) and applyGamma.
void LabToRgbKernel(KernelLayout layout, const ConversionTable& table, const KernelArgs& args,
                    const LabToRgbDisplay& display);

}  // namespace tables
