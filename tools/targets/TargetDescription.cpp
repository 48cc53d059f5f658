/*
 * Computes the patches of both targets from a few lightness, chroma and hue rules, and writes them
 * as reference data. Each patch starts as Lab, is rounded, and only then converted to XYZ, so the
 * two sets of values in a file agree with each other. The result depends on the target kind alone,
 * so the scan painter and the reference files, which both ask for the same description, work from
 * identical colours.
 */
#include "targets/TargetDescription.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "measure/MeasurementSet.h"

namespace targets {
namespace {

constexpr double kWhiteX = 96.42;
constexpr double kWhiteY = 100.0;
constexpr double kWhiteZ = 82.49;

// Column of the grey and of the six hue patches that the scanner fit reads.
constexpr int kGreyColumn = 15;
// The columns skip 15, which holds the grey; moving an entry onto another used column would
// overwrite that patch.
struct HueColumn {
  int column;
  double hue;  // degrees, CIE Lab
};
// red, yellow, green, cyan, blue, magenta
constexpr std::array<HueColumn, 6> kHueColumns = {
    {{12, 40.0}, {13, 115.0}, {14, 155.0}, {16, 220.0}, {17, 300.0}, {18, 338.0}}};
// The near-neutrals of columns 19 to 21.
constexpr std::array<double, 3> kNeutralHues = {60.0, 200.0, 300.0};
constexpr double kNeutralChroma = 5.0;

struct Lightness {
  double firstRow, lastRow;  // rows 0 and 11
  double white, black;       // grey steps 0 and 23
};

Lightness LightnessOf(TargetKind kind) {
  return kind == TargetKind::kReflective ? Lightness{92.0, 14.0, 97.0, 8.0}
                                         : Lightness{94.0, 9.0, 98.0, 4.0};
}

// Chroma is small near white and black and largest in the mid-tones; in the darkest rows it
// is held to a fraction of L so that every patch stays a real colour (positive XYZ).
// The hue circle of columns 0 to 11:
double ColumnChroma(double l) {
  // The 0.8 * l bound is the smaller one up to an L of about 51.4, where chroma peaks near 41. At
  // L 92 the first term gives 12 + 0.6 * 8 = 16.8; at L 14 the bound gives 11.2.
  return std::min(12.0 + 0.6 * std::min(l, 100.0 - l), 0.8 * l);
}
// The six hue patches the fit reads:
double KeyChroma(double l) {
  // Here the bound takes over only below L 10. The reflective target's darkest row, L 14, keeps 8
  // + 0.4 * 14 = 13.6, while the transparency's, L 9, is held to 10.8 instead of 11.6.
  return std::min(8.0 + 0.4 * std::min(l, 100.0 - l), 1.2 * l);
}

double Hundredths(double v) {
  return std::round(v * 100.0) / 100.0;
}

TargetPatch Patch(double l, double chroma, double hueDegrees) {
  const double h = hueDegrees * std::numbers::pi / 180.0;
  TargetPatch patch{};
  patch.l = Hundredths(l);
  patch.a = Hundredths(chroma * std::cos(h));
  patch.b = Hundredths(chroma * std::sin(h));
  // Converts the rounded Lab, not the exact one, so that a reader who recomputes XYZ from the
  // stored Lab gets the stored XYZ.
  LabToXyz(patch.l, patch.a, patch.b, patch.x, patch.y, patch.z);
  patch.x = Hundredths(patch.x);
  patch.y = Hundredths(patch.y);
  patch.z = Hundredths(patch.z);
  return patch;
}

double InverseF(double f) {
  constexpr double kEpsilon = 6.0 / 29.0;
  // The cube and the straight line meet at 6/29, where both give about 0.008856. The line reaches
  // 0 at f = 16/116 and goes negative below it, which is why dark patches need their chroma
  // limited.
  return f > kEpsilon ? f * f * f : (f - 16.0 / 116.0) * 3.0 * kEpsilon * kEpsilon;
}

}  // namespace

void LabToXyz(double l, double a, double b, double& x, double& y, double& z) {
  // Y depends on L alone; a and b shift only X and Z. L = 100 with a = b = 0 gives 1 for all three
  // and so returns the white itself.
  const double fy = (l + 16.0) / 116.0;
  x = kWhiteX * InverseF(fy + a / 500.0);
  y = kWhiteY * InverseF(fy);
  z = kWhiteZ * InverseF(fy - b / 200.0);
}

TargetPatches DescribeTarget(TargetKind kind) {
  const Lightness lightness = LightnessOf(kind);
  TargetPatches patches{};
  for (int row = 0; row < kTargetRows; ++row) {
    // Evenly spaced steps that hit both ends exactly: reflective row 5 is 92 - 78 * 5 / 11, about
    // 56.55. The double factor comes first, so nothing is lost to integer division.
    const double l =
        lightness.firstRow + (lightness.lastRow - lightness.firstRow) * row / (kTargetRows - 1);
    // The assignments below together fill all 22 columns of the row.
    TargetPatch* rowPatches = &patches[row * kTargetColumns];
    for (int column = 0; column < 12; ++column) {
      // Odd rows are turned by 15 degrees, so their hues fall midway between those of the even
      // rows and the target samples 24 hues instead of 12.
      rowPatches[column] = Patch(l, ColumnChroma(l), 30.0 * column + 15.0 * (row % 2));
    }
    rowPatches[kGreyColumn] = Patch(l, 0.0, 0.0);
    for (const HueColumn& hue : kHueColumns) {
      rowPatches[hue.column] = Patch(l, KeyChroma(l), hue.hue);
    }
    for (int k = 0; k < 3; ++k) rowPatches[19 + k] = Patch(l, kNeutralChroma, kNeutralHues[k]);
  }
  for (int step = 0; step < kGreySteps; ++step) {
    // The scale has its own end points, lighter and darker than the rows; reflective step 1 is 97
    // - 89 / 23, about 93.13.
    const double l =
        lightness.white + (lightness.black - lightness.white) * step / (kGreySteps - 1);
    patches[kChromaticPatches + step] = Patch(l, 0.0, 0.0);
  }
  return patches;
}

bool WriteReferenceFile(TargetKind kind, std::string_view type, std::string_view path) {
  static constexpr const char* kFields[] = {"XYZ_X", "XYZ_Y", "XYZ_Z", "LAB_L", "LAB_A", "LAB_B"};
  const TargetPatches patches = DescribeTarget(kind);
  measure::MeasurementSet set;
  if (!set.Allocate(kTargetPatches, 6)) return false;
  set.SetType(type);
  set.originator = "\"Tintara\"";
  set.descriptor = kind == TargetKind::kReflective ? "\"Reflective target reference data\""
                                                   : "\"Transparency target reference data\"";
  set.created = "\"2026:12\"";
  set.serial = "\"1\"";
  set.manufacturer = "\"Tintara\"";
  for (int field = 0; field < 6; ++field) set.SetFieldName(field, kFields[field]);
  for (int s = 0; s < kTargetPatches; ++s) {
    const TargetPatch& p = patches[s];
    // Chromatic patches are named by row letter and column from 1, grey ones by step from 0: index
    // 0 is A1, 23 is B2, 264 is GS0 and 287 is GS23.
    const std::string id = s < kChromaticPatches
                               ? std::string(1, static_cast<char>('A' + s / kTargetColumns)) +
                                     std::to_string(s % kTargetColumns + 1)
                               : "GS" + std::to_string(s - kChromaticPatches);
    set.SetSampleId(s, id);
    // The order must match kFields, since values and field names are paired by position.
    const float values[6] = {static_cast<float>(p.x), static_cast<float>(p.y),
                             static_cast<float>(p.z), static_cast<float>(p.l),
                             static_cast<float>(p.a), static_cast<float>(p.b)};
    set.SetSet(s, values, 6);
  }
  return set.Write(path);
}

}  // namespace targets
