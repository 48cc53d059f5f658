#include "image/ChartLayout.h"

#include <cstring>

namespace image {
namespace {

// Places the patches in number order; each call takes the next one.
class Placer {
 public:
  Placer(const SamplePatches& patches, ChartGrid& grid) : patches_(patches), grid_(grid) {}

  void Place(int row, int column) {
    const SamplePatch& patch = patches_[next_++];
    SampleCell& cell = grid_[row][column];
    cell.number = patch.number;
    static_assert(sizeof cell.name == 5 && sizeof patch.name == 6);
    std::memcpy(cell.name, patch.name, sizeof cell.name - 1);
    cell.name[sizeof cell.name - 1] = '\0';
    cell.cyan = PercentToByte(patch.cyan);
    cell.magenta = PercentToByte(patch.magenta);
    cell.yellow = PercentToByte(patch.yellow);
    cell.black = PercentToByte(patch.black);
  }

  // Rows first..last, columns first..last, row by row from the top, left to right.
  void RowByRow(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int column = firstColumn; column <= lastColumn; ++column) Place(row, column);
    }
  }

 private:
  const SamplePatches& patches_;
  ChartGrid& grid_;
  int next_ = 1;
};

}  // namespace

void LayoutChart(const SamplePatches& patches, ChartGrid& grid) {
  for (auto& row : grid) row.fill(SampleCell{});
  Placer placer(patches, grid);

  // Basic set: 1-78 and 79-182 in two areas along the bottom.
  placer.RowByRow(18, 23, 12, 24);
  placer.RowByRow(18, 25, 25, 37);

  // Black 0 and 20 %: 6 x 6 blocks, each column filled from its bottom row upward.
  for (const int blockColumn : {14, 20, 26, 32}) {
    for (const int blockBottom : {17, 11, 5}) {
      for (int column = blockColumn; column < blockColumn + 6; ++column) {
        for (int row = blockBottom; row > blockBottom - 6; --row) placer.Place(row, column);
      }
    }
  }

  // Black 40 and 60 %: 5 x 5 blocks, left block before right.
  for (const int blockRow : {0, 5, 10, 15, 20}) {
    for (const int blockColumn : {0, 5}) {
      placer.RowByRow(blockRow, blockRow + 4, blockColumn, blockColumn + 4);
    }
  }

  // Black 80 %: 4 x 4 blocks downward in columns 10-13.
  for (const int blockRow : {0, 4, 8, 12}) placer.RowByRow(blockRow, blockRow + 3, 10, 13);
}

}  // namespace image
