#pragma once
// The libraries that the colour manager's commands load as a host does, from the program's
// own folder.

#include <memory>
#include <string>

namespace cli {

// A library opened with dlopen and closed when this goes; throws std::runtime_error with the
// loader's reason when it cannot be opened or lacks `symbol`.
class LoadedLibrary {
 public:
  LoadedLibrary(const std::string& name, const char* symbol);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  void* Symbol() const { return symbol_; }

 private:
  void* handle_ = nullptr;
  void* symbol_ = nullptr;
};

}  // namespace cli
