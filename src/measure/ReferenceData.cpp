/*
 * Loads the XYZ patches of a reference file through a temporary MeasurementSet. The kind picks the
 * type that the file's first line must match, and the values are copied into an array of their own
 * before the set is cleared.
 */
#include "measure/ReferenceData.h"

#include "measure/MeasurementSet.h"

namespace measure {

std::string_view ReferenceFileName(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kDisplayPreview:
      return "DisPreview.REF";
    case ReferenceKind::kReflective:
      return "Refl57.REF";
    case ReferenceKind::kTransparent:
      return "Tran45.REF";
  }
  return {};
}

std::string_view ReferenceType(ReferenceKind kind) {
  return kind == ReferenceKind::kTransparent ? "IT8.7/1" : "IT8.7/2";
}

std::optional<ReferencePatches> ReadReferenceData(std::string_view path, ReferenceKind kind) {
  MeasurementSet set;
  set.SetType(ReferenceType(kind));
  std::optional<ReferencePatches> patches;
  if (set.Read(ReferenceType(kind), path) && set.GetSetCount() == kReferencePatchCount) {
    const int x = set.FindField("XYZ_X");
    const int y = set.FindField("XYZ_Y");
    const int z = set.FindField("XYZ_Z");
    // Positions count from 1 here, while GetValue takes them from 0; a result of 0 or less rejects
    // the file.
    if (x > 0 && y > 0 && z > 0) {
      patches.emplace();
      for (int s = 0; s < kReferencePatchCount; ++s) {
        (*patches)[s] = {set.GetValue(s, x - 1), set.GetValue(s, y - 1), set.GetValue(s, z - 1)};
      }
    }
  }
  set.Clear();
  return patches;
}

}  // namespace measure
