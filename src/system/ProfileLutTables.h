#pragma once
// The tables of an 'mft2' tag brought to the profile model's 0 ... 255 scale.

#include <cstdint>
#include <span>

#include "icc/IccSignature.h"

namespace colour_system {

// A 16-bit input or output table of n >= 2 entries resampled to 256 entries of 0 ... 255:
// n = 256 each value / 257; n > 256 the nearest value; n < 256 linear between neighbouring
// values in integer steps (a step of 1 takes the value itself), the entries the steps leave
// at the end holding the last value / 257.
void ExpandLut16Table(std::span<const std::uint16_t> values, std::span<std::uint16_t, 256> table);

// One forward CLUT node (three 16-bit values in the connection space) as Lab bytes. False for
// a connection space other than 'Lab ' and 'XYZ '.
// CIE L*a*b* of X, Y, Z on the 0 ... 100 scale, white X 96.42, Y 100, Z 82.49, with the
// linear segment near black.
void CieLab(double x, double y, double z, double (&lab)[3]);
// L*, a*, b* as Lab bytes: trunc(2.55 L* + 0.5), and a*, b* rounded half away from zero plus
// 128, each limited to 0 ... 255.
void LabToLabBytes(const double (&lab)[3], std::uint16_t (&bytes)[3]);

bool ClutNodeToLabBytes(icc::Signature connectionSpace, const std::uint16_t (&node)[3],
                        std::uint16_t (&lab)[3]);

}  // namespace colour_system
