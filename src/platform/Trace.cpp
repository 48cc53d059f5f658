/*
 * Reads the environment on each call and flushes so output appears at once.
 */
#include "platform/Trace.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void Trace(const char* text) {
  if (std::getenv("PRAVEX_TRACE") == nullptr) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

}  // namespace platform
