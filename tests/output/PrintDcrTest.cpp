// The printer model on made-up measurements: the sample table's arrangement, the reader's
// failures, the black rows and fractions of the forward model, the Newton search and the
// gamut test's limits.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "output/PrintDCR.h"

namespace output_test {
namespace {

using output::CmykColor;
using output::CPrintDCR;
using output::LabColor;
using output::XyzColor;

// The IT8.7/3 sample number (1-based) of every entry of the sample table.
std::vector<int> ExpectedSampleNumbers() {
  std::vector<int> numbers = {26, 1, 2, 4, 3, 5, 6, 7, 25, 18, 19, 21, 20, 22, 23, 24};
  const int starts[4] = {1, 2, 4, 25};
  const int runs[4] = {27, 40, 53, 66};
  for (int j = 0; j < 4; ++j) {
    numbers.push_back(starts[j]);
    for (int i = 0; i < 13; ++i) numbers.push_back(runs[j] + i);
    numbers.push_back(26);
  }
  for (int s = 183; s <= 928; ++s) numbers.push_back(s);
  for (int s : {25, 19, 18, 21, 20, 23, 22, 24}) numbers.push_back(s);
  return numbers;
}

// Fields in an order of their own: the XYZ fields are found by name.
const std::vector<std::string> kFields = {"CMYK_C", "XYZ_Z", "XYZ_X", "XYZ_Y"};

// Sample s (0-based) measures X = s + 1.25, Y = s + 1.5, Z = s + 1.75.
float NumberedValue(int s, int f) {
  const float offsets[4] = {0.0f, 1.75f, 1.25f, 1.5f};
  return f == 0 ? 0.0f : static_cast<float>(s) + offsets[f];
}

class PrintDcrTest : public OutputTest {
 protected:
  std::string NumberedFile() const {
    const std::string path = PathOf("numbered.it8");
    WriteSet(path, "IT8.7/3", 928, kFields, NumberedValue);
    return path;
  }
};

TEST_F(PrintDcrTest, LoadMeasurementsArrangesTheSamples) {
  CPrintDCR printer;
  ASSERT_EQ(printer.LoadMeasurements(NumberedFile()), 1);
  EXPECT_TRUE(frontEnd_.messages.empty());
  EXPECT_EQ(printer.whitePoint.x, 96.43f);
  EXPECT_EQ(printer.whitePoint.y, 100.0f);
  EXPECT_EQ(printer.whitePoint.z, 82.51f);
  const std::vector<int> numbers = ExpectedSampleNumbers();
  ASSERT_EQ(numbers.size(), 830u);
  ASSERT_NE(printer.samples, nullptr);
  for (int e = 0; e < 830; ++e) {
    const float s = static_cast<float>(numbers[e] - 1);
    EXPECT_EQ(printer.samples[e].x, s + 1.25f) << "entry " << e;
    EXPECT_EQ(printer.samples[e].y, s + 1.5f) << "entry " << e;
    EXPECT_EQ(printer.samples[e].z, s + 1.75f) << "entry " << e;
  }
  printer.PrepareSamples();
  EXPECT_FLOAT_EQ(printer.samples[0].x, static_cast<float>(std::pow(26.25, 1 / 2.7)));
  EXPECT_FLOAT_EQ(printer.samples[0].y, static_cast<float>(std::pow(26.5, 1 / 2.65)));
  EXPECT_FLOAT_EQ(printer.samples[829].z, static_cast<float>(std::pow(24.75, 1 / 2.5)));
}

TEST_F(PrintDcrTest, UnusableFilesFailWithTheReadersMessagesAndCreateNothing) {
  struct Case {
    const char* name;
    std::string type;
    int sets;
    std::vector<std::string> fields;
    std::vector<int> messages;
  };
  const std::vector<Case> cases = {
      {"another type", "IT8.7/2", 928, kFields, {2187}},
      {"927 sets", "IT8.7/3", 927, kFields, {}},
      {"929 sets", "IT8.7/3", 929, kFields, {}},
      {"no XYZ_Y", "IT8.7/3", 928, {"CMYK_C", "XYZ_Z", "XYZ_X", "LAB_L"}, {}},
      {"two fields", "IT8.7/3", 928, {"XYZ_X", "XYZ_Y"}, {}},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf("bad.it8");
    WriteSet(path, c.type, c.sets, c.fields, NumberedValue);
    frontEnd_.messages.clear();
    CPrintDCR printer;
    EXPECT_EQ(printer.LoadMeasurements(path), 0) << c.name;
    EXPECT_EQ(printer.samples, nullptr) << c.name;
    EXPECT_EQ(printer.whitePoint.x, 100.0f) << c.name;
    std::vector<int> ids;
    for (const platform::Message& m : frontEnd_.messages) ids.push_back(m.id);
    EXPECT_EQ(ids, c.messages) << c.name;
  }
  CPrintDCR printer;
  EXPECT_EQ(printer.LoadMeasurements(PathOf("missing.it8")), 0);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2184);
  EXPECT_EQ(printer.samples, nullptr);
}

TEST_F(PrintDcrTest, EveryLackOfMemoryLeavesNoTable) {
  const std::string path = NumberedFile();
  bool sampleTableFailed = false;
  for (int n = 1;; ++n) {
    frontEnd_.messages.clear();
    platform::MemoryFaults::FailAllocation(n);
    CPrintDCR printer;
    const int result = printer.LoadMeasurements(path);
    platform::MemoryFaults::Reset();
    if (result == 1) {
      EXPECT_TRUE(frontEnd_.messages.empty());
      break;
    }
    EXPECT_EQ(printer.samples, nullptr);
    ASSERT_EQ(frontEnd_.messages.size(), 1u) << "allocation " << n;
    if (frontEnd_.messages[0].id == 2212) {
      sampleTableFailed = true;
      EXPECT_EQ(frontEnd_.messages[0].text, "No enough memory£¡");
      EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kExclamation);
    } else {
      EXPECT_EQ(frontEnd_.messages[0].id, 2152);  // the reader's own
    }
    ASSERT_LT(n, 20);
  }
  EXPECT_TRUE(sampleTableFailed);
}

// A model whose gamma-compressed Y is 1000 + entry number, so that the Lab result tells which
// entries the forward model weighed and how.
class ForwardModelTest : public PrintDcrTest {
 protected:
  void SetUp() override {
    PrintDcrTest::SetUp();
    ASSERT_EQ(printer_.LoadMeasurements(NumberedFile()), 1);
    for (int e = 0; e < 830; ++e) printer_.samples[e] = {1.0f, 1000.0f + e, 1.0f};
  }

  // The weighted entry number: Y' = (Y)^(1 / 2.65) from L* above the linear segment.
  double WeightedEntry(const CmykColor& device) const {
    LabColor lab;
    EXPECT_EQ(printer_.CmykToLab(device, lab), 1);
    const double fy = (lab.l + 16.0) / 116.0;
    return std::pow(fy * fy * fy * 100.0, 1 / 2.65) - 1000.0;
  }

  CPrintDCR printer_;
};

TEST_F(ForwardModelTest, BlackRowsAndChannelIntervals) {
  struct Case {
    const char* name;
    CmykColor device;  // 0..255
    double entry;      // worked out from the block rule: first + iY n^2 + iC n + iM
  };
  const Case cases[] = {
      {"no ink: row 0, black fraction 0", {0, 0, 0, 0}, 76},
      {"K 255: row 5 with black fraction 1", {0, 0, 0, 255}, 822},
      {"all 255: last corner of row 5", {255, 255, 255, 255}, 829},
      {"C 255: last interval with fraction 1", {255, 0, 0, 0}, 76 + 5 * 6},
      {"M 255", {0, 255, 0, 0}, 76 + 5},
      {"Y 255", {0, 0, 255, 0}, 76 + 5 * 36},
      // Row 3 interval 0-20 % at 0.75, row 2 indices 0 and 1; black fraction 0.5.
      {"C 15 % K 50 %",
       {38.25f, 0, 0, 127.5f},
       0.5 * (0.25 * 508 + 0.75 * 513) + 0.5 * (0.25 * 633 + 0.75 * 638)},
      // Row 1 interval 40-70 % at 1/3 (entries 94 and 100 of row 0).
      {"C 50 % K 0", {127.5f, 0, 0, 0}, 94 * 2.0 / 3 + 100 / 3.0},
      // Row 5 interval 0-100 % at 0.5.
      {"C 50 % K 255", {127.5f, 0, 0, 255}, 823},
      // Row 5 level 100 is index 3 of row 4 (entry 758 + 3 * 4).
      {"C 255 K 90 %", {255, 0, 0, 229.5f}, 0.5 * 770 + 0.5 * 824},
      // Row 2 level 20 is index 2 of row 1 (entry 292 + 2 * 6) and index 1 of row 2 (508 + 5).
      {"C 20 % K 30 %", {51, 0, 0, 76.5f}, 0.5 * 304 + 0.5 * 513},
      // K 80 %: rows 4 and 5 at black fraction 0. The intervals come from row 5 (0-100 %),
      // so row 4 is weighed at its indices 0 and 3 only: M at 0.7, Y at 0.4.
      {"M 70 % Y 40 % K 80 %", {0, 178.5f, 102, 204}, 758 + 0.4 * 3 * 16 + 0.7 * 3},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(WeightedEntry(c.device), c.entry, 0.02) << c.name;
  }
}

TEST(SolveCell, FindsTheFractionsOfALinearCell) {
  // X follows C, Y follows M, Z follows Y: the target's fractions can be read off.
  XyzColor corners[16];
  for (int n = 0; n < 16; ++n) {
    corners[n] = {1.0f + (n & 1), 2.0f + ((n >> 1) & 1), 3.0f + ((n >> 2) & 1)};
  }
  struct Case {
    XyzColor target;
    float c, m, y;
  };
  const Case cases[] = {
      {{1.3f, 2.6f, 3.2f}, 0.3f, 0.6f, 0.2f},
      {{1.5f, 2.5f, 0.0f}, 0.5f, 0.5f, -3.0f},  // outside the cell
      {{2.0f, 2.0f, 4.5f}, 1.0f, 0.0f, 1.5f},
  };
  for (const Case& c : cases) {
    float fractions[4] = {9, 9, 9, 0.25f};
    EXPECT_TRUE(CPrintDCR::SolveCell(c.target, fractions, corners));
    EXPECT_NEAR(fractions[0], c.c, 1e-5);
    EXPECT_NEAR(fractions[1], c.m, 1e-5);
    EXPECT_NEAR(fractions[2], c.y, 1e-5);
    EXPECT_EQ(fractions[3], 0.25f);
  }
}

TEST(SolveCell, AnUnconvergedSearchKeepsTheBestFractions) {
  XyzColor flat[16];
  for (XyzColor& corner : flat) corner = {2, 2, 2};
  // No direction helps: the start (0.5) is the best found.
  float fractions[4] = {9, 9, 9, 0};
  EXPECT_FALSE(CPrintDCR::SolveCell({3, 3, 3}, fractions, flat));
  EXPECT_EQ(fractions[0], 0.5f);
  EXPECT_EQ(fractions[1], 0.5f);
  EXPECT_EQ(fractions[2], 0.5f);
  // A target without a value improves on nothing: the fractions stay as they came in.
  float kept[4] = {7, 8, 9, 0};
  EXPECT_FALSE(CPrintDCR::SolveCell({std::nanf(""), 1, 1}, kept, flat));
  EXPECT_EQ(kept[0], 7.0f);
  EXPECT_EQ(kept[1], 8.0f);
  EXPECT_EQ(kept[2], 9.0f);
}

TEST_F(PrintDcrTest, CheckGamutLightnessLimits) {
  CPrintDCR printer;
  ASSERT_EQ(printer.LoadMeasurements(NumberedFile()), 1);
  printer.PrepareSamples();
  printer.gamutInfo = std::make_unique<output::GamutInfo>();
  printer.gamutInfo->minLightness = 20.0f;
  printer.gamutInfo->maxLightness = 90.0f;
  EXPECT_EQ(printer.CheckGamut({90.01f, 0, 0}), CPrintDCR::kTooLight);
  EXPECT_EQ(printer.CheckGamut({100.0f, 0, 0}), CPrintDCR::kTooLight);
  EXPECT_EQ(printer.CheckGamut({19.99f, 0, 0}), CPrintDCR::kTooDark);
  EXPECT_EQ(printer.CheckGamut({0.0f, 0, 0}), CPrintDCR::kTooDark);
  // Within the range a negative Z (fz = 0.31 - 0.635 below the linear segment) is unprintable.
  EXPECT_EQ(printer.CheckGamut({20.0f, 0, 127}), CPrintDCR::kOutOfGamut);
}

}  // namespace
}  // namespace output_test
