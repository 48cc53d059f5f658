#pragma once
// The desktop front end, libpravex-qt.so, loaded from a folder when the colour manager runs
// without a dialog front end of the program's own.

#include <memory>
#include <string>

#include "platform/dialogs/DesktopSession.h"

namespace shell {

inline constexpr const char* kDesktopLibrary = "libpravex-qt.so";

// A session of the desktop library in `folder`, or null with the reason in `reason`.
std::unique_ptr<dialogs::DesktopSession> OpenDesktop(const std::string& folder,
                                                     std::string& reason);

}  // namespace shell
