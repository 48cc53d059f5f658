#pragma once
// Opens the window for one tag of the viewed profile by its type: the curve editor for 'curv'
// (which may replace the tag and its curve neighbours by five-point curves and then sets
// `modified` to 1), the XYZ, description and text viewers, the LUT editor for 'mft1' and
// 'mft2'; any other type opens nothing. A failing step ends the flow without a message.

#include <string>

#include "icc/IccProfile.h"

namespace viewer {

void RunTagEditor(icc::IccProfile& profile, int index, int& modified);

// What a tag of a type without a window says when it is opened.
std::string NoViewerText(const std::string& type);

}  // namespace viewer
