#pragma once
// Rebuilding the conversion tables from the run's three system profiles, into the run's
// table folder (or its alternate table path). A build that stops part way leaves the tables
// of the earlier profiles beside the new ones; the user is told which tables those are.

#include <string>
#include <vector>

#include "wizard/WizardState.h"

namespace selection {

// The tables a rebuild into the table folder writes, in the order it writes them.
inline constexpr const char* kSystemTables[] = {"itd.cvt", "ltr.cvt", "rtl.cvt", "dto.cvt",
                                                "ltc.cvt", "ctl.cvt", "otd.cvt"};

// True when the builder succeeded and wrote every table; otherwise it has shown its message,
// and tables the build did not write are named in a message of their own.
bool RebuildSystemTables(const wizard::WizardState& state);

// "The conversion tables a and b were not rebuilt; ..." for the names given.
std::string NotRebuiltText(const std::vector<std::string>& names);

}  // namespace selection
