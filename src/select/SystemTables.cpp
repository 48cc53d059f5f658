#include "select/SystemTables.h"

#include "system/TableBuilder.h"

namespace selection {

int RebuildSystemTables(const shell::WizardState& state) {
  colour_system::TablePaths paths;
  paths.colourFolder = state.colourFolder;
  paths.tableFolder = state.tableFolder;
  paths.useAlternateTablePath = state.useAlternateTablePath;
  paths.alternateTablePath = state.alternateTablePath;
  colour_system::TableBuilder builder(paths);
  return builder.BuildTables(state.defaultInputProfile, state.defaultDisplayProfile,
                             state.defaultOutputProfile);
}

}  // namespace selection
