#pragma once
// Profiles for the table builder tests, all from peers: ArgyllCMS's reference sRGB as the
// display, a printer profile colprof builds from the FOGRA39 characterisation data (cached in
// the build tree, shared with the profile model tests), and a matrix/TRC scanner made from
// ArgyllCMS's ClayRGB1998 with its device class set to "scnr".

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace table_builder_test {

namespace fs = std::filesystem;

inline const std::string kDisplayProfile = "/usr/share/color/argyll/ref/sRGB.icm";

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The profile colprof builds from `ti3` with `arguments`, cached under a key of both.
inline std::string ColprofProfile(const std::string& ti3, const std::string& arguments) {
  std::ostringstream key;
  key << std::hex << Fnv1a(ti3 + '\n' + arguments);
  const fs::path cache = fs::path(TINTARA_BIN_DIR) / ".." / "profile-model-cache" / key.str();
  const fs::path profile = cache / "profile.icc";
  if (fs::exists(profile)) return profile.string();
  char pattern[] = "/tmp/tintara-colprof-XXXXXX";
  const fs::path work = ::mkdtemp(pattern);
  WriteText((work / "data.ti3").string(), ti3);
  const std::string command =
      "cd '" + work.string() + "' && colprof " + arguments + " -D x data >colprof.log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadText((work / "colprof.log").string());
  fs::create_directories(cache);
  fs::copy_file(work / "data.icc", work / "ready.icc");
  fs::rename(work / "ready.icc", profile);  // whole or not at all, for parallel runs
  fs::remove_all(work);
  return profile.string();
}

inline std::string PrinterProfile() {
  return ColprofProfile(ReadText("/usr/share/color/icc/FOGRA39L.ti3"), "-qm -v0");
}

// A second CMYK printer, quick quality from other characterisation data.
inline std::string SecondPrinterProfile() {
  return ColprofProfile(ReadText("/usr/share/color/icc/FOGRA29L.ti3"), "-ql -v0");
}

// A copy of `from` in `folder` under `name` with the header's device class (bytes 12 to 15)
// and, when given, its data colour space (bytes 16 to 19) replaced.
inline std::string WithClass(const std::string& from, const fs::path& folder,
                             const std::string& name, const char* deviceClass,
                             const char* colourSpace = nullptr) {
  std::string bytes = ReadText(from);
  bytes.replace(12, 4, deviceClass, 4);
  if (colourSpace != nullptr) bytes.replace(16, 4, colourSpace, 4);
  const std::string path = (folder / name).string();
  WriteText(path, bytes);
  return path;
}

inline std::string ScannerProfile(const fs::path& folder) {
  return WithClass("/usr/share/color/argyll/ref/ClayRGB1998.icm", folder, "scanner.icm", "scnr");
}

}  // namespace table_builder_test
