#pragma once
// What libpravex-qt.so gives the colour manager for one run. The library exports one C symbol,
//   extern "C" void* TintaraOpenDesktop(char* reason, int reasonSize);
// returning a DesktopSession* that the caller deletes when the run ends, or null with a
// one-line reason (no display, Qt cannot start, ...) written into `reason`.

#include "platform/FrontEnd.h"
#include "platform/dialogs/DialogFrontEnd.h"

namespace dialogs {

class DesktopSession {
 public:
  virtual ~DesktopSession() = default;
  virtual platform::FrontEnd& Messages() = 0;  // message boxes, file choosers, progress window
  virtual DialogFrontEnd& Dialogs() = 0;
};

// The name and signature of the symbol that opens a session.
inline constexpr const char* kOpenDesktopSymbol = "TintaraOpenDesktop";
using OpenDesktopFunction = void* (*)(char* reason, int reasonSize);

}  // namespace dialogs
