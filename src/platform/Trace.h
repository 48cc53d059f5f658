#pragma once
// Debug trace: silent unless the environment variable PRAVEX_TRACE is set, then written to stderr.

namespace platform {

void Trace(const char* text);

}  // namespace platform
