#pragma once
// The IT8.7/3 printer chart's 928 patches (ink values in chart order) and their measurements
// taken from a FOGRA characterisation file (CGATS text, as Debian's icc-profiles-free installs
// it), written as an IT8.7/3 measurement file. Shared by the tests and the benchmarks.

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "measure/MeasurementSet.h"

namespace output_test {

using Cmyk = std::array<int, 4>;  // percent

// The chart's basic patches 1 to 182, C M Y K in percent.
inline const Cmyk kBasic[182] = {
    {100, 0, 0, 0},     {0, 100, 0, 0},     {0, 0, 100, 0},     {100, 100, 0, 0},
    {100, 0, 100, 0},   {0, 100, 100, 0},   {100, 100, 100, 0}, {70, 70, 0, 0},
    {70, 0, 70, 0},     {0, 70, 70, 0},     {40, 40, 0, 0},     {0, 40, 40, 0},
    {40, 40, 40, 0},    {40, 0, 40, 0},     {20, 20, 0, 0},     {20, 0, 20, 0},
    {0, 20, 20, 0},     {100, 0, 0, 100},   {0, 100, 0, 100},   {0, 0, 100, 100},
    {100, 100, 0, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}, {100, 100, 100, 100},
    {0, 0, 0, 100},     {0, 0, 0, 0},       {90, 0, 0, 0},      {80, 0, 0, 0},
    {70, 0, 0, 0},      {60, 0, 0, 0},      {50, 0, 0, 0},      {40, 0, 0, 0},
    {30, 0, 0, 0},      {25, 0, 0, 0},      {20, 0, 0, 0},      {15, 0, 0, 0},
    {10, 0, 0, 0},      {7, 0, 0, 0},       {3, 0, 0, 0},       {0, 90, 0, 0},
    {0, 80, 0, 0},      {0, 70, 0, 0},      {0, 60, 0, 0},      {0, 50, 0, 0},
    {0, 40, 0, 0},      {0, 30, 0, 0},      {0, 25, 0, 0},      {0, 20, 0, 0},
    {0, 15, 0, 0},      {0, 10, 0, 0},      {0, 7, 0, 0},       {0, 3, 0, 0},
    {0, 0, 90, 0},      {0, 0, 80, 0},      {0, 0, 70, 0},      {0, 0, 60, 0},
    {0, 0, 50, 0},      {0, 0, 40, 0},      {0, 0, 30, 0},      {0, 0, 25, 0},
    {0, 0, 20, 0},      {0, 0, 15, 0},      {0, 0, 10, 0},      {0, 0, 7, 0},
    {0, 0, 3, 0},       {0, 0, 0, 90},      {0, 0, 0, 80},      {0, 0, 0, 70},
    {0, 0, 0, 60},      {0, 0, 0, 50},      {0, 0, 0, 40},      {0, 0, 0, 30},
    {0, 0, 0, 25},      {0, 0, 0, 20},      {0, 0, 0, 15},      {0, 0, 0, 10},
    {0, 0, 0, 7},       {0, 0, 0, 3},       {40, 100, 0, 0},    {40, 100, 40, 0},
    {0, 100, 40, 0},    {40, 100, 100, 0},  {0, 40, 100, 0},    {40, 40, 100, 0},
    {70, 70, 70, 0},    {40, 0, 100, 0},    {100, 40, 100, 0},  {100, 0, 40, 0},
    {100, 40, 40, 0},   {100, 40, 0, 0},    {100, 100, 40, 0},  {70, 100, 20, 0},
    {20, 70, 20, 0},    {20, 70, 40, 0},    {20, 100, 70, 0},   {20, 70, 70, 0},
    {20, 70, 100, 0},   {20, 20, 70, 0},    {70, 20, 100, 0},   {70, 20, 70, 0},
    {100, 20, 70, 0},   {70, 20, 20, 0},    {100, 70, 20, 0},   {70, 70, 20, 0},
    {70, 100, 70, 0},   {40, 70, 40, 0},    {20, 40, 20, 0},    {70, 100, 100, 0},
    {20, 40, 40, 0},    {70, 70, 100, 0},   {40, 40, 70, 0},    {20, 20, 40, 0},
    {20, 20, 20, 0},    {100, 70, 100, 0},  {70, 40, 70, 0},    {40, 20, 40, 0},
    {100, 70, 70, 0},   {40, 40, 20, 0},    {100, 100, 70, 0},  {40, 20, 20, 0},
    {70, 40, 40, 0},    {100, 85, 85, 100}, {100, 85, 85, 80},  {100, 85, 85, 60},
    {80, 65, 65, 100},  {80, 65, 65, 80},   {80, 65, 65, 60},   {80, 65, 65, 40},
    {60, 45, 45, 100},  {60, 45, 45, 80},   {60, 45, 45, 60},   {60, 45, 45, 40},
    {60, 45, 45, 20},   {40, 27, 27, 100},  {40, 27, 27, 80},   {40, 27, 27, 60},
    {40, 27, 27, 40},   {40, 27, 27, 20},   {40, 27, 27, 10},   {20, 12, 12, 100},
    {20, 12, 12, 80},   {20, 12, 12, 60},   {20, 12, 12, 40},   {20, 12, 12, 20},
    {20, 12, 12, 10},   {10, 6, 6, 100},    {10, 6, 6, 80},     {10, 6, 6, 60},
    {10, 6, 6, 40},     {10, 6, 6, 20},     {10, 6, 6, 10},     {100, 85, 85, 0},
    {80, 65, 65, 0},    {60, 45, 45, 0},    {40, 27, 27, 0},    {20, 12, 12, 0},
    {10, 6, 6, 0},      {5, 3, 3, 0},       {100, 0, 0, 20},    {0, 100, 0, 20},
    {0, 0, 100, 20},    {100, 100, 0, 20},  {100, 0, 100, 20},  {0, 100, 100, 20},
    {40, 40, 0, 20},    {40, 0, 40, 20},    {0, 40, 40, 20},    {100, 100, 0, 40},
    {100, 0, 100, 40},  {0, 100, 100, 40},  {40, 40, 0, 40},    {40, 0, 40, 40},
    {0, 40, 40, 40},    {100, 0, 0, 70},    {0, 100, 0, 70},    {0, 0, 100, 70},
    {100, 100, 0, 70},  {100, 0, 100, 70},  {0, 100, 100, 70},  {40, 40, 0, 70},
    {40, 0, 40, 70},    {0, 40, 40, 70},
};

// The 928 patches in chart order: the basic set, then for black 0, 20, 40, 60, 80 % each
// yellow, cyan and magenta level (magenta innermost).
inline std::vector<Cmyk> ChartPatches() {
  std::vector<Cmyk> patches(std::begin(kBasic), std::end(kBasic));
  for (int black : {0, 20, 40, 60, 80}) {
    const std::vector<int> levels = black <= 20   ? std::vector<int>{0, 10, 20, 40, 70, 100}
                                    : black <= 60 ? std::vector<int>{0, 20, 40, 70, 100}
                                                  : std::vector<int>{0, 40, 70, 100};
    for (int yellow : levels) {
      for (int cyan : levels) {
        for (int magenta : levels) patches.push_back({cyan, magenta, yellow, black});
      }
    }
  }
  return patches;
}

struct Measured {
  double xyz[3];
  double lab[3];
};

// The measurements of a FOGRA characterisation file by ink values; empty when the file is
// not installed.
inline std::map<Cmyk, Measured> ReadFogra(const std::string& path) {
  std::map<Cmyk, Measured> byInk;
  std::ifstream in(path);
  bool data = false;
  std::vector<std::string> fields;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) tokens.push_back(token);
    if (tokens.empty()) continue;
    if (tokens[0] == "SAMPLE_ID") fields = tokens;
    if (tokens[0] == "END_DATA") data = false;
    if (data && tokens.size() == fields.size()) {
      std::map<std::string, double> row;
      for (std::size_t i = 1; i < tokens.size(); ++i) row[fields[i]] = std::atof(tokens[i].c_str());
      const Cmyk ink{static_cast<int>(row["CMYK_C"]), static_cast<int>(row["CMYK_M"]),
                     static_cast<int>(row["CMYK_Y"]), static_cast<int>(row["CMYK_K"])};
      byInk.emplace(ink, Measured{{row["XYZ_X"], row["XYZ_Y"], row["XYZ_Z"]},
                                  {row["LAB_L"], row["LAB_A"], row["LAB_B"]}});
    }
    if (tokens[0] == "BEGIN_DATA") data = true;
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
