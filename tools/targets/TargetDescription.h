#pragma once
// The colorimetric description of the IT8.7 targets whose reference data the system ships.
//
// Both targets have 288 patches in the set order of the reference files: 12 rows of 22
// chromatic patches (set = row x 22 + column + 1), then a 24-step grey scale from the media
// white (set 265) to the media black (set 288). Every patch is given as CIE Lab under D50
// (white 96.42, 100.0, 82.49) and its XYZ follows from it, on the scale on which the perfect
// diffuser has Y = 100.
//
// Each row has one lightness; rows go from light (row 0) to dark (row 11). In every row:
// - column 15 is a neutral grey;
// - columns 12, 13, 14, 16, 17, 18 hold one patch in each of the six hue sectors, red,
//   yellow, green, cyan, blue and magenta, at hue angles chosen so that their device values
//   take the six different orders of red, green and blue, which with the grey makes the
//   seven patches span the seven features of the scanner profile's fit;
// - columns 0 to 11 go round the hue circle in steps of 30 degrees at a higher chroma;
// - columns 19 to 21 are near-neutrals (warm, green-blue, purple).
// The reflective target is printed on paper (white L 97, black L 8); the transparency target
// has a clearer white and a deeper black (white L 98, black L 4).

#include <array>
#include <string_view>

namespace targets {

enum class TargetKind { kReflective, kTransparency };

inline constexpr int kTargetRows = 12;
inline constexpr int kTargetColumns = 22;
inline constexpr int kChromaticPatches = kTargetRows * kTargetColumns;  // 264
inline constexpr int kGreySteps = 24;
inline constexpr int kTargetPatches = kChromaticPatches + kGreySteps;  // 288

struct TargetPatch {
  double x, y, z;  // XYZ, white Y near 100, rounded to hundredths as the files store them
  double l, a, b;  // the Lab the patch is described by
};

using TargetPatches = std::array<TargetPatch, kTargetPatches>;

// The patches in set order.
TargetPatches DescribeTarget(TargetKind kind);

// CIE 1976 Lab to XYZ under D50 (with the linear segment near black), Y of the white 100.
void LabToXyz(double l, double a, double b, double& x, double& y, double& z);

// Writes the reference file of a target as an IT8.7 file of the given type ("IT8.7/1" or
// "IT8.7/2") with the fields XYZ_X, XYZ_Y, XYZ_Z, LAB_L, LAB_A, LAB_B. False on failure.
bool WriteReferenceFile(TargetKind kind, std::string_view type, std::string_view path);

}  // namespace targets
