#pragma once
// The subcommands of tintara and what every one of them is given.

#include <optional>
#include <string>
#include <vector>

#include "cli/Options.h"

namespace cli {

struct Context {
  std::string hostFolder;                  // handed to the library as the host's folder
  std::optional<std::string> tableFolder;  // the request's table folder, when given
  std::string colourFolder;                // the colour folder for commands that use its files
};

struct Command {
  std::string name;
  std::string summary;
  std::string usage;  // the arguments after the command's name
  std::vector<OptionSpec> options;
  // Exit status of the command; throws UsageError or std::runtime_error on failure.
  int (*run)(const Context& context, const Options& options);
  std::string notes = {};  // closes the command's help, when given
};

// The folder of the running program, where the libraries sit beside it.
std::string ProgramFolder();

// The arguments the program was started with, its name left out.
const std::vector<std::string>& ProgramArguments();

// Every command, sorted by name.
const std::vector<Command>& Commands();

// Each command's file registers it with a static CommandRegistration.
struct CommandRegistration {
  explicit CommandRegistration(Command command);
};

}  // namespace cli
