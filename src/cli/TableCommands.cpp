// tintara build-tables, transfer and colorspace: rebuilds the conversion tables from the
// system profiles, builds one table between two profiles (ICM_ColorTransfer), and tells a
// profile's colour spaces (GetProfileColorSpace).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "cli/FileChecks.h"
#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "pravex.h"
#include "system/ProfileRole.h"
#include "system/SystemProfileConfig.h"
#include "system/TableBuilder.h"

namespace cli {
namespace {

using colour_system::SystemProfileConfig;

// The first registered profile of the kind, or a failure naming what is missing.
std::string RegisteredDefault(const SystemProfileConfig& config, int kind, const char* option) {
  // The option name serves as both the kind and the flag in the message: "input" gives "no input
  // profile registered in ...; give --input". The count has to be tested before entry 0 is fetched
  // below.
  if (config.Count(kind) == 0) {
    throw std::runtime_error(std::string("no ") + option + " profile registered in " +
                             config.ConfigPath() + "; give --" + option);
  }
  return config.GetPath(kind, 0);
}

int BuildTables(const Context& context, const Options& options) {
  if (!options.Positional().empty()) throw UsageError("build-tables takes no arguments");
  // Index 0 is input, 1 display and 2 output in paths, kinds and names alike. The call to the
  // builder passes the paths in that order too, so a change to one array has to be made in all.
  std::optional<std::string> paths[3] = {options.Value("input"), options.Value("display"),
                                         options.Value("output")};
  const int kinds[3] = {colour_system::kInputKind, colour_system::kDisplayKind,
                        colour_system::kOutputKind};
  // The configuration is read only when a path is missing, so giving all three options works
  // without a readable ColorSys.ccs.
  if (!paths[0] || !paths[1] || !paths[2]) {
    SystemProfileConfig config(platform::JoinPath(context.colourFolder, "ColorSys.ccs"));
    if (config.Load() != colour_system::kOk) {
      throw std::runtime_error("cannot read " + config.ConfigPath());
    }
    const char* const names[3] = {"input", "display", "output"};
    for (int i = 0; i < 3; ++i) {
      // Only gaps are filled, so a path given as an option wins over the registered one. After
      // this loop all three paths are set, which the dereferences below rely on.
      if (!paths[i]) paths[i] = RegisteredDefault(config, kinds[i], names[i]);
    }
  }
  for (const std::optional<std::string>& path : paths) RequireProfile(*path);
  // Refused before any table is written, naming the profile and the reason.
  for (int i = 0; i < 3; ++i) {
    if (const std::string problem = colour_system::RoleProblem(*paths[i], kinds[i]);
        !problem.empty()) {
      throw std::runtime_error(*paths[i] + " cannot serve as " +
                               colour_system::RoleProfileName(kinds[i]) + ": " + problem);
    }
  }
  colour_system::TablePaths folders;
  folders.colourFolder = context.colourFolder;
  // Without a table folder the tables go to the colour folder. RunCommand has already set the
  // table folder when --colour-folder was given.
  folders.tableFolder = context.tableFolder.value_or(context.colourFolder);
  colour_system::TableBuilder builder(folders);
  int built = -1;
  try {
    // The builder has shown what went wrong.
    built = builder.BuildTables(*paths[0], *paths[1], *paths[2]);
  } catch (const platform::Exception& error) {
    // Passed on as a standard exception, which main reports on stderr with exit code 1.
    throw std::runtime_error(error.What());
  }
  // Tested before the result, so the list of stale tables is printed whatever BuildTables
  // returned, and the command fails even if that was 1.
  if (!builder.tablesNotWritten.empty()) {
    std::string names;
    for (const std::string& path : builder.tablesNotWritten) names += "\n  " + path;
    std::fprintf(stderr, "tintara: these tables were not rebuilt and are older than the rest:%s\n",
                 names.c_str());
    return 1;
  }
  // No message here, because the builder has already shown one.
  if (built != 1) return 1;
  std::printf("tables built in %s\n", folders.tableFolder.c_str());
  return 0;
}

int Transfer(const Context&, const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  if (args.size() != 4) throw UsageError("transfer takes SOURCE-FOLDER FIRST SECOND OUT");
  // Only the two profiles are checked here; the folder and the output path go to the library as
  // given.
  RequireProfile(args[1]);
  RequireProfile(args[2]);
  // The library reports success as 1, while a shell expects 0, so the result is mapped rather than
  // returned.
  return ICM_ColorTransfer(args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str()) == 1
             ? 0
             : 1;
}

// The meaning of 0 and 1 depends on the caller: 0 is RGB for the data space but Lab for the
// connection space. Any other code becomes "other".
const char* SpaceName(std::int32_t code, const char* zero, const char* one) {
  return code == 0 ? zero : code == 1 ? one : "other";
}

int ColorSpace(const Context&, const Options& options) {
  if (options.Positional().size() != 1) throw UsageError("colorspace takes one PROFILE");
  RequireProfile(options.Positional()[0]);
  // Both start at -1, so a code the library leaves unset prints as -1 and "other" instead of
  // passing for a real space.
  std::int32_t data = -1;
  std::int32_t connection = -1;
  const std::int32_t result =
      GetProfileColorSpace(options.Positional()[0].c_str(), &data, &connection);
  // Printed before the result is tested, so a failing call still shows its codes. The fields are
  // separated by tabs: codes 1 and 0 give CMYK as data space and Lab as connection space.
  std::printf("data colour space\t%d\t%s\nconnection space\t%d\t%s\n", data,
              SpaceName(data, "RGB", "CMYK"), connection, SpaceName(connection, "Lab", "XYZ"));
  if (result != 1) {
    std::fprintf(stderr, "tintara: %s is no input, display or output profile with a readable "
                         "description\n", options.Positional()[0].c_str());
    return 1;
  }
  return 0;
}

// Constructing this object adds the command to the registry before main runs. The true in each
// option means that it takes a value.
const CommandRegistration kBuildTables(
    {"build-tables",
     "rebuild the conversion tables from an input, a display and an output profile",
     "[--input P] [--display P] [--output P]",
     {
         {"input", true, "P  input (scanner) profile; default: the first registered"},
         {"display", true, "P  display profile; default: the first registered"},
         {"output", true, "P  output (printer) profile; default: the first registered"},
     },
     BuildTables});

const CommandRegistration kTransfer(
    {"transfer",
     "build one table between two profiles from the sample grids of SOURCE-FOLDER",
     "SOURCE-FOLDER FIRST SECOND OUT",
     {},
     Transfer});

const CommandRegistration kColorSpace({"colorspace",
                                       "tell a device profile's data and connection spaces",
                                       "PROFILE",
                                       {},
                                       ColorSpace});

}  // namespace
}  // namespace cli
