// The input profile computation: features, the determinant, the row fit and its fill-in, the
// row choice, the grid bytes and the tags, on hand-made patch sets whose model is known.

#include "create/InputProfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "icc/IccProfile.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"

namespace {

using create::CCreateInputProf;
constexpr int kN = CCreateInputProf::kFeatures;

// A model that is linear in the features: XYZ = features . coefficients, the same for every
// row unless scaled. A grey of 255 gives the D50 white; pure red 255 gives Y 25.5 and X 127.5;
// pure green 255 gives X 0.
constexpr std::array<std::array<double, kN>, 3> kModel = {{
    {0.5, 0.0, 0.05, 96.42 / 255, 0.1, 0.2, 0.25},
    {0.1, 0.2, 0.05, 100.0 / 255, 0.15, 0.1, 0.3},
    {0.05, 0.2 * 0.8249, 0.6, 82.49 / 255, 0.3, 0.3, 0.05},
}};

void FeaturesOf(const std::uint8_t (&rgb)[3], double (&f)[kN]) {
  const double r = rgb[0], g = rgb[1], b = rgb[2];
  f[0] = std::max(r - std::max(g, b), 0.0);
  f[1] = std::max(g - std::max(r, b), 0.0);
  f[2] = std::max(b - std::max(r, g), 0.0);
  f[3] = std::min({r, g, b});
  f[4] = std::max(std::min(g, b) - r, 0.0);
  f[5] = std::max(std::min(r, b) - g, 0.0);
  f[6] = std::max(std::min(r, g) - b, 0.0);
}

// Row r: a grey of v = 220 - 17 r in column 15 and one patch of each order of red, green and
// blue in columns 12 to 18, with reference XYZ from the model scaled by scale(r).
void FillRows(CCreateInputProf& creation, double (*scale)(int)) {
  for (int r = 0; r < CCreateInputProf::kRows; ++r) {
    const int v = 220 - 17 * r;
    const int rows[7][3] = {{v + 30, v + 10, v}, {v + 5, v + 25, v}, {v, v + 20, v + 15},
                            {v, v, v},           {v, v + 8, v + 28}, {v + 12, v, v + 26},
                            {v + 24, v, v + 6}};
    for (int k = 0; k < 7; ++k) {
      std::uint8_t(&rgb)[3] = creation.chromaticRgb[r][12 + k];
      for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(rows[k][c]);
      double f[kN];
      FeaturesOf(rgb, f);
      for (int channel = 0; channel < 3; ++channel) {
        double sum = 0;
        for (int j = 0; j < kN; ++j) sum += f[j] * kModel[channel][j];
        creation.chromaticXyz[r][12 + k][channel] = static_cast<float>(sum * scale(r));
      }
    }
  }
}

double Unscaled(int) {
  return 1.0;
}
double RowScaled(int row) {
  return 1.0 + 0.1 * row;
}

// Makes a row singular: its yellow patch becomes a second red one.
void Spoil(CCreateInputProf& creation, int row) {
  std::memcpy(creation.chromaticRgb[row][13], creation.chromaticRgb[row][12], 3);
}

TEST(InputProfileTest, FeaturesSplitAColourIntoItsDarkestChannelAndItsExcesses) {
  struct Case {
    float rgb[3];
    float features[kN];
  };
  const Case cases[] = {
      {{200, 120, 80}, {80, 0, 0, 80, 0, 0, 40}},  // red over green over blue
      {{80, 200, 120}, {0, 80, 0, 80, 40, 0, 0}},  // green over blue over red
      {{120, 80, 200}, {0, 0, 80, 80, 0, 40, 0}},  // blue over red over green
      {{128, 128, 128}, {0, 0, 0, 128, 0, 0, 0}},  // a grey has only f3
      {{0, 255, 255}, {0, 0, 0, 0, 255, 0, 0}},    // cyan
  };
  for (const Case& c : cases) {
    float f[kN];
    CCreateInputProf::Features(c.rgb[0], c.rgb[1], c.rgb[2], f);
    for (int j = 0; j < kN; ++j) EXPECT_EQ(f[j], c.features[j]) << c.rgb[0] << " f" << j;
  }
}

TEST(InputProfileTest, DeterminantPivotsOnTheGreatestValueNotTheGreatestMagnitude) {
  auto identity = [](double(&m)[kN][kN]) {
    for (int i = 0; i < kN; ++i) {
      for (int j = 0; j < kN; ++j) m[i][j] = i == j ? 1.0 : 0.0;
    }
  };
  double m[kN][kN];
  identity(m);
  m[0][0] = 2;
  m[3][3] = 5;
  EXPECT_EQ(CCreateInputProf::Determinant(m), 10.0);

  // [[1, 2], [3, 4]] in the corner: one exchange, det -2.
  identity(m);
  m[0][0] = 1, m[0][1] = 2, m[1][0] = 3, m[1][1] = 4;
  EXPECT_NEAR(CCreateInputProf::Determinant(m), -2.0, 1e-12);

  // [[0, 1], [-1, 0]] in the corner has det 1, but the greatest value of the first column is
  // the zero on the diagonal, which counts as no solution.
  identity(m);
  m[0][0] = 0, m[0][1] = 1, m[1][0] = -1, m[1][1] = 0;
  EXPECT_EQ(CCreateInputProf::Determinant(m), 0.0);
}

TEST(InputProfileTest, EachRowReproducesItsSevenReferencePatches) {
  CCreateInputProf creation;
  FillRows(creation, RowScaled);
  ASSERT_TRUE(creation.Fit());
  for (int r = 0; r < CCreateInputProf::kRows; ++r) {
    EXPECT_EQ(creation.rowKeys[r], static_cast<float>(220 - 17 * r));
    for (int channel = 0; channel < 3; ++channel) {
      for (int j = 0; j < kN; ++j) {
        EXPECT_NEAR(creation.coefficients[r][channel][j], kModel[channel][j] * RowScaled(r), 2e-5)
            << "row " << r << " channel " << channel << " f" << j;
      }
    }
  }
}

TEST(InputProfileTest, RowsWithoutASolutionTakeTheNearestSolvedRowAbove) {
  CCreateInputProf creation;
  FillRows(creation, RowScaled);
  for (int row : {0, 1, 6, 11}) Spoil(creation, row);
  ASSERT_TRUE(creation.Fit());
  // row -> the row whose coefficients it has
  const int sources[CCreateInputProf::kRows] = {2, 2, 2, 3, 4, 5, 5, 7, 8, 9, 10, 10};
  for (int r = 0; r < CCreateInputProf::kRows; ++r) {
    EXPECT_NEAR(creation.coefficients[r][1][3], kModel[1][3] * RowScaled(sources[r]), 2e-5) << r;
    EXPECT_NEAR(creation.coefficients[r][0][0], kModel[0][0] * RowScaled(sources[r]), 2e-5) << r;
  }
}

TEST(InputProfileTest, NoSolvableRowFailsWith2194AndBuildsNoGrid) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scope(frontEnd);
  CCreateInputProf creation;
  FillRows(creation, Unscaled);
  for (int row = 0; row < CCreateInputProf::kRows; ++row) Spoil(creation, row);
  EXPECT_FALSE(creation.BuildGrid());
  EXPECT_FALSE(creation.forwardGrid);
  ASSERT_EQ(frontEnd.messages.size(), 1u);
  EXPECT_EQ(frontEnd.messages[0].id, 2194);
  EXPECT_EQ(frontEnd.messages[0].text, "Creating input device ICC Profile error.");
}

TEST(InputProfileTest, RowChoiceTakesTheFirstKeyNotAboveF3UnlessTheRowBeforeIsWithin5) {
  CCreateInputProf creation;
  const float keys[CCreateInputProf::kRows] = {200, 180, 175, 150, 130, 110,
                                               90,  70,  50,  30,  12,  10};
  std::copy_n(keys, CCreateInputProf::kRows, creation.rowKeys);
  struct Case {
    float f3;
    int row;
  };
  const Case cases[] = {
      {255, 0}, {200, 0}, {199, 0},  // at or above the first key
      {190, 1},                      // 180 <= 190, 200 - 190 is not below 5
      {178, 1},                      // 175 <= 178 but 180 - 178 < 5
      {176, 1}, {175, 2},            // 180 - 175 is not below 5
      {174, 2},                      // row 3 found, but 175 - 174 < 5
      {146, 3}, {144, 4}, {9, 10},   // below every key: row 11, but 12 - 9 < 5 gives row 10
      {4, 11},                       // and here 12 - 4 is not below 5
  };
  for (const Case& c : cases) EXPECT_EQ(creation.ChooseRow(c.f3), c.row) << c.f3;
}

TEST(InputProfileTest, AGreyIsItsDarkestChannelTimesTheRowsGreyCoefficients) {
  CCreateInputProf creation;
  FillRows(creation, Unscaled);
  ASSERT_TRUE(creation.BuildGrid());
  // 204 / 255 of the D50 white: X/Xw = Y/Yw = Z/Zw = 0.8, L = 116 x 0.8^(1/3) - 16.
  float lab[3];
  creation.Evaluate(204, 204, 204, lab);
  EXPECT_NEAR(lab[0], 91.68486, 1e-3);
  EXPECT_NEAR(lab[1], 0.0, 1e-3);
  EXPECT_NEAR(lab[2], 0.0, 1e-3);
}

TEST(InputProfileTest, GridNodesAreTakenAt4iUpTo255AndTruncatedIntoLabBytes) {
  CCreateInputProf creation;
  FillRows(creation, Unscaled);
  ASSERT_TRUE(creation.BuildGrid());
  ASSERT_EQ(creation.forwardGrid.Size(), 823875u);
  EXPECT_EQ(creation.reverseGrid, &creation.forwardGrid);
  const auto* grid = static_cast<const std::uint8_t*>(creation.forwardGrid.Lock());
  auto node = [grid](int i, int j, int k) { return grid + ((i * 65 + j) * 65 + k) * 3; };
  // Red 255 (index 64; at 256 L would be 57.655, byte 147): Y 25.5, L 57.5594 -> 146;
  // X 127.5 gives a 231.7, limited to 127 -> 255; Z 12.75 gives b 19.49 -> 147.
  EXPECT_EQ(node(64, 0, 0)[0], 146);
  EXPECT_EQ(node(64, 0, 0)[1], 255);
  EXPECT_EQ(node(64, 0, 0)[2], 147);
  // Green 255: X 0 gives a -330.5, limited to -128 -> 0; Y 51, L 76.679 -> 195.
  EXPECT_EQ(node(0, 64, 0)[0], 195);
  EXPECT_EQ(node(0, 64, 0)[1], 0);
  // The white: L 100 times the double 2.55 lies just below 255 -> 254.
  EXPECT_EQ(node(64, 64, 64)[0], 254);
  // Grey 252 (index 63): L 99.5433 -> 253.
  EXPECT_EQ(node(63, 63, 63)[0], 253);
  // Black: L 0, a 0, b 0.
  EXPECT_EQ(node(0, 0, 0)[0], 0);
  EXPECT_EQ(node(0, 0, 0)[1], 128);
  EXPECT_EQ(node(0, 0, 0)[2], 128);
  creation.forwardGrid.Unlock();
  for (int e : {0, 1, 128, 255}) {
    EXPECT_EQ(creation.forwardInputCurves[2][e], e);
    EXPECT_EQ(creation.reverseOutputCurves[0][e], e);
  }
  EXPECT_EQ(creation.forwardMatrix[0], 1.0f);
  EXPECT_EQ(creation.forwardMatrix[1], 0.0f);
  EXPECT_EQ(creation.reverseMatrix[8], 1.0f);
}

TEST(InputProfileTest, GridAdvancesTheProgressOncePerLineAndFailsQuietlyWithoutMemory) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scope(frontEnd);
  CCreateInputProf creation;
  FillRows(creation, Unscaled);
  ASSERT_TRUE(creation.BuildGrid());
  ASSERT_FALSE(frontEnd.progress.empty());
  EXPECT_EQ(frontEnd.progress.front().text, "Creating ICC Profile. Please waiting...");
  EXPECT_EQ(frontEnd.progress.front().maximum, 4225);
  EXPECT_EQ(frontEnd.progress.front().step, 10);
  EXPECT_EQ(frontEnd.progress.back().position, 4225);
  EXPECT_LE(frontEnd.progress.size(), 4227u);
  EXPECT_EQ(frontEnd.progressClosed, 1);

  CCreateInputProf starved;
  FillRows(starved, Unscaled);
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_FALSE(starved.BuildGrid());
  platform::MemoryFaults::Reset();
  EXPECT_FALSE(starved.forwardGrid);
  EXPECT_TRUE(frontEnd.messages.empty());
}

class InputTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillRows(creation_, Unscaled);
    ASSERT_TRUE(creation_.BuildGrid());
    const float white[3] = {90.5f, 92.44f, 75.0f}, black[3] = {1.2f, 1.25f, 1.0f};
    std::copy_n(white, 3, creation_.mediaWhite);
    std::copy_n(black, 3, creation_.mediaBlack);
    profile_.InitHeader(create::kInputDevice);
  }
  void TearDown() override { platform::MemoryFaults::Reset(); }

  CCreateInputProf creation_;
  icc::IccProfile profile_;
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scope_{frontEnd_};
};

TEST_F(InputTagsTest, TagsHoldTheTextsThePointsAndOneGridForBothTables) {
  ASSERT_TRUE(creation_.AddTags(profile_));
  EXPECT_TRUE(frontEnd_.messages.empty());
  char text[100];
  std::uint32_t length = 0;
  ASSERT_EQ(profile_.GetDescriptionLength(icc::MakeSignature("desc"), length), icc::kOk);
  ASSERT_EQ(profile_.GetDescription(icc::MakeSignature("desc"), length, text), icc::kOk);
  EXPECT_STREQ(text, "Tintara input device profile");
  ASSERT_EQ(profile_.GetText(icc::MakeSignature("cprt"), text, sizeof text), icc::kOk);
  EXPECT_STREQ(text, "Copyright (c) Tintara. Input device profile created by Tintara.");

  float x, y, z;
  profile_.GetHeaderIlluminant(x, y, z);
  EXPECT_NEAR(x, 0.9642, 1e-4);
  EXPECT_NEAR(y, 1.0, 1e-4);
  EXPECT_NEAR(z, 0.8249, 1e-4);
  ASSERT_EQ(profile_.GetXyz(icc::MakeSignature("wtpt"), x, y, z), icc::kOk);
  EXPECT_NEAR(x, 0.905, 1e-4);
  EXPECT_NEAR(y, 0.9244, 1e-4);
  EXPECT_NEAR(z, 0.75, 1e-4);
  ASSERT_EQ(profile_.GetXyz(icc::MakeSignature("bkpt"), x, y, z), icc::kOk);
  EXPECT_NEAR(y, 0.0125, 1e-4);

  const auto* grid = static_cast<const std::uint8_t*>(creation_.forwardGrid.Lock());
  for (const char* name : {"A2B0", "B2A0"}) {
    icc::Lut8Counts counts{};
    ASSERT_EQ(profile_.GetLutCounts(icc::MakeSignature(name), counts), icc::kOk);
    EXPECT_EQ(counts.inputChannels, 3u);
    EXPECT_EQ(counts.outputChannels, 3u);
    EXPECT_EQ(counts.gridPoints, 65u);
    std::vector<std::uint8_t> clut(823875);
    ASSERT_EQ(profile_.GetLutClut(icc::MakeSignature(name), counts, clut.data()), icc::kOk);
    EXPECT_EQ(std::memcmp(clut.data(), grid, clut.size()), 0) << name;
    std::uint8_t curve[256];
    ASSERT_EQ(profile_.GetLutInputTable(icc::MakeSignature(name), counts, 1, curve), icc::kOk);
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[200], 200);
    float matrix[9];
    ASSERT_EQ(profile_.GetLutMatrix(icc::MakeSignature(name), matrix), icc::kOk);
    EXPECT_EQ(matrix[4], 1.0f);
    EXPECT_EQ(matrix[3], 0.0f);
  }
  creation_.forwardGrid.Unlock();
}

TEST_F(InputTagsTest, AFailingTagShows2194ButAFailingNoticeIsNotReported) {
  // The tag builders allocate one block each: desc, wtpt, bkpt, A2B0, B2A0, cprt.
  for (int failing = 1; failing <= 5; ++failing) {
    icc::IccProfile profile;
    profile.InitHeader(create::kInputDevice);
    frontEnd_.messages.clear();
    platform::MemoryFaults::FailAllocation(failing);
    EXPECT_FALSE(creation_.AddTags(profile)) << failing;
    platform::MemoryFaults::Reset();
    ASSERT_EQ(frontEnd_.messages.size(), 1u) << failing;
    EXPECT_EQ(frontEnd_.messages[0].id, 2194);
  }
  frontEnd_.messages.clear();
  platform::MemoryFaults::FailAllocation(6);
  EXPECT_TRUE(creation_.AddTags(profile_));
  platform::MemoryFaults::Reset();
  EXPECT_TRUE(frontEnd_.messages.empty());
  EXPECT_TRUE(profile_.HasTag(icc::MakeSignature("B2A0")));
  EXPECT_FALSE(profile_.HasTag(icc::MakeSignature("cprt")));
}

}  // namespace
