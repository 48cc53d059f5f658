#pragma once
// An installed copy keeps its colour folder as shared, read-only data (share/tintara/color
// beside its bin/ and lib/ folders). Each user works in a colour folder of their own,
// $XDG_DATA_HOME/tintara/color (by default ~/.local/share/tintara/color), made from the shared
// one when it is first used. A build tree has no shared folder: its bin/../color is used as it is.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The shared colour folder of the installed copy that this library belongs to; empty when it
// runs from a build tree.
std::string SharedColourFolder();

// Whether the folder is the installed copy's program folder or library folder, the host
// folders that stand for the installed copy itself.
bool IsInstalledHostFolder(std::string_view hostFolder);

// $XDG_DATA_HOME/tintara/color, or ~/.local/share/tintara/color; empty without either.
std::string UserColourFolder();

// The user's colour folder, made from the shared one when it does not exist yet (all at once:
// a copy in a temporary folder renamed into place, so that programs starting together see a
// whole folder). Empty, with the reason, when it cannot be made.
std::string PrepareUserColourFolder(std::string& reason);

// Where users and other colour tools keep profiles of their own: $XDG_DATA_HOME/icc (by default
// ~/.local/share/icc) and ~/.color/icc, those that exist.
std::vector<std::string> UserProfileFolders();

}  // namespace platform
