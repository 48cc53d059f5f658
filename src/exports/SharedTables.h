#pragma once
// The process-wide buffers of the library: allocated once when it is loaded, released when it
// is unloaded. A buffer is null when its allocation failed. Until a load fills them the grids
// and curves are zero and the axis offset tables are built, so that calls in any order stay
// inside the buffers.

#include <cstdint>

#include "platform/MemoryBlock.h"

namespace exports {

// The grid of one direction and its axis offset table.
struct SharedGrid {
  std::uint8_t* grid = nullptr;
  std::uint32_t* offsets = nullptr;
};

struct SharedTables {
  SharedGrid cmykToRgb;                     // 17^4 x 3
  SharedGrid rgbToCmyk;                     // 33^3 x 4
  SharedGrid rgbToRgb;                      // 17^3 x 3
  SharedGrid labToCmyk;                     // 33^3 x 4
  SharedGrid rgbToLab;                      // 33^3 x 3
  SharedGrid cmykToLab;                     // 17^4 x 3
  std::uint8_t* gammaCurves = nullptr;      // 3 x 256
  std::uint8_t* additionalCurve = nullptr;  // 256
  std::uint16_t* labToRgbCurves = nullptr;  // 3 x 256
  std::uint8_t displayParameters[92] = {};
  float divisor = 0.0f;

  // Allocates every buffer, in the order of the fields (the grids first, then their axis
  // offset tables in the same order, then the curves).
  void Allocate();
  void Release();

 private:
  static constexpr int kBlocks = 15;
  platform::MemoryBlock blocks_[kBlocks];
};

SharedTables& Shared();

}  // namespace exports
