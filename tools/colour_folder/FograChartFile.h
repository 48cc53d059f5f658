#pragma once
// The measured printer data of the default output profile: the 928 chart patches picked by
// their ink values from a FOGRA characterisation file (CGATS text, as Debian's
// icc-profiles-free installs it) and written as the IT8.7/3 file the printer model reads.

#include <string>

namespace colour_folder {

inline constexpr const char* kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";

// False (with a line on stderr) when the file is missing or lacks a chart patch.
bool WriteFograChartFile(const std::string& fograPath, const std::string& it8Path);

}  // namespace colour_folder
