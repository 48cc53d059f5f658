/*
 * Describes the `manager` and `gallery` commands around a run function from the caller, so a
 * program can supply its own.
 */
#include "cli/ColourManagerCommands.h"

namespace cli {

Command ManagerCommand(CommandFunction run) {
  return {"manager", "run the colour manager (needs a display, or QT_QPA_PLATFORM=offscreen)", "",
          {}, run};
}

Command GalleryCommand(CommandFunction run) {
  return {"gallery", "draw every dialog and message box of the colour manager to PNG files",
          "DIR", {}, run};
}

}  // namespace cli
