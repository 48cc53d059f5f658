#pragma once
// A grey profile as the RGB display profile of its neutral axis. Grey images are read as RGB
// with three equal samples; the derived profile takes each of them through the grey tone curve
// and the three together to the grey profile's colour (the D50 white scaled by Y), so that a
// grey image converts from its own profile through the RGB tables.

#include <string_view>

#include "icc/IccProfile.h"

namespace colour_system {

// The RGB profile of the grey profile's neutral axis, its creation date the grey one's. False
// when the profile is not grey, its connection space is neither XYZ nor Lab, or it has no
// readable 'kTRC'.
bool MakeRgbFromGrey(icc::IccProfile& grey, icc::IccProfile& rgb);

// The grey profile file `path` as such an RGB profile written to `rgbPath`. False when it
// cannot be read or derived, or the file cannot be written.
bool WriteRgbFromGrey(std::string_view path, std::string_view rgbPath);

}  // namespace colour_system
