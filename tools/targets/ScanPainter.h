#pragma once
// Synthetic scans of the IT8.7 targets: the reference colours seen through a stated scanner
// model and painted at the target's exact geometry into an uncompressed RGB TIFF.
//
// The scanner model, from XYZ (white Y near 100) to 8-bit RGB:
// 1. linear RGB of the scanner's own primaries, red (0.655, 0.335), green (0.270, 0.680),
//    blue (0.148, 0.060), balanced so that the D50 white (96.42, 100, 82.49) gives 1, 1, 1;
// 2. channel crosstalk: each channel takes a few per cent of the other two (red 0.94 R +
//    0.04 G + 0.02 B, green 0.03 R + 0.93 G + 0.04 B, blue 0.02 R + 0.05 G + 0.93 B);
// 3. one tone curve for all three channels, with a little flare: v = 0.012 + 0.988 * c^(1 / 2.2),
//    c limited to 0..1 first (a common curve keeps the greys neutral);
// 4. 255 v rounded to the nearest byte.
//
// Geometry (inches; reflective / transparency): patches 0.2533 / 0.1771 square; the 22 x 12
// chromatic patches start at the side margin 0.24 / 0.1771 and the top margin 0.23 / 0.1771;
// below them the grey-row gap of one patch height, then the 24 grey patches from the left edge
// of the scan; then the bottom margin, so that the band below the gap is 0.5 / 0.3428. The scan
// is 22 patches plus both side margins wide and the rows, the top margin, the gap and the
// bottom band high, rounded to whole pixels. The surround is a dark grey. A pixel belongs to the
// patch that holds its centre.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "targets/TargetDescription.h"

namespace targets {

// The device RGB that the scanner model gives for XYZ (white Y near 100).
std::array<std::uint8_t, 3> ScanColour(double x, double y, double z);

struct PaintedScan {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, red, green, blue per pixel
};

using PatchColours = std::array<std::array<std::uint8_t, 3>, kTargetPatches>;

// The target's geometry at `dpi` pixels per inch with the given device colour of every patch,
// in set order.
PaintedScan PaintPatches(TargetKind kind, double dpi, const PatchColours& colours);
// The scan of the target through the scanner model.
PaintedScan PaintTargetScan(TargetKind kind, double dpi);

// An uncompressed little-endian single-strip TIFF of 8-bit samples: 3 samples are RGB
// (PhotometricInterpretation 2), 1 sample is grey (1). The resolution is written as
// dpi / 1 per inch. False when the file cannot be written.
bool WriteTiff(std::string_view path, int width, int height, int samples,
               const std::vector<std::uint8_t>& pixels, std::uint32_t dpi);

// The patch pairs of a scan as an ArgyllCMS .ti3 file for an input device: each set's device
// RGB (0 to 100) with the target's reference XYZ and Lab. False when it cannot be written.
bool WritePatchPairs(std::string_view path, TargetKind kind, const PatchColours& rgb);

// Paints the target at `dpi` and writes it with that resolution.
bool WriteTargetScan(TargetKind kind, std::uint32_t dpi, std::string_view path);

}  // namespace targets
