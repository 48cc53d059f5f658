#pragma once
// Type signatures and host-form records of the tag types the system reads and builds.

#include <cstdint>

#include "icc/IccSignature.h"

namespace icc {

inline constexpr Signature kCurveType = MakeSignature("curv");
inline constexpr Signature kXyzType = MakeSignature("XYZ ");
inline constexpr Signature kTextType = MakeSignature("text");
inline constexpr Signature kDescriptionType = MakeSignature("desc");
inline constexpr Signature kLut8Type = MakeSignature("mft1");
inline constexpr Signature kLut16Type = MakeSignature("mft2");

// The parts of a 'desc' tag; a part that does not lie inside the tag is 0.
struct DescriptionParts {
  std::uint32_t asciiCount = 0;
  std::uint32_t unicodeCode = 0;
  std::uint32_t unicodeCount = 0;
  std::uint16_t scriptCode = 0;
  std::uint8_t scriptCount = 0;
};

// Dimensions of an 'mft1' tag; its tables always have 256 entries.
struct Lut8Counts {
  std::uint32_t inputChannels = 0;
  std::uint32_t outputChannels = 0;
  std::uint32_t gridPoints = 0;
  bool operator==(const Lut8Counts&) const = default;
};

// Dimensions of an 'mft2' tag.
struct Lut16Counts {
  std::uint32_t inputChannels = 0;
  std::uint32_t outputChannels = 0;
  std::uint32_t gridPoints = 0;
  std::uint32_t inputEntries = 0;
  std::uint32_t outputEntries = 0;
  bool operator==(const Lut16Counts&) const = default;
};

}  // namespace icc
