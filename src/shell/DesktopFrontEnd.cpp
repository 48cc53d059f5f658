/*
 * Loads the desktop library, finds its opening function by name and wraps the session it returns
 * in a unique_ptr. Each step that fails fills in the reason and returns null.
 */
#include "shell/DesktopFrontEnd.h"

#include <dlfcn.h>

#include "platform/Path.h"

namespace shell {

// The library stays loaded once opened: a toolkit does not survive being unloaded and loaded
// again in one process.
std::unique_ptr<dialogs::DesktopSession> OpenDesktop(const std::string& folder,
                                                     std::string& reason) {
  const std::string path = platform::JoinPath(folder, kDesktopLibrary);
  // RTLD_NOW makes unresolved symbols fail here, where they can be reported, and RTLD_LOCAL keeps
  // the library's symbols from resolving references in libraries loaded later.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = ::dlerror();
    reason = error != nullptr ? error : "cannot load " + path;
    return nullptr;
  }
  const auto open =
      reinterpret_cast<dialogs::OpenDesktopFunction>(::dlsym(library, dialogs::kOpenDesktopSymbol));
  if (open == nullptr) {
    reason = path + " has no " + dialogs::kOpenDesktopSymbol;
    return nullptr;
  }
  char text[512] = {};
  void* session = open(text, static_cast<int>(sizeof text));
  if (session == nullptr) {
    // Guarantees a terminator even if the callee filled the whole buffer.
    text[sizeof text - 1] = '\0';
    reason = text[0] != '\0' ? text : "the desktop front end did not start";
    return nullptr;
  }
  return std::unique_ptr<dialogs::DesktopSession>(static_cast<dialogs::DesktopSession*>(session));
}

}  // namespace shell
