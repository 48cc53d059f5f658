/*
 * Averages a 3 x 3 pixel block in the middle of each patch of a scanned colour target, whose
 * geometry in inches the constructor picks. ExtractPatches turns the inches into pixels with the
 * scan's own resolution, refuses a scan whose width or height is off by 0.2 inch or more, then
 * walks a 24-column grid row by row and fills patchValues. It needs a loaded image, and the values
 * are complete only after it has returned 1.
 */
#include "image/TargetScanImage.h"

#include <cmath>

namespace image {
namespace {

constexpr int kPatchRows = 12;
constexpr int kPatchColumns = 22;
constexpr int kGridColumns = 24;  // the grey row uses the two margin columns too
constexpr int kSampleSize = 3;    // the averaged block is 3 x 3 pixels
constexpr int kPixelBytes = 3;

}  // namespace

CTargetScanImage::CTargetScanImage(bool reflective)
    : patchWidth(reflective ? 0.2533f : 0.1771f),
      patchHeight(reflective ? 0.2533f : 0.1771f),
      bottomBand(reflective ? 0.5f : 0.3428f),
      greyRowGap(reflective ? 0.2533f : 0.1771f),
      sideMargin(reflective ? 0.24f : 0.1771f),
      topMargin(reflective ? 0.23f : 0.1771f) {
  patchValues = platform::MemoryBlock::Allocate(kPatchCount * sizeof(PatchValue));
  if (patchValues) patchCount = kPatchCount;
}

const PatchValue* CTargetScanImage::GetPatchValues() {
  return static_cast<const PatchValue*>(patchValues.Lock());
}

int CTargetScanImage::ExtractPatches() {
  if (!info || info->imageKind != kRgb) return 0;
  if (info->xResolution[1] == 0) return 0;
  const float dpi =
      static_cast<float>(info->xResolution[0]) / static_cast<float>(info->xResolution[1]);
  if (!(dpi >= 100)) return 0;
  // dpi is at most 2^32, so every length below fits an int.
  const int border = static_cast<int>(0.1 * patchWidth * dpi);
  // Adding 0.5 rounds to the nearest pixel: 0.2533 inch at 100 dpi is 25.33, so 25.
  const int pw = static_cast<int>(patchWidth * dpi + 0.5);
  const int ph = static_cast<int>(patchHeight * dpi + 0.5);
  if (border <= 0 || pw < 11 || ph < 11) return 0;
  if (std::fabs(info->width / dpi - kPatchColumns * patchWidth - 2 * sideMargin) >= 0.2 ||
      std::fabs(info->height / dpi - kPatchRows * patchHeight - topMargin - bottomBand -
                greyRowGap) >= 0.2) {
    return 0;
  }
  const int gap = static_cast<int>(greyRowGap * dpi);
  const int top = static_cast<int>(topMargin * dpi);
  const auto* bytes = static_cast<const std::uint8_t*>(pixels.Lock());
  auto* values = static_cast<PatchValue*>(patchValues.Lock());
  if (bytes == nullptr || values == nullptr) return 0;
  // Rows shorter than 3 bytes per pixel would let a block inside the width run into the next row.
  if (std::uint64_t{info->rowBytes} < std::uint64_t{info->width} * kPixelBytes) return 0;

  // At 100 dpi a reflective target gives border 2 and pw 25, so left is 2 - 1 + 12 = 13 and the
  // first chromatic block, in column 1, starts at pixel 38.
  const std::int64_t left = border - 1 + pw / 2;
  std::int64_t blockTop = border + top - 1 + ph / 2;
  int next = 0;
  for (int r = 0; r <= kPatchRows; ++r) {
    const bool grey = r == kPatchRows;
    for (int c = 0; c < kGridColumns; ++c) {
      // The chromatic rows leave out both margin columns: 12 x 22 blocks and 24 grey ones make the
      // 288 entries.
      if (!grey && (c == 0 || c == kGridColumns - 1)) continue;
      const std::int64_t blockLeft = left + std::int64_t{c} * pw;
      // A block outside the scan would average bytes of other rows, or beyond the image.
      if (blockLeft + kSampleSize > info->width || blockTop + kSampleSize > info->height) return 0;
      unsigned sums[3] = {};
      for (int y = 0; y < kSampleSize; ++y) {
        const std::uint8_t* row = bytes + (blockTop + y) * info->rowBytes + blockLeft * kPixelBytes;
        for (int x = 0; x < kSampleSize * kPixelBytes; ++x) sums[x % kPixelBytes] += row[x];
      }
      // Nine bytes sum to 2295 at most, and the division drops the fraction.
      values[next].red = static_cast<std::uint8_t>(sums[0] / 9);
      values[next].green = static_cast<std::uint8_t>(sums[1] / 9);
      values[next].blue = static_cast<std::uint8_t>(sums[2] / 9);
      ++next;
    }
    blockTop += ph + (r == kPatchRows - 1 ? gap : 0);
  }
  return 1;
}

}  // namespace image
