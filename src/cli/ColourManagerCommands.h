#pragma once
// The colour manager's commands. tintara lists them and hands them to tintara-manager beside it,
// which loads the dialog layer and the desktop front end to run them.

#include "cli/Command.h"

namespace cli {

inline constexpr const char* kManagerProgram = "tintara-manager";

using CommandFunction = int (*)(const Context& context, const Options& options);

Command ManagerCommand(CommandFunction run);
Command GalleryCommand(CommandFunction run);

}  // namespace cli
