/*
 * Turns a text file of measured CMYK patches into an IT8.7/3 file for the sample chart. The
 * measurements are first read into a map from ink percentages to XYZ. Each generated chart patch
 * is then looked up by its four inks, and its inks and XYZ become one sample. A patch without a
 * measurement ends the work before anything is written.
 */
#include "colour_folder/FograChartFile.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "image/SamplePatches.h"
#include "measure/MeasurementSet.h"

namespace colour_folder {
namespace {

using Inks = std::array<int, 4>;  // percent
using Xyz = std::array<double, 3>;

// The XYZ of every measured ink combination of the file; rows whose ink amounts are not
// percentages are passed over.
std::map<Inks, Xyz> ReadMeasurements(const std::string& path) {
  std::map<Inks, Xyz> measured;
  std::ifstream in(path);
  std::vector<std::string> fields;
  bool data = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) tokens.push_back(token);
    if (tokens.empty()) continue;
    // The end marker is handled before the row test and the start marker after it, so neither line
    // is taken for data.
    if (tokens[0] == "END_DATA") data = false;
    // A row counts only if it has a value for each field name.
    if (data && tokens.size() == fields.size()) {
      std::map<std::string, double> row;
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        row[fields[i]] = std::strtod(tokens[i].c_str(), nullptr);
      }
      Inks inks;
      bool percentages = true;
      const char* names[4] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
      for (int k = 0; k < 4; ++k) {
        const double amount = row[names[k]];
        percentages = percentages && amount >= 0.0 && amount <= 100.0;
        // Once one amount is out of range, the rest become 0, which avoids converting a number
        // that an int cannot hold.
        inks[k] = percentages ? static_cast<int>(amount) : 0;
      }
      // If an ink combination was measured twice, emplace keeps the first row.
      if (percentages) measured.emplace(inks, Xyz{row["XYZ_X"], row["XYZ_Y"], row["XYZ_Z"]});
    }
    if (tokens[0] == "BEGIN_DATA") data = true;
    if (tokens[0] == "BEGIN_DATA_FORMAT") fields.clear();
    // The names come from the SAMPLE_ID line and stay until another format block clears them.
    if (!data && fields.empty() && tokens[0] == "SAMPLE_ID") fields = tokens;
  }
  return measured;
}

}  // namespace

bool WriteFograChartFile(const std::string& fograPath, const std::string& it8Path) {
  const std::map<Inks, Xyz> measured = ReadMeasurements(fograPath);
  image::SamplePatches patches;
  image::GeneratePatches(patches);
  constexpr int kFields = 7;
  const char* names[kFields] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "XYZ_X", "XYZ_Y", "XYZ_Z"};
  measure::MeasurementSet set;
  set.SetType("IT8.7/3");
  set.originator = "\"Tintara\"";
  set.descriptor = "\"FOGRA39 chart patches\"";
  set.created = set.serial = set.manufacturer = "\"FOGRA39L\"";
  // The set gets its size before names and values are stored in it.
  if (!set.Allocate(image::kPatchCount, kFields)) return false;
  for (int f = 0; f < kFields; ++f) set.SetFieldName(f, names[f]);
  for (int n = 1; n <= image::kPatchCount; ++n) {
    const image::SamplePatch& p = patches[n];
    const auto found = measured.find(Inks{p.cyan, p.magenta, p.yellow, p.black});
    if (found == measured.end()) {
      std::fprintf(stderr, "make_colour_folder: %s does not measure patch %d\n", fograPath.c_str(),
                   n);
      return false;
    }
    // Patches count from 1 and samples from 0; the written sample id keeps the patch number.
    const int s = n - 1;
    set.SetSampleId(s, std::to_string(n));
    const float values[kFields] = {
        float(p.cyan),           float(p.magenta),        float(p.yellow),        float(p.black),
        float(found->second[0]), float(found->second[1]), float(found->second[2])};
    for (int f = 0; f < kFields; ++f) set.SetValue(s, f, values[f]);
  }
  return set.Write(it8Path);
}

}  // namespace colour_folder
