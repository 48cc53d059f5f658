/*
 * Finds the colour folder from the run's state or, when that is empty, from the path dladdr
 * reports for the binary containing this very function.
 */
#include "select/SelectionFolder.h"

#include <dlfcn.h>

#include "platform/Path.h"
#include "wizard/WizardState.h"

namespace selection {

std::string SelectionColourFolder() {
  const std::string& colourFolder = wizard::TheWizardState().colourFolder;
  if (!colourFolder.empty()) return colourFolder;
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&SelectionColourFolder), &info) == 0 ||
      info.dli_fname == nullptr)
    return platform::ColourFolder(".");
  const std::string path = info.dli_fname;
  // A bare file name has no slash, so "." stands in for its folder.
  const auto slash = path.rfind('/');
  return platform::ColourFolder(slash == std::string::npos ? "." : path.substr(0, slash));
}

}  // namespace selection
