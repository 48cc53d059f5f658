#pragma once
// The table modes of the profile model and the table builder: which grid is evaluated and
// what the steps produce. The values are the numbers the modes carry outside.

#include <cstdint>
#include <optional>

namespace colour_system {

enum class TableMode : std::uint16_t {
  // 17^3 RGB nodes (17 rows of 289), source to XYZ words, destination to display RGB
  kRgbToDisplay = 0,
  // 33^3 RGB nodes (33 rows of 1089), source to Lab bytes, destination through its table
  kRgbToDevice = 1,
  // 17^4 CMYK nodes (289 rows of 289), source table to XYZ words, destination to display RGB
  kCmykToDisplay = 2,
  // 17^4 CMYK nodes, source table to Lab bytes, destination through its table
  kCmykToDevice = 3,
};

// Whether the mode walks the CMYK grid rather than the RGB one.
constexpr bool WalksCmykGrid(TableMode mode) {
  return mode == TableMode::kCmykToDisplay || mode == TableMode::kCmykToDevice;
}

// The mode numbered `number` (a number from a file, an argument or a fuzz input), or
// nothing when no mode has that number.
constexpr std::optional<TableMode> TableModeOf(int number) {
  if (number < 0 || number > 3) return std::nullopt;
  return static_cast<TableMode>(number);
}

// The number of a mode, for files, names and messages.
constexpr int NumberOf(TableMode mode) {
  return static_cast<int>(mode);
}

}  // namespace colour_system
