// tintara config: lists, registers, removes and checks the profiles of "ColorSys.ccs" in the
// colour folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "cli/FileChecks.h"
#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "resources/StringTable.h"
#include "system/ProfileRole.h"
#include "system/ProfileSummary.h"
#include "system/SystemProfileConfig.h"

namespace cli {
namespace {

using colour_system::SystemProfileConfig;

// Indexed by kind minus one, so the kind constants must run 1, 2, 3 in this order. The 0 that
// KindOfClass returns must be ruled out before a lookup.
constexpr const char* kKindNames[] = {"input", "display", "output"};

// Compares whole names with case, so "Input" or "in" ends in the UsageError.
int KindOf(const std::string& name) {
  for (int kind = colour_system::kInputKind; kind <= colour_system::kOutputKind; ++kind) {
    if (name == kKindNames[kind - 1]) return kind;
  }
  throw UsageError("--kind is input, display or output, not \"" + name + "\"");
}

// The kind a profile is filed under, from the device class of its header: 'scnr' input,
// 'mntr' display, 'prtr' output; 0 for any other class.
int KindOfClass(const std::string& path) {
  // No check for a failed open or a short file is needed: the bytes not read stay zero, the text
  // matches no class, and the result is 0.
  std::ifstream in(path, std::ios::binary);
  char deviceClass[4] = {};
  in.seekg(12);
  in.read(deviceClass, sizeof deviceClass);
  // The length is passed because the four characters have no terminator.
  const std::string text(deviceClass, sizeof deviceClass);
  if (text == "scnr") return colour_system::kInputKind;
  if (text == "mntr") return colour_system::kDisplayKind;
  if (text == "prtr") return colour_system::kOutputKind;
  return 0;
}

// The kind of --kind, which must agree with the profile's device class, or the class's kind.
int KindToFile(const std::string& path, const Options& options) {
  const int byClass = KindOfClass(path);
  const std::optional<std::string> given = options.Value("kind");
  if (!given) {
    if (byClass == 0) {
      throw std::runtime_error(path + " is not a scanner, display or printer profile; give --kind");
    }
    return byClass;
  }
  const int kind = KindOf(*given);
  // A class of 0 accepts whatever --kind says, which is how a profile of another class gets
  // registered. A 'prtr' profile with --kind display is refused as "an output profile by its
  // device class, not a display one".
  if (byClass != 0 && byClass != kind) {
    throw std::runtime_error(path + " is " + (byClass == colour_system::kOutputKind ? "an " : "a ") +
                             kKindNames[byClass - 1] + " profile by its device class, not " +
                             (kind == colour_system::kOutputKind ? "an " : "a ") +
                             kKindNames[kind - 1] + " one");
  }
  return kind;
}

// Add calls this before it opens the profile, so a mistyped --place is reported first.
int PlacementOf(const Options& options) {
  const std::string place = options.Value("place").value_or("name");
  if (place == "head") return colour_system::kPlaceAtHead;
  if (place == "end") return colour_system::kPlaceAtEnd;
  if (place == "name") return colour_system::kPlaceByName;
  throw UsageError("--place is head, end or name, not \"" + place + "\"");
}

// Loads the configuration; false (after message 2168) when it cannot be read.
bool Load(SystemProfileConfig& config) {
  if (config.Load() == colour_system::kOk) return true;
  platform::ShowMessage(resources::kCannotReadTintaraFile, platform::Icon::kExclamation,
                        platform::Buttons::kOk);
  return false;
}

// Failure is thrown rather than returned, so the success lines that Add and Remove print after
// this call appear only once the file is saved.
void Save(SystemProfileConfig& config) {
  if (config.Save() != colour_system::kOk) {
    const std::string problem = WriteProblem(config.ConfigPath());
    throw std::runtime_error("cannot write " + platform::NormalizePath(config.ConfigPath()) +
                             (problem.empty() ? std::string() : " (" + problem + ")"));
  }
}

// A registered path as given on the command line: a full, clean path.
std::string FullPath(const std::string& path) {
  // Works on the text of the path only: from /work/icc, "../a.icc" becomes /work/a.icc, while
  // symbolic links stay unresolved. Add and Remove must both use it, or a profile could not be
  // found again by the path it was given.
  return std::filesystem::absolute(path).lexically_normal().string();
}

int List(SystemProfileConfig& config) {
  for (int kind = colour_system::kInputKind; kind <= colour_system::kOutputKind; ++kind) {
    for (int i = 0; i < config.Count(kind); ++i) {
      // One line per entry with tab-separated fields; the second is the position that `config
      // remove --index` takes, counted from 0 within its kind.
      std::printf("%s\t%d\t%s\t%s\t%s\n", kKindNames[kind - 1], i,
                  platform::NormalizePath(config.GetPath(kind, i)).c_str(),
                  config.GetDescription(kind, i).c_str(), config.GetDate(kind, i).c_str());
    }
  }
  return 0;
}

int Add(SystemProfileConfig& config, const Options& options) {
  // The action itself is the first positional argument, so two of them mean one PATH.
  if (options.Positional().size() != 2) throw UsageError("config add takes one PATH");
  const int mode = PlacementOf(options);
  // Registered paths are full paths: the check opens them from anywhere.
  const std::string path = FullPath(options.Positional()[1]);
  // The checks run from the file to its use: readable profile, then kind, then fitness for that
  // kind's role. Nothing in the configuration changes until AddEntry, so a refusal at any of them
  // leaves it as it was.
  const colour_system::ProfileSummary summary = colour_system::ReadProfileSummary(path);
  switch (summary.status) {
    case colour_system::SummaryStatus::kOk:
      break;
    case colour_system::SummaryStatus::kCannotOpen:
      // Cases that show a message return 1 here; the others throw and leave the report to the
      // caller.
      platform::ShowMessage(resources::kCannotOpenFileCorrectly, platform::Icon::kExclamation,
                            platform::Buttons::kOk);
      platform::Detail(path + ": " + ReadProblem(path));
      return 1;
    case colour_system::SummaryStatus::kNotProfile:
      platform::ShowMessage(resources::kNotStandardProfile, platform::Icon::kExclamation,
                            platform::Buttons::kOk);
      platform::Detail(path + ": no 'acsp' at byte 36");
      return 1;
    case colour_system::SummaryStatus::kNoDescription:
      throw std::runtime_error(path + " has no readable 'desc' tag; it is not added");
  }
  const int kind = KindToFile(path, options);
  if (const std::string problem = colour_system::RoleProblem(path, kind); !problem.empty()) {
    throw std::runtime_error(path + " is not added as " + colour_system::RoleProfileName(kind) +
                             ": " + problem);
  }
  const auto record = colour_system::MakeProfileEntry(path, summary.description, summary.date);
  if (!record) throw std::runtime_error(path + " is too long for a configuration entry");
  int position = -1;
  bool replaced = false;
  const int result = config.AddEntry(*record, position, replaced, kind, mode);
  if (result != colour_system::kOk) {
    throw std::runtime_error("adding " + path + " failed (" + std::to_string(result) + ")");
  }
  // Success with a negative position means that the entry already registered was kept. Nothing
  // changed, so the function returns without saving.
  if (position < 0) {
    std::printf("kept the registered %s entry %s\n", kKindNames[kind - 1], path.c_str());
    return 0;
  }
  config.SetModified(true);
  Save(config);
  std::printf("%s %s\t%d\t%s\nregistered in %s\n", replaced ? "replaced" : "added",
              kKindNames[kind - 1], position, path.c_str(),
              platform::NormalizePath(config.ConfigPath()).c_str());
  return 0;
}

int Remove(SystemProfileConfig& config, const Options& options) {
  const int kind = KindOf(options.Required("kind"));
  int position = -1;
  if (options.Has("index")) {
    if (options.Positional().size() != 1) throw UsageError("config remove takes --index or PATH");
    // Compared as unsigned long before the cast, so a huge number is refused instead of being
    // narrowed to some other position. With 3 entries, 0 to 2 are accepted; with none, every index
    // is refused.
    const unsigned long index = options.Number("index");
    if (index >= static_cast<unsigned long>(config.Count(kind))) {
      throw std::runtime_error("no " + std::string(kKindNames[kind - 1]) + " entry " +
                               std::to_string(index));
    }
    position = static_cast<int>(index);
  } else {
    if (options.Positional().size() != 2) throw UsageError("config remove takes --index or PATH");
    // As add registered it: by its full path (an older entry may hold the path as given).
    const std::string& given = options.Positional()[1];
    position = config.FindByPath(kind, FullPath(given));
    if (position < 0) position = config.FindByPath(kind, given);
    if (position < 0)
      throw std::runtime_error(given + " is not a registered " + kKindNames[kind - 1] + " profile");
  }
  // Taken before RemoveAt, after which the position no longer names this entry.
  const std::string removed = platform::NormalizePath(config.GetPath(kind, position));
  config.RemoveAt(kind, position);
  Save(config);
  std::printf("removed %s entry %s from %s\n", kKindNames[kind - 1], removed.c_str(),
              platform::NormalizePath(config.ConfigPath()).c_str());
  return 0;
}

// As the configuration's own check, but each entry is dropped only when the user agrees
// (or --yes says so).
int Check(SystemProfileConfig& config) {
  for (int kind = colour_system::kInputKind; kind <= colour_system::kOutputKind; ++kind) {
    int position = 0;
    // The count is asked again on each pass because removals shrink the list. The position moves
    // on only past an entry that stays: if B is removed from A, B, C at position 1, C moves to 1
    // and is looked at next.
    while (position < config.Count(kind)) {
      // A copy, since the path is still printed after its entry has been removed.
      const std::string path = config.GetPath(kind, position);
      if (colour_system::IsProfileFile(path)) {
        ++position;
        continue;
      }
      platform::ShowMessage(resources::kNotProfileRemoved, platform::Icon::kInformation,
                            platform::Buttons::kOk);
      platform::Detail(std::string(kKindNames[kind - 1]) + " entry " + std::to_string(position) +
                       ": " + (path.empty() ? std::string("(no path)") : path));
      // Any answer but yes keeps the entry, and the loop steps past it so that it is not asked
      // about again.
      if (platform::ShowMessage("Remove this entry from " + config.ConfigPath() + "?",
                                platform::Icon::kQuestion,
                                platform::Buttons::kYesNo) == platform::Answer::kYes) {
        config.RemoveAt(kind, position);
        std::printf("removed %s entry %s\n", kKindNames[kind - 1], path.c_str());
      } else {
        ++position;
      }
    }
  }
  // Removals of all kinds are saved together, once; if nothing was modified, Save is not called.
  if (config.IsModified()) Save(config);
  return 0;
}

int Config(const Context& context, const Options& options) {
  // The action is checked before the configuration is loaded, so a mistyped one is reported
  // without touching the file. The number of arguments is checked here only for list and check;
  // Add and Remove count their own, as remove's depends on --index.
  if (options.Positional().empty()) throw UsageError("config needs list, add, remove or check");
  const std::string& action = options.Positional()[0];
  if (action != "list" && action != "add" && action != "remove" && action != "check") {
    throw UsageError("unknown config action \"" + action + "\"");
  }
  if ((action == "list" || action == "check") && options.Positional().size() != 1) {
    throw UsageError("config " + action + " takes no arguments");
  }
  SystemProfileConfig config(platform::JoinPath(context.colourFolder, "ColorSys.ccs"));
  try {
    // Load has already shown its message, so only the exit status is left to give.
    if (!Load(config)) return 1;
    if (action == "list") return List(config);
    if (action == "add") return Add(config, options);
    if (action == "remove") return Remove(config, options);
    return Check(config);
  } catch (const platform::Exception& error) {
    // Commands report failure by UsageError or std::runtime_error, so the platform's own exception
    // is turned into the latter with its text kept. Other exceptions pass through unchanged.
    throw std::runtime_error(error.What());
  }
}

// The usage line covers all four actions, while --kind serves both add and remove: optional for
// the first, required by the second.
const CommandRegistration kConfig(
    {"config",
     "list, register, remove and check the profiles of ColorSys.ccs",
     "list | add PATH [--kind KIND] [--place MODE] | remove --kind KIND "
     "(--index N | PATH) | check [--yes | --no]",
     {
         {"kind", true,
          "KIND  input, display or output (add: default and check from the device class)"},
         {"place", true, "MODE  head, end or name (descending file name, default)"},
         {"index", true, "N  position of the entry to remove"},
     },
     Config,
     "Profiles of your own, and those other colour tools install for you, are usually found in\n"
     "$XDG_DATA_HOME/icc (by default ~/.local/share/icc) and ~/.color/icc.\n"});

}  // namespace
}  // namespace cli
