// tintara: the colour manager and every engine capability, from a shell.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "platform/ConsoleFrontEnd.h"
#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"

namespace cli {
namespace {

const std::vector<OptionSpec> kGlobalOptions = {
    {"help", false, "show the help of tintara or of a command"},
    {"yes", false, "answer every question with yes"},
    {"no", false, "answer every question with no"},
    {"host-folder", true, "DIR  the host's folder (default: the program's own folder)"},
    {"table-folder", true, "DIR  the folder of the conversion tables, looked at first"},
    {"colour-folder", true, "DIR  the colour folder (default: HOST-FOLDER/../color)"},
};

std::string MainHelp() {
  std::string text =
      "Usage: tintara [OPTIONS] COMMAND [ARGS]\n"
      "Tintara converts images between RGB, CMYK, Lab and HSB through its conversion tables,\n"
      "creates ICC profiles for scanners, displays and printers, and rebuilds its tables.\n\n"
      "Commands:\n";
  for (const Command& c : Commands()) {
    std::string name = "  " + c.name;
    name.resize(std::max<std::size_t>(name.size() + 2, 20), ' ');
    text += name + c.summary + "\n";
  }
  text += "\nOptions:\n" + OptionHelp(kGlobalOptions);
  text += "\n'tintara COMMAND --help' shows the help of one command.\n";
  return text;
}

std::string CommandHelp(const Command& c) {
  return "Usage: tintara " + c.name + " " + c.usage + "\n" + c.summary + "\n\nOptions:\n" +
         OptionHelp(c.options) + OptionHelp(kGlobalOptions);
}

// The command's name: the first argument that is neither an option nor an option's value.
std::ptrdiff_t FindCommand(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.compare(0, 2, "--") != 0) return static_cast<std::ptrdiff_t>(i);
    const auto global = std::find_if(kGlobalOptions.begin(), kGlobalOptions.end(),
                                     [&](const OptionSpec& s) { return "--" + s.name == arg; });
    if (global != kGlobalOptions.end() && global->takesValue) ++i;
  }
  return -1;
}

int Run(std::vector<std::string> args) {
  const std::ptrdiff_t at = FindCommand(args);
  if (at < 0) {
    const Options global(kGlobalOptions, args);
    std::fputs(MainHelp().c_str(), global.Has("help") ? stdout : stderr);
    return global.Has("help") ? 0 : 2;
  }
  const std::string name = args[static_cast<std::size_t>(at)];
  args.erase(args.begin() + at);
  const std::vector<Command> commands = Commands();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& c) { return c.name == name; });
  if (command == commands.end()) throw UsageError("unknown command \"" + name + "\"");
  std::vector<OptionSpec> specs = command->options;
  specs.insert(specs.end(), kGlobalOptions.begin(), kGlobalOptions.end());
  const Options options(specs, args);
  if (options.Has("help")) {
    std::fputs(CommandHelp(*command).c_str(), stdout);
    return 0;
  }
  if (options.Has("yes") && options.Has("no"))
    throw UsageError("--yes and --no exclude each other");
  platform::ConsoleFrontEnd frontEnd(options.Has("yes")  ? platform::ConsoleFrontEnd::Policy::kYes
                                     : options.Has("no") ? platform::ConsoleFrontEnd::Policy::kNo
                                                         : platform::ConsoleFrontEnd::Policy::kAsk);
  platform::ScopedFrontEnd scoped(frontEnd);
  Context context;
  context.hostFolder = options.Value("host-folder").value_or(ProgramFolder());
  context.tableFolder = options.Value("table-folder");
  context.colourFolder =
      options.Value("colour-folder").value_or(platform::ColourFolder(context.hostFolder));
  return command->run(context, options);
}

}  // namespace

std::string ProgramFolder() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  const std::string path(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> registry;
  return registry;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) {
  Registry().push_back(std::move(command));
}

std::vector<Command> Commands() {
  std::vector<Command> commands = Registry();
  std::sort(commands.begin(), commands.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
  return commands;
}

}  // namespace cli

int main(int argc, char** argv) {
  try {
    return cli::Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const cli::UsageError& error) {
    std::fprintf(stderr, "tintara: %s (see 'tintara --help')\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tintara: %s\n", error.what());
    return 1;
  } catch (const platform::Exception& error) {
    std::fprintf(stderr, "tintara: %s\n", error.What().c_str());
    return 1;
  }
}
