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
bool ClutNodeToLabBytes(icc::Signature connectionSpace, const std::uint16_t (&node)[3],
                        std::uint16_t (&lab)[3]);

}  // namespace colour_system
