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

// Reads the profile at viewedPath into viewedProfile. Each failure shows its message (2152,
// 2181, 2179, with the reason below) and gives false.
bool OpenViewed();
// Shows viewedProfile in the sheet and, after OK on a changed profile, offers to save it;
// then lets the profile go.
void ViewOpened();
// Why the profile reader refused a file, from its result.
std::string ReadProblem(int result);

}  // namespace viewer
