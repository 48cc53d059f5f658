// tintara manager: runs the colour manager as a host does. It loads libpravex.so, calls
// VCMSDLL with the host and table folders, and prints the three profile paths and the changed
// flag that the host received.

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "cli/ColourManagerCommands.h"
#include "cli/DesktopLibrary.h"
#include "pravex.h"

namespace cli {
namespace {

int Manager(const Context& context, const Options& options) {
  if (!options.Positional().empty()) throw UsageError("manager takes no arguments");
  const LoadedLibrary library("libpravex.so", "VCMSDLL");
  const auto vcmsdll = reinterpret_cast<decltype(&VCMSDLL)>(library.Symbol());
  // The tables are built where the library loads them from unless a table folder is given.
  const std::string tableFolder = context.tableFolder.value_or(context.colourFolder);
  char input[256] = "", display[256] = "", output[256] = "";
  int32_t changed = 0;
  const int32_t result =
      vcmsdll(context.hostFolder.c_str(), tableFolder.c_str(), input, display, output, &changed);
  if (result != 1) throw std::runtime_error("the colour manager did not run");
  std::printf("input profile: %s\ndisplay profile: %s\noutput profile: %s\nprofiles changed: %d\n",
              input, display, output, static_cast<int>(changed));
  return 0;
}

const CommandRegistration kRegistration{ManagerCommand(Manager)};

}  // namespace
}  // namespace cli
