// tintara runs the colour manager's commands as tintara-manager, the program beside it, with the
// same arguments: this program holds no dialog layer and loads no library of ours, and the
// other one brings them with the libraries that share them.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/ColourManagerCommands.h"
#include "platform/Path.h"

namespace cli {
namespace {

int RunInManagerProgram(const Context&, const Options&) {
  const std::string path = platform::JoinPath(ProgramFolder(), kManagerProgram);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : ProgramArguments()) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  ::execv(path.c_str(), argv.data());
  throw std::runtime_error("cannot run " + path + ": " + std::strerror(errno));
}

const CommandRegistration kManager{ManagerCommand(RunInManagerProgram)};
const CommandRegistration kGallery{GalleryCommand(RunInManagerProgram)};

}  // namespace
}  // namespace cli
