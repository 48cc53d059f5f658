#pragma once
// Conversions of the profile model from floating point to integers, each defined for every
// input: the value is limited to the target range first, and NaN takes the lower limit.

#include <cmath>
#include <cstdint>
#include <limits>

namespace colour_system {

// trunc(value) limited to lower ... upper; NaN gives lower.
inline int TruncateLimited(double value, int lower, int upper) {
  if (!(value > lower)) return lower;
  if (value >= upper) return upper;
  return static_cast<int>(value);
}

// An index into a 256-entry table computed from profile data.
inline int LimitIndex(int value) {
  return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// XYZ word trunc(32767 x v), limited to the 16-bit range.
inline std::uint16_t XyzWord(double v) {
  return static_cast<std::uint16_t>(TruncateLimited(32767.0 * v, 0, 65535));
}

// A double narrowed to a float; beyond the float range it becomes an infinity.
inline float NarrowToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace colour_system
