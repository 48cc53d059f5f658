#pragma once
// Viewing the profile the run's open page names; the viewer's state lives in the run object.

namespace viewer {

// Opens the profile at the run's viewedPath, shows it in the sheet and, after OK on a changed profile,
// offers to save it. Each failure shows its message (2152, 2181, 2179) and ends the view.
void OpenAndView();

}  // namespace viewer
