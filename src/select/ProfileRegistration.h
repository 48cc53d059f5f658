#pragma once
// Registering one profile file in the configuration, as "&Add To >>" does: the file is read
// as an ICC profile and filed by its header's device class; the configuration places it by
// name and asks before it replaces an entry of the same path.

#include <string>

#include "system/SystemProfileConfig.h"

namespace selection {

struct Registration {
  int kind = 0;       // the class it was filed under, 0 when nothing was added
  int position = -1;  // its place in that class's list
  bool replaced = false;
};

// Shows 2166 when the file cannot be opened and 2170 when it is not an ICC profile (it does
// not read as one, or its header lacks the "acsp" signature); a profile
// without a description, of another class, or an RGB printer profile is not added, without
// a message. A profile of a registered class that cannot serve in its role (the checks of
// ProfileRole.h) is not added, with a message that names the file and the reason.
Registration RegisterProfile(colour_system::SystemProfileConfig& config, const std::string& path);

}  // namespace selection
