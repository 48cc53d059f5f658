#pragma once
// The IT8.7/3 printer chart's 928 patches (support/FograData.h) and their measurements taken
// from a FOGRA characterisation file (CGATS text, as Debian's icc-profiles-free installs it),
// written as an IT8.7/3 measurement file. Shared by the tests and the benchmarks.

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "measure/MeasurementSet.h"
#include "support/FograData.h"

namespace output_test {

using test_support::ChartPatches;
using test_support::Cmyk;

struct Measured {
  double xyz[3];
  double lab[3];
};

// The measurements of a FOGRA characterisation file by ink values; empty when the file is
// not installed.
inline std::map<Cmyk, Measured> ReadFogra(const std::string& path) {
  std::map<Cmyk, Measured> byInk;
  const test_support::Cgats cgats = test_support::ReadCgats(path);
  for (const std::vector<std::string>& tokens : cgats.rows) {
    if (tokens.size() == cgats.fields.size()) {
      std::map<std::string, double> row;
      for (std::size_t i = 1; i < tokens.size(); ++i) {
        row[cgats.fields[i]] = std::atof(tokens[i].c_str());
      }
      const Cmyk ink{static_cast<int>(row["CMYK_C"]), static_cast<int>(row["CMYK_M"]),
                     static_cast<int>(row["CMYK_Y"]), static_cast<int>(row["CMYK_K"])};
      byInk.emplace(ink, Measured{{row["XYZ_X"], row["XYZ_Y"], row["XYZ_Z"]},
                                  {row["LAB_L"], row["LAB_A"], row["LAB_B"]}});
    }
  }
  return byInk;
}

inline const char* kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";

// The 928 chart patches of a FOGRA file as an IT8.7/3 file with CMYK, XYZ and Lab fields.
inline bool WriteFograChart(const std::string& path, const std::map<Cmyk, Measured>& byInk) {
  const std::vector<Cmyk> patches = ChartPatches();
  const char* fields[10] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "XYZ_X",
                            "XYZ_Y",  "XYZ_Z",  "LAB_L",  "LAB_A",  "LAB_B"};
  measure::MeasurementSet set;
  set.SetType("IT8.7/3");
  set.originator = set.descriptor = set.created = set.serial = set.manufacturer = "\"FOGRA39L\"";
  if (!set.Allocate(928, 10)) return false;
  for (int f = 0; f < 10; ++f) set.SetFieldName(f, fields[f]);
  for (int s = 0; s < 928; ++s) {
    const auto found = byInk.find(patches[s]);
    if (found == byInk.end()) return false;
    set.SetSampleId(s, std::to_string(s + 1));
    for (int f = 0; f < 10; ++f) {
      const double value = f < 4   ? patches[s][f]
                           : f < 7 ? found->second.xyz[f - 4]
                                   : found->second.lab[f - 7];
      set.SetValue(s, f, static_cast<float>(value));
    }
  }
  return set.Write(path);
}

}  // namespace output_test
