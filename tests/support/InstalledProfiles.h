/*
 * Gathers the paths of profiles from three fixed folders, so the result depends on the machine and
 * is empty where none of them holds any.
 */
#pragma once
// The ICC profiles (".icc", ".icm") that Debian's icc-profiles-free, colord-data and argyll
// packages install.

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::string> InstalledProfiles() {
  std::vector<std::string> paths;
  for (const char* folder :
       {"/usr/share/color/icc", "/usr/share/color/icc/colord", "/usr/share/color/argyll/ref"}) {
    // Iterating a missing folder would throw.
    if (!std::filesystem::is_directory(folder)) continue;
    // The iterator does not descend, hence the separate "colord" entry, and its order is
    // unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string extension = entry.path().extension().string();
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (entry.is_regular_file() && (extension == ".icc" || extension == ".icm")) {
        paths.push_back(entry.path().string());
      }
    }
  }
  return paths;
}

}  // namespace test_support
