#pragma once
// Printer and scanner profiles that ArgyllCMS's colprof builds from characterisation data
// (CGATS text), cached in a folder under a key of the data and the arguments, since a build
// takes some 20 seconds. Shared by the tests and the benchmarks.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace test_support {

inline std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The profile colprof builds from `ti3` with `arguments`, kept in `cacheFolder`/KEY; empty,
// with colprof's messages in `log`, when colprof fails.
inline std::string ColprofProfile(const std::string& ti3, const std::string& arguments,
                                  const std::filesystem::path& cacheFolder, std::string& log) {
  namespace fs = std::filesystem;
  std::ostringstream key;
  key << std::hex << Fnv1a(ti3 + '\n' + arguments);
  const fs::path cache = cacheFolder / key.str();
  const fs::path profile = cache / "profile.icc";
  if (fs::exists(profile)) return profile.string();

  const std::string pattern = MakeScratchFolder("tintara-colprof");
  if (pattern.empty()) return {};
  const fs::path work = pattern;
  WriteText((work / "data.ti3").string(), ti3);
  const std::string command =
      "cd '" + work.string() + "' && colprof " + arguments + " -D x data >colprof.log 2>&1";
  const bool built = std::system(command.c_str()) == 0 && fs::exists(work / "data.icc");
  log = ReadText((work / "colprof.log").string());
  if (built) {
    fs::create_directories(cache);
    fs::copy_file(work / "data.icc", work / "ready.icc");
    fs::rename(work / "ready.icc", profile);  // whole or not at all, for parallel runs
  }
  fs::remove_all(work);
  return built ? profile.string() : std::string();
}

// The printer profile of the FOGRA39 characterisation data in medium quality.
inline std::string Fogra39Profile(const std::filesystem::path& cacheFolder, std::string& log) {
  return ColprofProfile(ReadText("/usr/share/color/icc/FOGRA39L.ti3"), "-qm -v0", cacheFolder, log);
}

}  // namespace test_support
