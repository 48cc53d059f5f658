/*
 * Tries two folders in turn for a shared library and resolves one symbol from it, so a constructed
 * object holds an open handle and a non-null symbol.
 */
#include "cli/DesktopLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

#include "cli/Command.h"
#include "platform/Path.h"

namespace cli {

LoadedLibrary::LoadedLibrary(const std::string& name, const char* symbol) {
  // Beside the program in a build tree; installed, in the library folder.
  std::string path = platform::JoinPath(ProgramFolder(), name);
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // Copied before the second dlopen, which would replace the loader's message; the final error
    // pairs this reason with the first path.
    const std::string error = ::dlerror();
    const std::string installed =
        platform::NormalizePath(platform::JoinPath(ProgramFolder(), TINTARA_BIN_TO_LIB "/" + name));
    handle_ = ::dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + error);
    path = installed;
  }
  symbol_ = ::dlsym(handle_, symbol);
  // A constructor that throws never reaches the destructor, so the handle is closed here.
  if (symbol_ == nullptr) {
    ::dlclose(handle_);
    throw std::runtime_error(path + " has no " + symbol);
  }
}

LoadedLibrary::~LoadedLibrary() { ::dlclose(handle_); }

}  // namespace cli
