#pragma once
// Where the tables of an 'mft1' or 'mft2' tag lie, computed without overflow.

#include <cstdint>
#include <optional>

#include "icc/IccTagTypes.h"

namespace icc {

struct LutLayout {
  std::uint64_t valueBytes = 1;  // 1 for 'mft1', 2 for 'mft2'
  std::uint64_t inputEntries = 256;
  std::uint64_t outputEntries = 256;
  std::uint64_t clutValues = 0;
  std::uint64_t inputTablesOffset = 0;
  std::uint64_t clutOffset = 0;
  std::uint64_t outputTablesOffset = 0;
  std::uint64_t end = 0;  // the tag size the layout needs
};

// The layout, or nothing when the tag it describes could not be held in 32-bit sizes.
std::optional<LutLayout> Lut8Layout(const Lut8Counts& counts);
std::optional<LutLayout> Lut16Layout(const Lut16Counts& counts);

}  // namespace icc
