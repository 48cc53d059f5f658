#pragma once
// The colour manager's run, as the host starts it: the colour folder's checks, then the
// welcome page and the chain of pages behind it, through the front ends already in place.

#include <cstdint>

namespace shell {

// 1 when the pages ran to their end; 0 when the colour folder is not ready (after message
// 2209) or a failure escaped from the pages.
std::int32_t RunColourManager(const char* hostFolder, const char* tableFolder, char* inputProfile,
                              char* displayProfile, char* outputProfile,
                              std::int32_t* profilesChanged);

}  // namespace shell
