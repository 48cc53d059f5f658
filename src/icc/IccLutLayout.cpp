/*
 * Computes, from the counts alone, where the input tables, the colour grid and the output tables
 * of a lut8 or lut16 tag lie and where the tag ends. Each public function checks the range of its
 * counts first; Layout then places the three parts back to back. Counts that lead past the largest
 * tag size give no layout.
 */
#include "icc/IccLutLayout.h"

namespace icc {
namespace {

constexpr std::uint64_t kMaxTagSize = 0xFFFFFFFCu;

std::optional<LutLayout> Layout(LutLayout layout, std::uint32_t inputChannels,
                                std::uint32_t outputChannels, std::uint32_t gridPoints,
                                std::uint64_t tablesStart) {
  // gridPoints ^ inputChannels x outputChannels, stopped as soon as it passes any tag size.
  std::uint64_t values = outputChannels;
  // Testing after each step keeps the 64-bit product from overflowing: it is at most kMaxTagSize
  // before the next factor of up to 255. A zero product stays zero, so the loop can stop.
  for (std::uint32_t i = 0; i < inputChannels && values != 0; ++i) {
    values *= gridPoints;
    if (values > kMaxTagSize) return std::nullopt;
  }
  layout.clutValues = values;
  layout.inputTablesOffset = tablesStart;
  layout.clutOffset = tablesStart + layout.inputEntries * inputChannels * layout.valueBytes;
  layout.outputTablesOffset = layout.clutOffset + values * layout.valueBytes;
  layout.end =
      layout.outputTablesOffset + layout.outputEntries * outputChannels * layout.valueBytes;
  if (layout.end > kMaxTagSize) return std::nullopt;
  return layout;
}

}  // namespace

std::optional<LutLayout> Lut8Layout(const Lut8Counts& counts) {
  if (counts.inputChannels > 255 || counts.outputChannels > 255 || counts.gridPoints > 255) {
    return std::nullopt;
  }
  LutLayout layout;
  return Layout(layout, counts.inputChannels, counts.outputChannels, counts.gridPoints, 48);
}

std::optional<LutLayout> Lut16Layout(const Lut16Counts& counts) {
  if (counts.inputChannels > 255 || counts.outputChannels > 255 || counts.gridPoints > 255 ||
      counts.inputEntries > 0xFFFF || counts.outputEntries > 0xFFFF) {
    return std::nullopt;
  }
  LutLayout layout;
  layout.valueBytes = 2;
  layout.inputEntries = counts.inputEntries;
  layout.outputEntries = counts.outputEntries;
  // With 3 inputs, 4 outputs, 17 grid points and 256 entries per table, the input tables start at
  // 52, the grid at 1588 and the output tables at 40892, and the tag ends at 42940.
  return Layout(layout, counts.inputChannels, counts.outputChannels, counts.gridPoints, 52);
}

}  // namespace icc
