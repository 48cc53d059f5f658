#pragma once
// The real printer of the output profile tests: Debian's FOGRA39 characterisation data
// (1617 measured CMYK patches, CGATS text), its 928 IT8.7/3 chart patches written as the
// IT8.7/3 file that the printer model reads, and the profiles made from them, by tintara and
// by ArgyllCMS colprof. The profiles take seconds to make and ctest runs every test in its own
// process, so they are made once, under a file lock, into a cache in the build tree whose file
// names carry a digest of everything they depend on.

#include <array>
#include <string>
#include <vector>

#include "support/TextFiles.h"

namespace output_profile_test {

inline constexpr const char* kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";

struct Patch {
  std::array<double, 4> cmyk;  // percent
  std::array<double, 3> xyz;   // Y of the perfect white 100
  std::array<double, 3> lab;   // D50
  bool chart = false;          // its inks are those of one of the 928 IT8.7/3 chart patches
};

// All 1617 patches in file order; empty when the data are not installed.
const std::vector<Patch>& Fogra39();

// The cache folder, created on first use.
std::string CacheFolder();

// The chart patches as an IT8.7/3 file (sample numbers in chart order).
std::string ChartMeasurements();
// The same patches as a CGATS file for colprof.
std::string ChartTi3();
// The gamut cache that every creation of the tests shares. It exists after the first
// SharedProfile; later creations only read it.
std::string GamutCache();

// The header options of the tests' default profile.
inline constexpr const char* kHeaderOptions =
    "--cmm TNTR --platform APPL --manufacturer FGRA --model 39L --intent 1";

// `tintara printer-profile` on the chart measurements with these extra options; the path of
// the profile. Fails the test (and returns "") when the program fails.
std::string SharedProfile(const std::string& options);
// colprof -qm on the chart patches; "" when colprof fails.
std::string ColprofProfile();

// Runs a shell command, its output into `log`; the exit status.
int RunCommand(const std::string& command, const std::string& log);
using test_support::ReadText;

}  // namespace output_profile_test
