/*
 * Opens a shared library beside the program and looks up one symbol during construction, so a live
 * object holds both until its destructor unloads the library.
 */
#include "cli/DesktopLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

#include "cli/Command.h"
#include "platform/Path.h"

namespace cli {

LoadedLibrary::LoadedLibrary(const std::string& name, const char* symbol) {
  const std::string path = platform::JoinPath(ProgramFolder(), name);
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + ::dlerror());
  symbol_ = ::dlsym(handle_, symbol);
  // The destructor does not run when the constructor throws, so the handle is closed here.
  if (symbol_ == nullptr) {
    ::dlclose(handle_);
    throw std::runtime_error(path + " has no " + symbol);
  }
}

LoadedLibrary::~LoadedLibrary() { ::dlclose(handle_); }

}  // namespace cli
