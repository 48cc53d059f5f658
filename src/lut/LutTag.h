#pragma once
// One 'mft1' or 'mft2' tag in host form, as the LUT editor's pages read it: each page reads
// the counts and the part it shows into its own copy. An 'mAB ' or 'mBA ' tag is read in the
// same form, its pipeline sampled into 16-bit tables.

#include <cstdint>
#include <string>
#include <vector>

#include "icc/IccProfile.h"

namespace lut {

enum class LutPart { kGeneral, kInputTables, kClut, kOutputTables };

struct LutTag {
  std::string typeText;  // "mft1" or "mft2"; empty when the tag could not be read
  bool eightBit = false;
  // An 'mAB ' or 'mBA ' tag sampled into this form (values in the tag's own encoding).
  bool sampled = false;
  icc::Signature signature = 0;
  std::uint32_t inputChannels = 0;
  std::uint32_t outputChannels = 0;
  std::uint32_t gridPoints = 0;
  // The tables' entries: 256 for 'mft1'.
  std::uint32_t inputEntries = 0;
  std::uint32_t outputEntries = 0;
  float matrix[9] = {};
  // One table per channel; 8-bit values are kept as they are, in 16-bit places.
  std::vector<std::vector<std::uint16_t>> inputTables;
  std::vector<std::vector<std::uint16_t>> outputTables;
  std::vector<std::uint16_t> clut;

  bool Valid() const { return !typeText.empty(); }
};

// The counts and matrix of the tag at `index` and the part asked for; an empty LutTag when
// the tag is missing, of another type, cannot be read or there is no memory for the copy
// (which shows message 2152).
LutTag ReadLutTag(icc::IccProfile& profile, int index, LutPart part);

}  // namespace lut
