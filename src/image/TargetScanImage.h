#pragma once
// The scan of an IT8.7 colour target (IT8.7/2 reflective or IT8.7/1 transparency) as a 24-bit
// RGB TIFF: checks that the scan has the target's physical size and averages the centre of
// each of its 288 patches.

#include <cstdint>

#include "image/TiffImage.h"
#include "platform/MemoryBlock.h"

namespace image {

struct PatchValue {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t reserved = 0;
};

class CTargetScanImage : public CClrTiffImage {
 public:
  static constexpr int kPatchCount = 288;

  explicit CTargetScanImage(bool reflective);

  // 1 when all 288 patches were averaged: 22 x 12 chromatic patches row by row, then the 24
  // grey patches from left to right.
  int ExtractPatches();
  int GetPatchCount() const { return patchCount; }
  const PatchValue* GetPatchValues();

  platform::MemoryBlock patchValues;  // kPatchCount entries
  std::int32_t patchCount = 0;        // kPatchCount when patchValues was allocated
  // The target's geometry in inches.
  float patchWidth;
  float patchHeight;
  float bottomBand;  // grey row and bottom margin
  float greyRowGap;  // between the twelfth patch row and the grey row
  float sideMargin;  // left and right of the 22 patch columns
  float topMargin;
};

}  // namespace image
