/*
 * Models a display by three primaries, a white and three tone curves, and shows reference patches
 * through it. Create has to come first, because Preview copies the curves into memory made there.
 * LoadReference supplies the patches and ReadSettings the colours and curves; Preview combines the
 * two, so it must run again after either changes. When a step of the preview fails, the result is
 * an empty list.
 */
#include "create/DisplayModel.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "measure/ReferenceData.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "resources/StringTable.h"
#include "tables/LinearSolver3.h"

namespace create {
namespace {

// A reference value x 327.67 + 0.5, truncated to a word (limited to 0 ... 65535).
std::uint16_t ReferenceWord(float value) {
  // An input of 100 gives 32767.5 and so the word 32767. The negated test below also sends NaN to
  // 0, and the upper limit keeps the conversion within a word.
  const double scaled = value * 327.67 + 0.5;
  if (!(scaled > 0.0)) return 0;
  return static_cast<std::uint16_t>(std::min(scaled, 65535.0));
}

}  // namespace

PreviewCell PreviewCellOf(int patch) {
  constexpr int kPatchesPerRow = kPreviewColumns - 2;
  constexpr int kFramedPatches = kPatchesPerRow * (kPreviewRows - 1);
  // The framed rows hold 22 x 12 = 264 patches: patch 263 lands in column 22 of row 11, patch 264
  // in column 0 of row 12 and patch 287 in column 23.
  if (patch < kFramedPatches) return {1 + patch % kPatchesPerRow, patch / kPatchesPerRow};
  return {patch - kFramedPatches, kPreviewRows - 1};
}

bool DisplayModel::Create() {
  return model_.CreateCurves(colour_system::kCurveEntries, colour_system::kCurveEntries,
                             colour_system::kCurveEntries) == 0;
}

void DisplayModel::LoadReference(std::string_view colourFolder) {
  // Cleared first and set again only after all words are stored, so an early return makes Preview
  // give nothing.
  patchCount_ = 0;
  patchBlock_ = platform::MemoryBlock::Allocate(sizeof(std::uint16_t) * 3 * kPreviewPatchCount);
  auto* const words = static_cast<std::uint16_t*>(patchBlock_.Lock());
  if (words == nullptr) {
    platform::ShowMessage(resources::kMemoryError, platform::Icon::kStop);
    return;
  }
  const std::optional<measure::ReferencePatches> patches = measure::ReadReferenceData(
      platform::JoinPath(colourFolder,
                         measure::ReferenceFileName(measure::ReferenceKind::kDisplayPreview)),
      measure::ReferenceKind::kDisplayPreview);
  if (!patches) return;
  for (int p = 0; p < kPreviewPatchCount; ++p) {
    words[3 * p] = ReferenceWord((*patches)[p].x);
    words[3 * p + 1] = ReferenceWord((*patches)[p].y);
    words[3 * p + 2] = ReferenceWord((*patches)[p].z);
  }
  patchCount_ = kPreviewPatchCount;
}

std::string DisplayModel::ReadSettings(const DisplaySettings& settings) {
  curves_ = settings.ToneCurves();
  colour_system::DisplayParameters& p = model_.parameters;
  std::copy(std::begin(kD50), std::end(kD50), p.illuminant);

  const Chromaticity w = settings.white;
  if (!(w.y != 0.0f)) return "The white point's chromaticity y is 0.";
  const float wz = 1.0f - w.x - w.y;
  const float luminance = settings.whiteLuminance;
  // The default white (0.3451, 0.3516) at luminance 0.95 gives X, Y, Z of about 0.932, 0.95 and
  // 0.820.
  p.whitePoint[0] = w.x * luminance / w.y;
  p.whitePoint[1] = luminance;
  p.whitePoint[2] = wz * luminance / w.y;

  const Chromaticity primaries[3] = {settings.red, settings.green, settings.blue};
  float x[3];
  float y[3];
  float z[3];
  for (int c = 0; c < 3; ++c) {
    x[c] = primaries[c].x;
    y[c] = primaries[c].y;
    z[c] = 1.0f - x[c] - y[c];
    if (!(y[c] != 0.0f)) return "A primary's chromaticity y is 0.";
  }
  // Each column is one primary's X, Y, Z at Y = 1, so the solution is the luminance each primary
  // needs for their sum to match the white. The middle row of ones makes those three luminances
  // add up to the white's.
  const float matrix[9] = {x[0] / y[0], x[1] / y[1], x[2] / y[2], 1.0f,       1.0f,
                           1.0f,        z[0] / y[0], z[1] / y[1], z[2] / y[2]};
  float scale[3];
  // On failure the new white is already stored, while the primaries keep their earlier values.
  if (tables::LinearSolver3().Solve3x3(matrix, p.whitePoint, scale) == 0) {
    return "The primaries give no solution for the white point (they lie on one line or "
           "nearly so).";
  }
  for (int c = 0; c < 3; ++c) {
    p.primaries[3 * c] = x[c] * scale[c] / y[c];
    p.primaries[3 * c + 1] = scale[c];
    p.primaries[3 * c + 2] = z[c] * scale[c] / y[c];
  }
  return {};
}

std::vector<PreviewColour> DisplayModel::Preview() {
  std::vector<PreviewColour> colours;
  const auto* const words = static_cast<const std::uint16_t*>(patchBlock_.Lock());
  if (patchCount_ == 0 || words == nullptr || model_.RedCurve() == nullptr) return colours;
  // The model inverts its curves in place, so each preview starts from the tone curves.
  std::uint16_t* const modelCurves[3] = {model_.RedCurve(), model_.GreenCurve(),
                                         model_.BlueCurve()};
  for (int c = 0; c < 3; ++c) {
    std::memcpy(modelCurves[c], curves_[c].data(), sizeof(ToneCurve));
  }
  std::vector<std::uint8_t> rgb(3 * kPreviewPatchCount);
  if (model_.InverseMatrix(kPreviewPatchCount, 1,
                           std::span<const std::uint16_t>(words, 3 * kPreviewPatchCount),
                           rgb.data(), false, {}) == 0) {
    return colours;
  }
  // Sized only after InverseMatrix succeeds, so a failure is not mistaken for a set of black
  // patches.
  colours.resize(kPreviewPatchCount);
  for (int p = 0; p < kPreviewPatchCount; ++p) {
    colours[p] = {rgb[3 * p], rgb[3 * p + 1], rgb[3 * p + 2]};
  }
  return colours;
}

}  // namespace create
