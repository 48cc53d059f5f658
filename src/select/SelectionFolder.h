#pragma once
// The colour folder whose "ColorSys.ccs" the selection dialogs read.

#include <string>

namespace selection {

// The run's colour folder; when no run has set one up (a page opened on its own, as the
// gallery opens it), the colour folder beside the program or library that holds this code,
// as the command line defaults to it.
std::string SelectionColourFolder();

}  // namespace selection
