// Real measurements through the writer and the reader: the 928 IT8.7/3 chart patches taken from
// Debian's FOGRA characterisation data (CGATS text, read by the tests' small parser),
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
#include "support/FograData.h"

namespace measure_test {
namespace {

using measure::MeasurementSet;
using test_support::Cgats;
using test_support::Cmyk;
using test_support::ReadCgats;

struct Patch {
  std::string name;
  Cmyk cmyk;
};

// The 928 patches in chart order with their names.
std::vector<Patch> ChartPatches() {
  const std::vector<Cmyk> inks = test_support::ChartPatches();
  const std::vector<std::string> names = test_support::ChartPatchNames();
  std::vector<Patch> patches;
  for (std::size_t p = 0; p < inks.size() && p < names.size(); ++p) {
    patches.push_back({names[p], inks[p]});
  }
  return patches;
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
  ASSERT_EQ(cgats.fields.size(), 11u);  // SAMPLE_ID and 10 values
  ASSERT_EQ(cgats.fields[1], "CMYK_C");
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
  for (int f = 0; f < 10; ++f) set.SetFieldName(f, cgats.fields[f + 1]);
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
          << patches[s].name << " " << cgats.fields[f + 1] << " " << token;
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
