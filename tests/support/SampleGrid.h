#pragma once
// The sample grid of a table mode worked out independently of the table builder: nodes in the
// order of the tables, the first input fastest, node i of an axis at 16 i (17 nodes) or 8 i
// (33 nodes), 256 stored as 255.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace test_support {

inline std::vector<std::uint16_t> SampleGrid(int axes, int nodesPerAxis) {
  const int step = 256 / (nodesPerAxis - 1);
  int count = 1;
  for (int a = 0; a < axes; ++a) count *= nodesPerAxis;
  std::vector<std::uint16_t> grid;
  grid.reserve(static_cast<std::size_t>(count) * axes);
  for (int n = 0; n < count; ++n) {
    int rest = n;
    for (int a = 0; a < axes; ++a) {
      grid.push_back(static_cast<std::uint16_t>(std::min(step * (rest % nodesPerAxis), 255)));
      rest /= nodesPerAxis;
    }
  }
  return grid;
}

}  // namespace test_support
