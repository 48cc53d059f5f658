#include "viewer/TagDispatcher.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lut/EditLutSheet.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"
#include "viewer/CurveEditor.h"
#include "viewer/TagViewers.h"

namespace viewer {
namespace {

void EditCurve(icc::IccProfile& profile, int index, int& modified) {
  const icc::Signature signature = profile.GetTagSignatureAt(index);
  std::uint32_t count = 0;
  if (profile.GetCurveCount(signature, count) != icc::kOk) return;
  std::vector<std::uint16_t> curveData(std::max<std::uint32_t>(count, 5), 0);
  if (profile.GetCurveEntries(signature, curveData.data(), curveData.size()) != icc::kOk) return;
  std::uint16_t table256[256];
  if (profile.CurveToTable(signature, table256) != icc::kOk) return;
  // The editor's result starts below 100: a curve of more than 99 entries closed without
  // Save must not count as changed.
  int result = 0;
  CurveEditor editor(table256, curveData, count, result);
  editor.DoModal();
  if (result <= 99) return;
  // The curve is saved as the editor drew it, one entry per input level, so that every
  // engine evaluates the curve the user saw (five entries alone would be joined by straight
  // lines) and the editor reopens it with the same points. A curve that cannot be replaced
  // (no memory for the new tag) stops the saving there, with the message; the profile counts
  // as changed by the curves replaced before it.
  const auto entries = static_cast<std::uint32_t>(kSavedEntries);
  const auto replace = [&](icc::Signature curve, int at) {
    if (profile.ReplaceCurve(curve, at, curveData.data(), entries) != icc::kOk) {
      platform::ShowMessage(resources::kMemoryError, platform::Icon::kExclamation,
                            platform::Buttons::kOk);
      return false;
    }
    modified = 1;
    return true;
  };
  if (result == kSavedOneCurve) {
    replace(signature, index);
  } else if (result == kSavedThreeCurves) {
    const int last = std::min(index + 2, static_cast<int>(profile.GetTagCount()) - 1);
    for (int i = std::max(index - 2, 0); i <= last; ++i)
      if (profile.GetTagTypeAt(i) == icc::kCurveType && !replace(profile.GetTagSignatureAt(i), i))
        break;
  }
}

// A 'para' curve in the curve editor, read-only: the editor writes 'curv' entries only. A pure
// gamma shows as its gamma (to the field's two decimals), any other function as its curve at
// the 256 input levels; the graph always draws the function itself.
void ViewParametricCurve(icc::IccProfile& profile, int index) {
  const icc::Signature signature = profile.GetTagSignatureAt(index);
  icc::ParametricCurve curve;
  std::uint16_t table256[256];
  if (profile.GetParametricCurve(signature, curve) != icc::kOk ||
      profile.CurveToTable(signature, table256) != icc::kOk) {
    platform::ShowMessage(
        "Tintara cannot read the curve of tag '" + icc::SignatureText(signature) + "'.",
        platform::Icon::kExclamation, platform::Buttons::kOk);
    return;
  }
  std::vector<std::uint16_t> curveData(table256, table256 + 256);
  std::uint32_t count = 256;
  const double gamma = std::round(curve.parameters[0] * 256.0);
  if (curve.function == 0 && gamma >= 0 && gamma <= 65535) {
    count = 1;
    curveData[0] = static_cast<std::uint16_t>(gamma);
  }
  int result = 0;
  CurveEditor editor(table256, curveData, count, result);
  editor.SetReadOnly();
  editor.NameTagType(icc::kParametricCurveType);
  editor.DoModal();
}

}  // namespace

void RunTagEditor(icc::IccProfile& profile, int index, int& modified) {
  profile.SetCurrentTagIndex(index);
  const icc::Signature type = profile.GetTagTypeAt(index);
  if (type == icc::kXyzType) {
    XyzViewer(profile).DoModal();
  } else if (type == icc::kDescriptionType) {
    DescriptionViewer(profile).DoModal();
  } else if (type == icc::kTextType || type == icc::kMultiLocalizedType ||
             type == icc::kS15Fixed16ArrayType) {
    TextViewer(profile).DoModal();
  } else if (type == icc::kLut8Type || type == icc::kLut16Type || type == icc::kLutAToBType ||
             type == icc::kLutBToAType) {
    lut::CEditLutSheet(profile, index).DoModal();
  } else if (type == icc::kCurveType) {
    EditCurve(profile, index, modified);
  } else if (type == icc::kParametricCurveType) {
    ViewParametricCurve(profile, index);
  } else if (index >= 0 && index < static_cast<int>(profile.GetTagCount())) {
    // The button is there for every tag; one without a window says so rather than nothing.
    platform::ShowMessage(NoViewerText(icc::SignatureText(type)), platform::Icon::kInformation,
                          platform::Buttons::kOk);
  }
}

std::string NoViewerText(const std::string& type) {
  return "Tintara has no viewer for tags of type '" + type + "'.";
}

}  // namespace viewer
