/*
 * Builds a whole grid file in memory, the header and then one byte per axis for each node, before
 * the target is opened. One layout row sets the buffer size, the header and the node loop.
 */
#include "system/SampleGrids.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/SeparatedHeader.h"
#include "platform/ReplacingFile.h"

namespace colour_system {
namespace {

struct GridLayout {
  const char* fileName;
  int axes;
  int nodesPerAxis;
  int width;
  int height;
};

// Indexed by the value of SampleGrid, so the rows must keep its order. Width x height must equal
// nodesPerAxis^axes, as in 289 x 17 = 17^3 = 4913.
constexpr GridLayout kLayouts[] = {
    {"itd.org", 3, 17, 289, 17},
    {"dto.org", 3, 33, 1089, 33},
    {"otd.org", 4, 17, 289, 289},
};

const GridLayout& LayoutOf(SampleGrid grid) {
  return kLayouts[static_cast<int>(grid)];
}

}  // namespace

const char* SampleGridFileName(SampleGrid grid) {
  return LayoutOf(grid).fileName;
}

bool WriteSampleGrid(SampleGrid grid, std::string_view path) {
  const GridLayout& layout = LayoutOf(grid);
  const int step = 256 / (layout.nodesPerAxis - 1);
  const std::size_t nodes = static_cast<std::size_t>(layout.width) * layout.height;
  std::vector<std::uint8_t> bytes(image::kSeparatedHeaderSize + nodes * layout.axes);
  image::WriteSeparatedHeader(bytes.data(), static_cast<std::uint32_t>(layout.width),
                              static_cast<std::uint32_t>(layout.height),
                              static_cast<std::uint16_t>(layout.axes));
  std::uint8_t* out = bytes.data() + image::kSeparatedHeaderSize;
  for (std::size_t n = 0; n < nodes; ++n) {
    // The base-nodesPerAxis digits of n are the axis indices: n = 20 with 17 nodes gives 3, 1, 0,
    // stored as 48, 16, 0.
    std::size_t rest = n;
    for (int a = 0; a < layout.axes; ++a) {
      const int index = static_cast<int>(rest % layout.nodesPerAxis);
      *out++ = static_cast<std::uint8_t>(std::min(step * index, 255));
      rest /= layout.nodesPerAxis;
    }
  }
  platform::ReplacingFile file;
  if (!file.Open(path)) return false;
  file.Write(bytes.data(), bytes.size());
  file.Commit();
  return true;
}

}  // namespace colour_system
