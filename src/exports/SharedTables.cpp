/*
 * Owns the one set of conversion buffers that the process shares, built on the first call to
 * Shared(). Allocate takes memory blocks one after another and leaves each locked. The raw
 * pointers kept in the fields lead into those blocks until Release frees them and resets the
 * fields.
 */
#include "exports/SharedTables.h"

#include "tables/TableKind.h"

namespace exports {
SharedTables& Shared() {
  static SharedTables shared;
  return shared;
}

void SharedTables::Allocate() {
  // Six grids, six offset tables and three curve buffers take blocks 0 to 14, which is exactly
  // kBlocks.
  int next = 0;
  auto allocate = [&](std::size_t size) -> void* {
    platform::MemoryBlock& block = blocks_[next++];
    block = platform::MemoryBlock::Allocate(size);
    return block ? block.Lock() : nullptr;
  };
  struct Direction {
    SharedGrid* shared;
    tables::TableKind kind;
  };
  const Direction directions[] = {
      {&cmykToRgb, tables::TableKind::kOtd}, {&rgbToCmyk, tables::TableKind::kDto},
      {&rgbToRgb, tables::TableKind::kItd},  {&labToCmyk, tables::TableKind::kLtc},
      {&rgbToLab, tables::TableKind::kRtl},  {&cmykToLab, tables::TableKind::kCtl},
  };
  for (const Direction& d : directions) {
    d.shared->grid = static_cast<std::uint8_t*>(allocate(tables::Geometry(d.kind).gridBytes));
  }
  // The grids start zero-filled and the offset tables built, so that a conversion before any
  // table is loaded reads only inside its grid and writes zeros.
  for (const Direction& d : directions) {
    d.shared->offsets = static_cast<std::uint32_t*>(
        allocate(tables::AxisOffsetCount(d.kind) * sizeof(std::uint32_t)));
    if (d.shared->offsets != nullptr) tables::BuildAxisOffsets(d.kind, d.shared->offsets);
  }
  gammaCurves = static_cast<std::uint8_t*>(allocate(3 * 256));
  additionalCurve = static_cast<std::uint8_t*>(allocate(256));
  labToRgbCurves = static_cast<std::uint16_t*>(allocate(3 * 256 * sizeof(std::uint16_t)));
}

void SharedTables::Release() {
  // The pointers in the fields lead into these blocks, so they are reset as well.
  for (platform::MemoryBlock& block : blocks_) block.Free();
  *this = SharedTables{};
}

}  // namespace exports
