#pragma once
// A tone curve sampled at the 256 input levels 0 ... 255.

#include <cstdint>

#include "icc/IccTagTypes.h"

namespace icc {

// The table of a 'curv' tag with `count` entries in host order (for count 1 the single entry
// is the u8Fixed8 gamma): count 0 the identity 257 x i, 1 the gamma curve, 2 a straight line,
// 5 the polynomial through the five points, 256 the entries themselves, more than 256 the
// nearest entry, other counts linear between neighbouring entries.
void CurveToTable(const std::uint16_t* entries, std::uint32_t count, std::uint16_t (&table)[256]);

// A 'para' curve at the 256 input levels: trunc(Y(i / 255) x 65535 + 0.5), Y limited to
// 0 ... 1 (and 0 where the function is undefined).
void ParametricCurveToTable(const ParametricCurve& curve, std::uint16_t (&table)[256]);

// The Lagrange polynomial through five points evaluated at each input level and truncated;
// a negative value becomes 0 and a value of 65535 or more 65534.
void FivePointCurve(const double (&x)[5], const double (&y)[5], std::uint16_t (&table)[256]);

}  // namespace icc
