#pragma once
// Rebuilding the conversion tables from the run's three system profiles, into the run's
// table folder (or its alternate table path).

#include "shell/WizardState.h"

namespace selection {

// The table builder's result: 1, or -1 after its message.
int RebuildSystemTables(const shell::WizardState& state);

}  // namespace selection
