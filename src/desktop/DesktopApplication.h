#pragma once
// The Qt application object of the desktop front end. The host is a plain C program, so the
// front end makes the application itself the first time it is opened and keeps it for the
// life of the process: later runs of the colour manager use the same one.

#include <string>

namespace desktop {

// True when Qt has a display to draw on (or the offscreen platform) and an application object
// for widgets exists or was made; otherwise false with a one-line reason.
bool StartApplication(std::string& reason);

// Why Qt would not start here, or empty when it can: no display named, or an X display that
// does not answer. Qt itself ends the process when its platform cannot start, so this is
// looked at before the application is made.
std::string DisplayProblem();

}  // namespace desktop
