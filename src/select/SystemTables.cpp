/*
 * Rebuilds the conversion tables and works out which of them were really written. Write times are
 * noted before the build and compared after it, and the builder's own list of failed writes is
 * added to that. The tables left over are named to the user in one message, and their presence
 * makes the whole rebuild count as failed.
 */
#include "select/SystemTables.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "system/TableBuilder.h"

namespace selection {
namespace {

namespace fs = std::filesystem;

using WriteTime = std::optional<fs::file_time_type>;

// No value stands for a file that is missing or whose time cannot be read.
WriteTime TimeOf(const std::string& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  return error ? WriteTime{} : WriteTime{time};
}

}  // namespace

std::string NotRebuiltText(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 adds ", " and i = 2 adds " and ", giving "a, b and c".
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  if (names.size() == 1)
    return "The conversion table " + list +
           " was not rebuilt: it still holds what the earlier system profiles gave.";
  return "The conversion tables " + list +
         " were not rebuilt: they still hold what the earlier system profiles gave.";
}

// A table the build wrote has a new write time (or now exists); one it did not reach keeps
// the time it had, so the comparison needs no clock. The builder names those it reached and
// could not write.
bool RebuildSystemTables(const wizard::WizardState& state) {
  colour_system::TablePaths paths;
  paths.colourFolder = state.colourFolder;
  paths.tableFolder = state.tableFolder;
  paths.useAlternateTablePath = state.useAlternateTablePath;
  paths.alternateTablePath = state.alternateTablePath;
  WriteTime before[std::size(kSystemTables)];
  // These times must be read before BuildTables runs, or there would be nothing to compare with.
  for (std::size_t i = 0; i < std::size(kSystemTables); ++i)
    before[i] = TimeOf(platform::JoinPath(state.tableFolder, kSystemTables[i]));

  colour_system::TableBuilder builder(paths);
  const int result = builder.BuildTables(state.defaultInputProfile, state.defaultDisplayProfile,
                                         state.defaultOutputProfile);
  // The noted times belong to the table folder and say nothing about a build into the alternate
  // path, so the builder's result decides alone.
  if (state.useAlternateTablePath) return result == 1;
  std::vector<std::string> notRebuilt;
  for (std::size_t i = 0; i < std::size(kSystemTables); ++i) {
    const std::string path = platform::JoinPath(state.tableFolder, kSystemTables[i]);
    const WriteTime after = TimeOf(path);
    const bool failed = std::find(builder.tablesNotWritten.begin(), builder.tablesNotWritten.end(),
                                  path) != builder.tablesNotWritten.end();
    // The builder's list is needed besides the times, because a write that failed midway may still
    // have changed the file's time. A table absent before and present now differs from its empty
    // earlier time and counts as rebuilt.
    if (failed || !after || after == before[i]) notRebuilt.push_back(kSystemTables[i]);
  }
  if (!notRebuilt.empty())
    platform::ShowMessage(NotRebuiltText(notRebuilt), platform::Icon::kExclamation,
                          platform::Buttons::kOk);
  return result == 1 && notRebuilt.empty();
}

}  // namespace selection
