#pragma once
// The reference data files of the colour folder: the XYZ values of the 288 patches of the
// physical IT8.7 targets, read as IT8.7 files.

#include <array>
#include <optional>
#include <string_view>

namespace measure {

enum class ReferenceKind {
  kDisplayPreview,  // "DisPreview.REF", IT8.7/2
  kReflective,      // "Refl57.REF", IT8.7/2
  kTransparent,     // "Tran45.REF", IT8.7/1
};

inline constexpr int kReferencePatchCount = 288;

struct ReferenceXyz {
  float x;
  float y;
  float z;
};

using ReferencePatches = std::array<ReferenceXyz, kReferencePatchCount>;

// The file name of a kind in the colour folder, and the IT8.7 type it is read as.
std::string_view ReferenceFileName(ReferenceKind kind);
std::string_view ReferenceType(ReferenceKind kind);

// The 288 patches' XYZ values in the file's set order (on the scale where white has Y near
// 100). Nothing when the file cannot be read (the reader has shown its messages) or has not
// exactly 288 sets and the fields XYZ_X, XYZ_Y and XYZ_Z (no message of its own).
std::optional<ReferencePatches> ReadReferenceData(std::string_view path, ReferenceKind kind);

}  // namespace measure
