// Loading and unloading the library: the shared buffers live from one to the other.

#include "exports/SharedTables.h"
#include "platform/Trace.h"

namespace {

__attribute__((constructor)) void LibraryLoaded() {
  exports::Shared().Allocate();
  platform::Trace("PRAVEX.DLL Initializing!\n");
}

__attribute__((destructor)) void LibraryUnloaded() {
  platform::Trace("PRAVEX.DLL Terminating!\n");
  exports::Shared().Release();
}

}  // namespace
