// Real measurements through the writer and the reader: the 928 IT8.7/3 chart patches taken from
// Debian's FOGRA characterisation data (CGATS text, read here by a small parser of its own),
// written as IT8.7/3 files, read back, and read by Little CMS as a peer.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "It8TestSupport.h"
#include "measure/MeasurementSet.h"

namespace measure_test {
namespace {

using measure::MeasurementSet;
using Cmyk = std::array<int, 4>;

// The basic ink value data set of the chart, patches 1 to 182, C M Y K in percent.
const Cmyk kBasic[182] = {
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

struct Patch {
  std::string name;
  Cmyk cmyk;
};

// The 928 patches in chart order: the basic set, then for black 0, 20, 40, 60, 80 % each
// yellow, cyan and magenta level (magenta innermost).
std::vector<Patch> ChartPatches() {
  std::vector<Patch> patches;
  for (int n = 0; n < 182; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "0%c%02d", 'A' + n / 13, n % 13 + 1);
    patches.push_back({name, kBasic[n]});
  }
  int page = 1;
  for (int black : {0, 20, 40, 60, 80}) {
    const std::vector<int> levels = black <= 20   ? std::vector<int>{0, 10, 20, 40, 70, 100}
                                    : black <= 60 ? std::vector<int>{0, 20, 40, 70, 100}
                                                  : std::vector<int>{0, 40, 70, 100};
    for (int yellow : levels) {
      for (std::size_t c = 0; c < levels.size(); ++c) {
        for (std::size_t m = 0; m < levels.size(); ++m) {
          const std::string name =
              std::to_string(page) + static_cast<char>('A' + c) + std::to_string(m + 1);
          patches.push_back({name, {levels[c], levels[m], yellow, black}});
        }
      }
      ++page;
    }
  }
  return patches;
}

// A CGATS file as the test needs it: the data field names and the data rows as text tokens.
struct Cgats {
  std::string originator;
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;
};

Cgats ReadCgats(const std::string& path) {
  Cgats cgats;
  std::ifstream in(path);
  bool format = false, data = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) tokens.push_back(token);
    if (tokens.empty()) continue;
    if (tokens[0] == "ORIGINATOR") cgats.originator = line.substr(line.find('"'));
    if (tokens[0] == "BEGIN_DATA_FORMAT") format = true;
    if (tokens[0] == "END_DATA_FORMAT") format = false;
    if (tokens[0] == "BEGIN_DATA") data = true;
    if (tokens[0] == "END_DATA") data = false;
    if (format && tokens[0] == "SAMPLE_ID") cgats.fields.assign(tokens.begin() + 1, tokens.end());
    if (data && tokens[0] != "BEGIN_DATA") cgats.rows.push_back(tokens);
  }
  return cgats;
}

// What Little CMS reports while it reads, for the failure message.
std::string lcmsLog;

void LogLcms(cmsContext, cmsUInt32Number, const char* text) {
  lcmsLog += std::string(text) + "\n";
}

class FograTest : public It8Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(FograTest, ChartPatchesSurviveWritingAndReading) {
  const std::string source = std::string("/usr/share/color/icc/") + GetParam() + ".ti3";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << source << " is not installed";
  const Cgats cgats = ReadCgats(source);
  ASSERT_EQ(cgats.fields.size(), 10u);
  ASSERT_EQ(cgats.fields[0], "CMYK_C");
  std::map<Cmyk, const std::vector<std::string>*> byInk;
  for (const auto& row : cgats.rows) {
    ASSERT_EQ(row.size(), 11u);
    const Cmyk ink{std::atoi(row[1].c_str()), std::atoi(row[2].c_str()), std::atoi(row[3].c_str()),
                   std::atoi(row[4].c_str())};
    byInk.emplace(ink, &row);
  }
  const std::vector<Patch> patches = ChartPatches();
  ASSERT_EQ(patches.size(), 928u);

  MeasurementSet set;
  set.SetType("IT8.7/3");
  set.originator = cgats.originator;
  set.descriptor = std::string("\"") + GetParam() + "\"";
  set.created = set.serial = set.manufacturer = "\"chart patches\"";
  ASSERT_TRUE(set.Allocate(928, 10));
  for (int f = 0; f < 10; ++f) set.SetFieldName(f, cgats.fields[f]);
  std::vector<const std::vector<std::string>*> measured;
  for (int s = 0; s < 928; ++s) {
    const auto found = byInk.find(patches[s].cmyk);
    ASSERT_NE(found, byInk.end()) << patches[s].name;
    measured.push_back(found->second);
    set.SetSampleId(s, patches[s].name);
    for (int f = 0; f < 10; ++f) {
      set.SetValue(s, f, static_cast<float>(std::strtod((*found->second)[f + 1].c_str(), nullptr)));
    }
  }
  const std::string path = PathOf("chart.it8");
  ASSERT_TRUE(set.Write(path));

  // The data have two decimals at most, so "%9.2f" writes the source text of each value and
  // the value read back is the float of that text, exactly.
  MeasurementSet back;
  back.SetType("IT8.7/3");
  ASSERT_TRUE(back.Read("IT8.7/3", path));
  ExpectMessages(frontEnd_, {});
  ASSERT_EQ(back.GetSetCount(), 928);
  ASSERT_EQ(back.GetFieldCount(), 10);
  EXPECT_EQ(back.originator, cgats.originator);
  EXPECT_EQ(back.FindField("XYZ_Y"), 6);
  for (int s = 0; s < 928; ++s) {
    EXPECT_EQ(back.GetSampleId(s), patches[s].name);
    for (int f = 0; f < 10; ++f) {
      const std::string& token = (*measured[s])[f + 1];
      ASSERT_EQ(back.GetValue(s, f), static_cast<float>(std::strtod(token.c_str(), nullptr)))
          << patches[s].name << " " << cgats.fields[f] << " " << token;
    }
  }

  // Little CMS reads the same data and finds the same numbers. It takes an identifier that
  // starts with a digit and goes on with a letter ("0A01") for the start of a longer token, so
  // its copy names the patches by their numbers.
  for (int s = 0; s < 928; ++s) set.SetSampleId(s, std::to_string(s + 1));
  const std::string numbered = PathOf("numbered.it8");
  ASSERT_TRUE(set.Write(numbered));
  lcmsLog.clear();
  cmsSetLogErrorHandler(LogLcms);
  cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, numbered.c_str());
  cmsSetLogErrorHandler(nullptr);
  ASSERT_NE(it8, nullptr) << lcmsLog;
  EXPECT_EQ(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"), 928.0);
  EXPECT_STREQ(cmsIT8GetSheetType(it8), "IT8.7/3");
  for (int s = 0; s < 928; s += 37) {
    EXPECT_STREQ(cmsIT8GetDataRowCol(it8, s, 0), std::to_string(s + 1).c_str());
    for (int f = 0; f < 10; ++f) {
      EXPECT_DOUBLE_EQ(cmsIT8GetDataRowColDbl(it8, s, f + 1),
                       std::strtod((*measured[s])[f + 1].c_str(), nullptr));
    }
  }
  cmsIT8Free(it8);
}

INSTANTIATE_TEST_SUITE_P(Characterisations, FograTest,
                         ::testing::Values("FOGRA39L", "FOGRA28L", "FOGRA29L", "FOGRA30L",
                                           "FOGRA40L"));

}  // namespace
}  // namespace measure_test
