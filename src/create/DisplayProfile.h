#pragma once
// The tags of a display profile: description, header illuminant, the primaries' colorants,
// the tone curves, the media white point and the notice, from the display settings.

#include "create/DisplayModel.h"
#include "create/DisplaySettings.h"
#include "icc/IccProfile.h"

namespace create {

// Reads the settings into the model and writes the tags into the profile, whose header is
// initialised for a display. True on success; a failing step shows 2190 (a notice tag that
// cannot be added is not reported), primaries that give no solution 2190 with the reason.
bool AddDisplayTags(icc::IccProfile& profile, DisplayModel& model, const DisplaySettings& settings);

}  // namespace create
