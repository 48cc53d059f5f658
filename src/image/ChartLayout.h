#pragma once
// The printer chart's grid of 26 rows and 38 columns and the placement of the 928 patches in it.

#include <array>
#include <cstdint>

#include "image/SamplePatches.h"

namespace image {

struct SampleCell {
  std::uint16_t number = 0;  // 0 for an empty cell
  char name[5] = {'*', '*', '*', '*', '\0'};
  std::uint8_t cyan = 0;  // ink bytes (PercentToByte); 0 in an empty cell
  std::uint8_t magenta = 0;
  std::uint8_t yellow = 0;
  std::uint8_t black = 0;
};

inline constexpr int kChartRows = 26;
inline constexpr int kChartColumns = 38;

// Indexed [row][column], row 0 at the top, column 0 at the left.
using ChartGrid = std::array<std::array<SampleCell, kChartColumns>, kChartRows>;

// Empties every cell and places the patches of a generated set.
void LayoutChart(const SamplePatches& patches, ChartGrid& grid);

}  // namespace image
