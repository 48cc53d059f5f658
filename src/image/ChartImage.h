#pragma once
// The printer chart as a CMYK TIFF image: the separated-image header followed by the pixels,
// streamed row by row.

#include <cstdint>

#include "image/ChartLayout.h"
#include "platform/File.h"
#include "platform/ProgressWindow.h"

namespace image {

inline constexpr std::uint16_t kChartPatchSize = 120;  // pixels, 0.4 inch at 300 dpi
inline constexpr std::uint16_t kChartGap = 20;

// Writes the header and the grid's pixels into the open file and closes it: a gap of white
// around and between cells of patchSize x patchSize pixels, four bytes (C, M, Y, K) a pixel.
// After each grid row the progress window moves to the number of rows written (its range is
// 0 to kChartRows). Write errors throw platform::FileException.
void WriteChartImage(platform::File& file, const ChartGrid& grid, std::uint16_t patchSize,
                     std::uint16_t gap, platform::ProgressWindow& progress);

// Generates, lays out and writes the chart into the open file under the progress window
// "Creating color sample data file...". False, after message 2213 with the path, when the
// file could not be written.
bool CreateSampleImage(platform::File& file);

}  // namespace image
