#pragma once
// Profiles for the table builder tests, all from peers: ArgyllCMS's reference sRGB as the
// display, a printer profile colprof builds from the FOGRA39 characterisation data (cached in
// the build tree, shared with the profile model tests), and a matrix/TRC scanner made from
// ArgyllCMS's ClayRGB1998 with its device class set to "scnr"; and the sample grids the
// builder reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ColprofProfile.h"
#include "support/TextFiles.h"
#include "system/SampleGrids.h"

namespace table_builder_test {

namespace fs = std::filesystem;

inline const std::string kDisplayProfile = "/usr/share/color/argyll/ref/sRGB.icm";

using test_support::ReadText;
using test_support::WriteText;

// The profile colprof builds from `ti3` with `arguments`, cached beside the build folders so that
// every build of the tree (the sanitizer build among them) makes it once.
inline std::string ColprofProfile(const std::string& ti3, const std::string& arguments) {
  std::string log;
  const std::string profile = test_support::ColprofProfile(
      ti3, arguments, fs::path(TINTARA_SHARED_CACHE) / "colprof", log);
  EXPECT_FALSE(profile.empty()) << log;
  return profile;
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

// The three sample grids (ITD, DTO, OTD) written into `folder` under their file names.
inline void WriteSampleGrids(const fs::path& folder) {
  for (const auto grid : {colour_system::SampleGrid::kItd, colour_system::SampleGrid::kDto,
                          colour_system::SampleGrid::kOtd}) {
    ASSERT_TRUE(colour_system::WriteSampleGrid(
        grid, (folder / colour_system::SampleGridFileName(grid)).string()));
  }
}

inline std::string ScannerProfile(const fs::path& folder) {
  return WithClass("/usr/share/color/argyll/ref/ClayRGB1998.icm", folder, "scanner.icm", "scnr");
}

}  // namespace table_builder_test
