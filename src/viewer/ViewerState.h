#pragma once
// The state of one viewing run: the profile being viewed, while the sheet runs, and the path
// typed or browsed on the open page.

#include <memory>
#include <string>

#include "icc/IccProfile.h"

namespace viewer {

struct ViewerState {
  std::unique_ptr<icc::IccProfile> viewedProfile;
  std::string viewedPath;  // at most 255 characters
};

ViewerState& TheViewerState();

// Opens the profile at viewedPath, shows it in the sheet and, after OK on a changed profile,
// offers to save it. Each failure shows its message (2152, 2181, 2179) and ends the view.
void OpenAndView();

}  // namespace viewer
