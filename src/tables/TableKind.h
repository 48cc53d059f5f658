#pragma once
// The seven kinds of conversion table: their files, grids and axis geometry.

#include <cstdint>

namespace tables {

enum class TableKind : int {
  kItd = 0,  // "itd.cvt": input-device RGB -> display RGB
  kDto = 1,  // "dto.cvt": display RGB -> output CMYK
  kOtd = 2,  // "otd.cvt": output CMYK -> display RGB
  kRtl = 3,  // "rtl.cvt": RGB -> Lab
  kLtr = 4,  // "ltr.cvt": the display profile itself, read by the Lab -> RGB converter
  kCtl = 5,  // "ctl.cvt": CMYK -> Lab
  kLtc = 6,  // "ltc.cvt": Lab -> CMYK
};

struct TableGeometry {
  const char* fileName;
  std::uint32_t channels;      // output bytes per node, also the row bytes per node read
  std::uint32_t gridBytes;     // size of the grid buffer; 0 for the kind without a grid
  std::uint32_t axes;          // input axes
  std::uint32_t axisEntries;   // entries per axis in the axis offset table
  std::uint32_t nodesPerAxis;
};

inline constexpr TableGeometry kTableGeometry[] = {
    {"itd.cvt", 3, 14739, 3, 17, 17},
    {"dto.cvt", 4, 143748, 3, 33, 33},
    {"otd.cvt", 3, 250563, 4, 16, 17},
    {"rtl.cvt", 3, 107811, 3, 33, 33},
    {"ltr.cvt", 3, 0, 0, 0, 0},
    {"ctl.cvt", 3, 250563, 4, 16, 17},
    {"ltc.cvt", 4, 143748, 3, 33, 33},
};

constexpr const TableGeometry& Geometry(TableKind kind) {
  return kTableGeometry[static_cast<int>(kind)];
}

// Entries of the kind's axis offset table.
constexpr std::uint32_t AxisOffsetCount(TableKind kind) {
  return Geometry(kind).axes * Geometry(kind).axisEntries;
}

// Fills the axis offset table of the kind: entry (a, i) = i x channels x nodes^a.
void BuildAxisOffsets(TableKind kind, std::uint32_t* offsets);

}  // namespace tables
