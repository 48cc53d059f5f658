// The chart's patches picked by their ink values out of CGATS files written here: rows in any
// order, extra rows, Lab instead of XYZ, and the files that cannot give all 928 patches.

#include "image/ChartPatchFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "image/SamplePatches.h"
#include "measure/MeasurementSet.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

using test_support::ReadText;
using test_support::WriteText;

class ChartPatchFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-chart-patches");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    image::GeneratePatches(patches_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // A CGATS file of every chart patch but `skipped`, last patch first, each measured as
  // X = C, Y = M + 0.5, Z = Y + K / 1000 (the chart repeats some ink combinations), followed
  // by `extra` rows.
  std::string XyzFile(int skipped = 0, const std::string& extra = "") {
    std::string text =
        "CGATS.17\nNUMBER_OF_FIELDS 8\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y\n"
        "CMYK_K XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    for (int n = image::kPatchCount; n >= 1; --n) {
      if (n == skipped) continue;
      const image::SamplePatch& p = patches_[n];
      char row[128];
      std::snprintf(row, sizeof row, "%d %d.00 %d %d %d %d %g %g\n", n, p.cyan, p.magenta,
                    p.yellow, p.black, p.cyan, p.magenta + 0.5, p.yellow + p.black / 1000.0);
      text += row;
    }
    return Write("xyz.ti3", text + extra + "END_DATA\n");
  }

  std::string Write(const std::string& name, const std::string& text) {
    WriteText(root_ + "/" + name, text);
    return root_ + "/" + name;
  }

  std::string root_;
  image::SamplePatches patches_;
};

TEST_F(ChartPatchFileTest, PicksThePatchesInChartOrderWhateverTheRowOrder) {
  // A duplicate of patch 1 after it and a row that is no chart patch change nothing.
  const image::SamplePatch& first = patches_[1];
  const std::string extra = "2000 " + std::to_string(first.cyan) + " " +
                            std::to_string(first.magenta) + " " + std::to_string(first.yellow) +
                            " " + std::to_string(first.black) + " 9 9 9\n2001 3 3 3 3 7 7 7\n";
  const image::ChartMeasurements chart = image::ReadChartMeasurements(XyzFile(0, extra));
  ASSERT_EQ(chart.problem, "");
  ASSERT_EQ(chart.patches.size(), 928u);
  for (int n = 1; n <= image::kPatchCount; ++n) {
    const image::SamplePatch& p = patches_[n];
    ASSERT_FLOAT_EQ(chart.patches[n - 1].x, p.cyan) << n;
    ASSERT_FLOAT_EQ(chart.patches[n - 1].y, p.magenta + 0.5f) << n;
    ASSERT_FLOAT_EQ(chart.patches[n - 1].z, static_cast<float>(p.yellow + p.black / 1000.0)) << n;
  }

  // Written as the IT8.7/3 file the printer model reads: samples 1 to 928 with their inks.
  const std::string it8 = root_ + "/chart.it8";
  ASSERT_TRUE(image::WriteChartPatchFile(chart.patches, "Test", it8));
  measure::MeasurementSet set;
  set.SetType("IT8.7/3");
  ASSERT_TRUE(set.Read("IT8.7/3", it8));
  ASSERT_EQ(set.GetSetCount(), 928);
  const int k = set.FindField("CMYK_K") - 1, x = set.FindField("XYZ_X") - 1;
  EXPECT_FLOAT_EQ(set.GetValue(927, k), patches_[928].black);
  EXPECT_FLOAT_EQ(set.GetValue(927, x), patches_[928].cyan);

  // And as the measured file of the check and the merge.
  const std::string measured = root_ + "/measured.txt";
  ASSERT_TRUE(image::WriteMeasuredFile(chart.patches, measured));
  const auto readings = image::ReadMeasuredFile(measured);
  ASSERT_TRUE(readings);
  EXPECT_EQ((*readings)[927].number, 928);
  EXPECT_FLOAT_EQ((*readings)[927].xyz.y, patches_[928].magenta + 0.5f);
}

TEST_F(ChartPatchFileTest, ConvertsLabWithTheD50White) {
  std::string text =
      "IT8.7/3\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\n"
      "END_DATA_FORMAT\nBEGIN_DATA\n";
  for (int n = 1; n <= image::kPatchCount; ++n) {
    const image::SamplePatch& p = patches_[n];
    // Patch 1 is paper white, patch 2 a mid grey: L 50 gives Y = (66 / 116)^3 = 18.4187 %.
    const char* lab = n == 1 ? "100 0 0" : n == 2 ? "50 0 0" : "0 0 0";
    text += std::to_string(n) + " " + std::to_string(p.cyan) + " " + std::to_string(p.magenta) +
            " " + std::to_string(p.yellow) + " " + std::to_string(p.black) + " " + lab + "\n";
  }
  const image::ChartMeasurements chart =
      image::ReadChartMeasurements(Write("lab.txt", text + "END_DATA\n"));
  ASSERT_EQ(chart.problem, "");
  EXPECT_NEAR(chart.patches[0].x, 96.42f, 1e-3);
  EXPECT_NEAR(chart.patches[0].y, 100.0f, 1e-3);
  EXPECT_NEAR(chart.patches[0].z, 82.49f, 1e-3);
  EXPECT_NEAR(chart.patches[1].x, 17.7595f, 1e-3);
  EXPECT_NEAR(chart.patches[1].y, 18.4187f, 1e-3);
  EXPECT_NEAR(chart.patches[1].z, 15.1936f, 1e-3);
  EXPECT_NEAR(chart.patches[2].y, 0.0f, 1e-6);
}

TEST_F(ChartPatchFileTest, NamesWhatIsMissing) {
  // Patch 927's ink combination is measured nowhere else on the chart.
  const image::SamplePatch& p = patches_[927];
  for (int n = 1; n < 927; ++n) {
    const image::SamplePatch& q = patches_[n];
    ASSERT_FALSE(q.cyan == p.cyan && q.magenta == p.magenta && q.yellow == p.yellow &&
                 q.black == p.black);
  }
  const std::string missingPatch = "does not measure 1 of the 928 chart patches: 927 (C" +
                                   std::to_string(p.cyan) + " M" + std::to_string(p.magenta) +
                                   " Y" + std::to_string(p.yellow) + " K" +
                                   std::to_string(p.black) + ")";
  const struct {
    std::string path;
    std::string problem;  // what the message ends with
  } cases[] = {
      {XyzFile(927), missingPatch},
      {Write("no-k.ti3",
             "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y XYZ_X XYZ_Y XYZ_Z\n"
             "END_DATA_FORMAT\n"),
       "no-k.ti3: line 4: no field CMYK_K"},
      {Write("no-xyz.ti3",
             "CGATS.17\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y\n"
             "END_DATA_FORMAT\n"),
       "no-xyz.ti3: line 4: expected the fields XYZ_X, XYZ_Y, XYZ_Z or LAB_L, LAB_A, LAB_B, "
       "found neither"},
      {Write("short-row.ti3",
             "CGATS.17\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\n"
             "END_DATA_FORMAT\nBEGIN_DATA\n0 0 0 0 1 2\n"),
       "short-row.ti3: line 6: expected 7 values, found 6"},
      {Write("word.ti3",
             "CGATS.17\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\n"
             "END_DATA_FORMAT\nBEGIN_DATA\n0 0 0 0 1 2 x\n"),
       "word.ti3: line 6: XYZ_Z is not a number: \"x\""},
      {Write("text.txt", "just some words\n"),
       "text.txt: not a CGATS or IT8 file: no BEGIN_DATA_FORMAT ... END_DATA_FORMAT"},
      {root_ + "/absent.ti3", "cannot open " + root_ + "/absent.ti3: No such file or directory"},
  };
  for (const auto& c : cases) {
    const image::ChartMeasurements chart = image::ReadChartMeasurements(c.path);
    EXPECT_TRUE(chart.patches.empty()) << c.path;
    ASSERT_GE(chart.problem.size(), c.problem.size()) << chart.problem;
    EXPECT_EQ(chart.problem.substr(chart.problem.size() - c.problem.size()), c.problem);
  }
}

}  // namespace
