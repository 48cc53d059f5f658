#pragma once
// Viewing the profile the run's open page names; the viewer's state lives in the run object.

#include <string>

namespace viewer {

// Reads the profile at the run's viewedPath into its viewedProfile. Each failure shows its
// message (2152, 2181, 2179, with the reason below) and gives false.
bool OpenViewed();
// Shows the viewed profile in the sheet and, after OK on a changed profile, offers to save it;
// then lets the profile go.
void ViewOpened();
// Why the profile reader refused a file, from its result.
std::string ReadProblem(int result);

}  // namespace viewer
