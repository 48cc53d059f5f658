#pragma once
// The 928 patches of the printer chart: the basic ink value set (patches 1 to 182) and the
// extended set (183 to 928), each with its ink amounts in percent and a short name.

#include <array>
#include <cstdint>

namespace image {

struct SamplePatch {
  std::uint16_t number = 0;  // 1 to 928
  char name[6] = {};
  std::uint16_t cyan = 0;  // ink amounts in percent
  std::uint16_t magenta = 0;
  std::uint16_t yellow = 0;
  std::uint16_t black = 0;
};

inline constexpr int kBasicPatchCount = 182;
inline constexpr int kPatchCount = 928;

// Indexed by patch number; index 0 holds no patch.
using SamplePatches = std::array<SamplePatch, kPatchCount + 1>;

// Fills patches 1 to 182 (basic set) and 183 to 928 (extended set).
void GeneratePatches(SamplePatches& patches);

// A percentage as an ink byte: trunc(p x 2.55 + 0.5) in double precision, so that 50 gives 127.
std::uint8_t PercentToByte(std::uint16_t percent);

}  // namespace image
