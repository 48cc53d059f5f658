// tintara: the colour manager and every engine capability, from a shell.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "platform/ConsoleFrontEnd.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/ReplacingFile.h"

namespace cli {
namespace {

// Finds the command named on the command line, runs it and turns its outcome into an exit code.
// Commands enter a shared registry through CommandRegistration objects built before main starts.
// Run locates the name among the arguments, and RunCommand parses the rest against the command's
// own options and these global ones, prepares the front end and the folders, and calls the
// command. Exceptions travel up to main, which prints them on stderr and returns 2 for a usage
// error and 1 for other failures.
const std::vector<OptionSpec> kGlobalOptions = {
    {"help", false, "show the help of tintara or of a command (also -h)"},
    {"version", false, "show the version of tintara"},
    {"yes", false, "answer every question with yes"},
    {"no", false, "answer every question with no"},
    {"quiet", false, "show no progress, only messages and errors"},
    {"host-folder", true, "DIR  the host's folder (default: the program's own folder)"},
    {"table-folder", true, "DIR  the folder of the conversion tables, looked at first"},
    {"colour-folder", true,
     "DIR  the colour folder (default: HOST-FOLDER/../color; installed, the user's own, "
     "$XDG_DATA_HOME/tintara/color)"},
};

std::string MainHelp() {
  std::string text =
      "Usage: tintara [OPTIONS] COMMAND [ARGS]\n"
      "Tintara converts images between RGB, CMYK, Lab and HSB through its conversion tables,\n"
      "creates ICC profiles for scanners, displays and printers, and rebuilds its tables.\n\n"
      "Commands:\n";
  for (const Command& c : Commands()) {
    std::string name = "  " + c.name;
    // Pads the name to 20 columns, or to two blanks past its end if it is longer, so the summary
    // never touches it.
    name.resize(std::max<std::size_t>(name.size() + 2, 20), ' ');
    text += name + c.summary + "\n";
  }
  text += "\nOptions:\n" + OptionHelp(kGlobalOptions);
  text += "\n'tintara help COMMAND' or 'tintara COMMAND --help' shows the help of one command.\n";
  return text;
}

std::string CommandHelp(const Command& c) {
  return "Usage: tintara " + c.name + " " + c.usage + "\n" + c.summary + "\n\nOptions:\n" +
         OptionHelp(c.options) + OptionHelp(kGlobalOptions) +
         (c.notes.empty() ? std::string() : "\n" + c.notes);
}

// The command's name: the first argument that is neither an option nor an option's value.
std::ptrdiff_t FindCommand(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only a double dash marks an option, so "-x" would be taken as the command name; "-h" has
    // been rewritten by Run before this.
    if (arg.compare(0, 2, "--") != 0) return static_cast<std::ptrdiff_t>(i);
    const auto global = std::find_if(kGlobalOptions.begin(), kGlobalOptions.end(),
                                     [&](const OptionSpec& s) { return "--" + s.name == arg; });
    // In "--host-folder DIR profile" this steps over DIR, which would otherwise be taken for the
    // command. Only global options are known here, so a command's own option with a value has to
    // follow the command's name.
    if (global != kGlobalOptions.end() && global->takesValue) ++i;
  }
  return -1;
}

// Returns a pointer into the given vector, valid as long as that vector is not changed. An unknown
// name throws, so the result is never null.
const Command* FindNamed(const std::vector<Command>& commands, const std::string& name) {
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& c) { return c.name == name; });
  if (command == commands.end()) throw UsageError("unknown command \"" + name + "\"");
  return &*command;
}

int RunCommand(const Command& command, std::vector<std::string> args) {
  // A copy is extended, so the registered command keeps only its own options and its help does not
  // list the global ones twice.
  std::vector<OptionSpec> specs = command.options;
  specs.insert(specs.end(), kGlobalOptions.begin(), kGlobalOptions.end());
  const Options options(specs, args);
  // Answered before the folders are worked out and before the command checks its arguments, so
  // --help works without the required files.
  if (options.Has("help")) {
    std::fputs(CommandHelp(command).c_str(), stdout);
    return 0;
  }
  if (options.Has("yes") && options.Has("no"))
    throw UsageError("--yes and --no exclude each other");
  platform::ConsoleFrontEnd frontEnd(options.Has("yes")  ? platform::ConsoleFrontEnd::Policy::kYes
                                     : options.Has("no") ? platform::ConsoleFrontEnd::Policy::kNo
                                                         : platform::ConsoleFrontEnd::Policy::kAsk,
                                     stderr, stdin, options.Has("quiet"));
  // Declared after frontEnd and therefore destroyed before it, so the front end outlives the
  // object that refers to it.
  platform::ScopedFrontEnd scoped(frontEnd);
  Context context;
  context.hostFolder = options.Value("host-folder").value_or(ProgramFolder());
  context.tableFolder = options.Value("table-folder");
  if (const std::optional<std::string> given = options.Value("colour-folder")) {
    // A colour folder of its own holds the tables the library loads, too.
    context.colourFolder = *given;
    // An explicit --table-folder wins. With neither folder option the table folder stays empty,
    // and the command chooses its own fallback.
    if (!context.tableFolder) context.tableFolder = *given;
  } else {
    // The library finds the same folder from the host folder: HOST-FOLDER/../color, or for an
    // installed tintara the user's own colour folder.
    context.colourFolder = platform::NormalizePath(platform::ColourFolder(context.hostFolder));
  }
  return command.run(context, options);
}

// A usage error inside a command points to that command's own help.
class CommandUsageError : public UsageError {
 public:
  CommandUsageError(const UsageError& error, const std::string& command)
      : UsageError(std::string(error.what()) + " (see 'tintara " + command + " --help')") {}
};

int Run(std::vector<std::string> args) {
  // Replaces whole arguments equal to "-h", so the later code has to know only the long form.
  std::replace(args.begin(), args.end(), std::string("-h"), std::string("--help"));
  const std::ptrdiff_t at = FindCommand(args);
  // Without a command only global options are accepted. Help that was asked for goes to stdout
  // with code 0; a bare call gets the same text on stderr with code 2.
  if (at < 0) {
    const Options global(kGlobalOptions, args);
    if (global.Has("version")) {
      std::printf("tintara %s\n", TINTARA_VERSION);
      return 0;
    }
    std::fputs(MainHelp().c_str(), global.Has("help") ? stdout : stderr);
    return global.Has("help") ? 0 : 2;
  }
  // A copy, because the erase below shifts the later arguments into this place. The options before
  // the name stay in args and are parsed with those after it.
  const std::string name = args[static_cast<std::size_t>(at)];
  args.erase(args.begin() + at);
  const std::vector<Command>& commands = Commands();
  if (name == "help") {
    if (args.empty()) {
      std::fputs(MainHelp().c_str(), stdout);
      return 0;
    }
    std::fputs(CommandHelp(*FindNamed(commands, args.front())).c_str(), stdout);
    return 0;
  }
  // Looked up outside the try block, so an unknown command points to the general help and not to
  // the help of a command that does not exist.
  const Command& command = *FindNamed(commands, name);
  try {
    return RunCommand(command, std::move(args));
  } catch (const UsageError& error) {
    throw CommandUsageError(error, name);
  }
}

}  // namespace

std::string ProgramFolder() {
  // readlink writes no terminating zero, so the path is built from the returned length. A failed
  // or empty read falls back to the current folder.
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  const std::string path(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  // "/usr/bin/tintara" gives "/usr/bin". For a program directly under the root the slash itself is
  // kept, since an empty string would not name the root.
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// A static inside a function is created on first use, so registrations from other source files
// work in whatever order their static objects are built.
std::vector<Command>& Registry() {
  static std::vector<Command> registry;
  return registry;
}

}  // namespace

// The arguments as given: Run works on its own copy, so its replacing and erasing do not show
// here.
const std::vector<std::string>& ProgramArguments() { return Arguments(); }

CommandRegistration::CommandRegistration(Command command) {
  Registry().push_back(std::move(command));
}

// Registration order depends on how the program is linked, so the list is sorted by name on
// request. Sorting moves the elements, but once sorted, further calls leave references to them
// valid as long as nothing more is registered.
const std::vector<Command>& Commands() {
  std::vector<Command>& commands = Registry();
  const auto byName = [](const Command& a, const Command& b) { return a.name < b.name; };
  if (!std::is_sorted(commands.begin(), commands.end(), byName))
    std::sort(commands.begin(), commands.end(), byName);
  return commands;
}

}  // namespace cli

int main(int argc, char** argv) {
  // Every command that writes leaves no temporary behind when it is interrupted.
  platform::RemoveTemporariesOnSignals();
  try {
    // Stored before Run starts, so commands can read them through ProgramArguments. The program's
    // own name in argv[0] is left out.
    cli::Arguments().assign(argv + 1, argv + argc);
    return cli::Run(cli::ProgramArguments());
  } catch (const cli::CommandUsageError& error) {
    // This handler has to stand before the one for the base class, which would otherwise catch the
    // error and add a second help hint.
    std::fprintf(stderr, "tintara: %s\n", error.what());
    return 2;
  } catch (const cli::UsageError& error) {
    std::fprintf(stderr, "tintara: %s (see 'tintara --help')\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tintara: %s\n", error.what());
    return 1;
  }
}
