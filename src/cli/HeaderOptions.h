#pragma once
// The header information page's fields as options of the profile-creating commands, and how
// those commands report the creation frame's Finish.

#include <vector>

#include "cli/Options.h"
#include "create/CreateProfile.h"

namespace cli {

// A command's own options followed by --intent, --cmm, --platform, --manufacturer, --model,
// --transparency, --matte and --no-register.
std::vector<OptionSpec> WithHeaderOptions(std::vector<OptionSpec> own);

// The header information the options give; a usage error for a bad value.
create::HeaderInfo ReadHeaderOptions(const Options& options);

// Saves the profile as Finish does, and registers it unless --no-register was given. Prints
// the saved path and gives the exit status; failures throw.
int FinishFromOptions(icc::IccProfile& profile, create::FinishRequest request,
                      const Options& options);

}  // namespace cli
