#pragma once
// A new empty folder under the system's temporary folder, for a test to remove afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace test_support {

// "TMP/<prefix>-XXXXXX" made with mkdtemp; empty when it could not be made.
inline std::string MakeScratchFolder(const std::string& prefix) {
  std::string pattern = std::filesystem::temp_directory_path() / (prefix + "-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace test_support
