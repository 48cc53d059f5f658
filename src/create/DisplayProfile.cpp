/*
 * Fills a profile with the tags that describe a display, stopping at the first reported failure
 * with a message and false. The model does the colour arithmetic and must read the settings before
 * its primaries and white are fetched, while the curve tags are taken straight from the settings.
 * Tags added before a failure are not removed again, so false means the profile is incomplete.
 */
#include "create/DisplayProfile.h"

#include <string>

#include "create/CreateProfile.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace create {
namespace {

bool Fail() {
  platform::ShowMessage(resources::kCreateDisplayProfileFailed, platform::Icon::kExclamation);
  return false;
}

std::uint32_t CountWithTerminator(const std::string& text) {
  return static_cast<std::uint32_t>(text.size() + 1);
}

}  // namespace

bool AddDisplayTags(icc::IccProfile& profile, DisplayModel& model,
                    const DisplaySettings& settings) {
  const std::string description = platform::LoadText(resources::kDisplayProfileDescription);
  if (description.empty() ||
      profile.SetDescription(CountWithTerminator(description), description.c_str()) != icc::kOk) {
    return Fail();
  }
  // A profile whose primaries do not add up to its white would convert every colour wrongly.
  if (const std::string reason = model.ReadSettings(settings); !reason.empty()) {
    platform::ShowMessage(resources::kCreateDisplayProfileFailed,
                          platform::LoadText(resources::kCreateDisplayProfileFailed) + " " + reason,
                          platform::Icon::kExclamation, platform::Buttons::kOk);
    return false;
  }
  profile.SetHeaderIlluminant(kD50[0], kD50[1], kD50[2]);

  // Points into the model, three values per primary, so c = 1 reads elements 3 to 5 for green. The
  // tag names must keep the same red, green, blue order.
  const float* const primaries = model.Primaries();
  const char* const colorants[3] = {"rXYZ", "gXYZ", "bXYZ"};
  for (int c = 0; c < 3; ++c) {
    if (profile.AddXyz(icc::MakeSignature(colorants[c]), primaries[3 * c], primaries[3 * c + 1],
                       primaries[3 * c + 2]) != icc::kOk) {
      return Fail();
    }
  }
  const char* const curves[3] = {"rTRC", "gTRC", "bTRC"};
  for (int c = 0; c < 3; ++c) {
    // Only one of the last two arguments carries data: point mode passes the five control values
    // with a gamma of 0, gamma mode the gamma with no points.
    const int result = settings.curveMode == kPointMode
                           ? profile.AddCurve(icc::MakeSignature(curves[c]), kPointMode, 0.0f,
                                              settings.points[c].data())
                           : profile.AddCurve(icc::MakeSignature(curves[c]), kGammaMode,
                                              settings.gamma[c], nullptr);
    if (result != icc::kOk) return Fail();
  }
  const float* const white = model.WhitePoint();
  // This white is scaled by the ambient luminance, so with the default settings its Y is 0.95, not
  // 1.
  if (profile.AddXyz(icc::MakeSignature("wtpt"), white[0], white[1], white[2]) != icc::kOk) {
    return Fail();
  }

  const std::string notice = platform::LoadText(resources::kDisplayProfileCopyright);
  // Unlike a notice that cannot be added, a notice text that cannot be loaded fails the whole
  // call.
  if (notice.empty()) return Fail();
  // As with the input profile, a notice that cannot be added is not reported.
  static_cast<void>(
      profile.AddText(icc::MakeSignature("cprt"), CountWithTerminator(notice), notice.c_str()));
  return true;
}

}  // namespace create
