#pragma once
// The sample grid files of the colour folder: the device values of every node of a table's
// grid, in the tables' node order (the first input fastest), behind the separated-image
// header. Node i of an axis of 17 nodes is 16 i, of 33 nodes 8 i, with 256 stored as 255.

#include <string_view>

namespace colour_system {

enum class SampleGrid {
  kItd,  // "itd.org": 17^3 RGB nodes, 17 rows of 289
  kDto,  // "dto.org": 33^3 RGB nodes, 33 rows of 1089
  kOtd,  // "otd.org": 17^4 CMYK nodes, 289 rows of 289
};

const char* SampleGridFileName(SampleGrid grid);

// Writes the grid's file at `path` (created or replaced); false when it cannot be created.
bool WriteSampleGrid(SampleGrid grid, std::string_view path);

}  // namespace colour_system
