// The printer model on real measurements: the IT8.7/3 patches of Debian's FOGRA39 data. The
// forward model against the measured Lab of the patches, the inverse against the forward
// model, the gamut test on colours that cannot exist, the gamut table with its progress and its
// cache, and all of them bit for bit against a plain transcription of the arithmetic.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LiteralModel.h"
#include "OutputTestSupport.h"
#include "output/Gamut.h"
#include "output/PrintDCR.h"
#include "platform/ProgressWindow.h"
#include "support/ScratchFolder.h"

namespace output_test {
namespace {

using output::CmykColor;
using output::CPrintDCR;
using output::GamutInfo;
using output::LabColor;
using output::LchColor;

double DeltaE(const LabColor& lab, const double (&expected)[3]) {
  return std::hypot(lab.l - expected[0], lab.a - expected[1], lab.b - expected[2]);
}

// CIE XYZ of a Lab colour in double precision (white 96.43, 100, 82.51), with the CIE
// linear segment: negative exactly when the colour needs a negative tristimulus value.
std::array<double, 3> ReferenceXyz(double l, double a, double b) {
  const double fy = (l + 16) / 116;
  const double f[3] = {a / 500 + fy, fy, fy - b / 200};
  const double white[3] = {96.43, 100, 82.51};
  std::array<double, 3> xyz;
  for (int i = 0; i < 3; ++i) {
    xyz[i] = f[i] > 6.0 / 29 ? f[i] * f[i] * f[i] * white[i]
                             : (f[i] - 16.0 / 116) * 3 * (6.0 / 29) * (6.0 / 29) * white[i];
  }
  return xyz;
}

// One printer from the FOGRA39 chart patches, shared by the tests, with its gamut computed
// once (in a folder of its own) and the progress the computation reported.
struct SharedFogra {
  std::map<Cmyk, Measured> byInk;
  std::string folder;
  std::string chart;
  CPrintDCR printer;
  platform::RecordingFrontEnd frontEnd;
  int gamutResult = 0;
};

class FograModelTest : public OutputTest {
 protected:
  static void SetUpTestSuite() {
    shared_ = new SharedFogra;
    shared_->byInk = ReadFogra(kFogra39);
    if (shared_->byInk.empty()) return;
    const std::string pattern = test_support::MakeScratchFolder("tintara-fogra");
    ASSERT_FALSE(pattern.empty());
    shared_->folder = pattern;
    shared_->chart = shared_->folder + "/fogra.it8";
    ASSERT_TRUE(WriteFograChart(shared_->chart, shared_->byInk));
    platform::ScopedFrontEnd scope(shared_->frontEnd);
    CPrintDCR& printer = shared_->printer;
    ASSERT_EQ(printer.LoadMeasurements(shared_->chart), 1);
    printer.gamutInfo = std::make_unique<GamutInfo>();
    LabColor lab;
    printer.XyzToLab(printer.samples[15], lab);
    printer.gamutInfo->minLightness = lab.l;
    printer.XyzToLab(printer.samples[0], lab);
    printer.gamutInfo->maxLightness = lab.l;
    printer.PrepareSamples();
    printer.gamutCache = shared_->folder + "/gamut4.dat";
    platform::ProgressWindow progress("Calculating color gamut...", 0, 36360, 0, 100);
    progress.Create();
    shared_->gamutResult = output::ComputeGamut(printer, progress);
    progress.Destroy();
  }
  static void TearDownTestSuite() {
    if (!shared_->folder.empty()) std::filesystem::remove_all(shared_->folder);
    delete shared_;
  }
  void SetUp() override {
    OutputTest::SetUp();
    if (shared_->byInk.empty()) GTEST_SKIP() << kFogra39 << " is not installed";
  }

  static const CPrintDCR& Printer() { return shared_->printer; }
  static const std::uint8_t* Table() { return shared_->printer.gamutInfo->chroma; }

  static SharedFogra* shared_;
};

SharedFogra* FograModelTest::shared_ = nullptr;

CmykColor DeviceOf(const Cmyk& ink) {
  return {ink[0] * 2.55f, ink[1] * 2.55f, ink[2] * 2.55f, ink[3] * 2.55f};
}

// True when the patch is a node of the forward model: a corner of the cube, or a grid point of
// its black level whose levels the next black row also has (at a row's black level the cells
// come from the row above, which at 20, 60 and 80 % black is coarser).
bool IsNode(const Cmyk& ink, bool gridPatch) {
  const auto all = [&ink](std::initializer_list<int> levels) {
    for (int ch = 0; ch < 3; ++ch) {
      if (std::find(levels.begin(), levels.end(), ink[ch]) == levels.end()) return false;
    }
    return true;
  };
  if (!gridPatch) return all({0, 100}) && (ink[3] == 0 || ink[3] == 100);
  switch (ink[3]) {
    case 0:
      return true;
    case 20:
      return all({0, 20, 40, 70, 100});
    case 40:
      return true;
    case 60:
      return all({0, 40, 70, 100});
    default:
      return all({0, 100});
  }
}

TEST_F(FograModelTest, ForwardModelMeetsTheMeasuredPatches) {
  // At the nodes the model gives the measured XYZ back: its Lab is the one Little CMS finds for
  // the measured XYZ with the model's white (96.43, 100, 82.51). Against the measured Lab
  // (the data's own white, XYZ with two decimals) and between the nodes it interpolates in
  // gamma-compressed XYZ.
  const cmsCIEXYZ white{0.9643, 1.0, 0.8251};
  const std::vector<Cmyk> patches = ChartPatches();
  double nodeWorst = 0, worst = 0, sum = 0;
  int nodes = 0;
  for (std::size_t s = 0; s < patches.size(); ++s) {
    LabColor lab;
    ASSERT_EQ(Printer().CmykToLab(DeviceOf(patches[s]), lab), 1);
    const Measured& measured = shared_->byInk.at(patches[s]);
    const double dE = DeltaE(lab, measured.lab);
    if (IsNode(patches[s], s >= 182)) {
      ++nodes;
      const cmsCIEXYZ xyz{measured.xyz[0] / 100, measured.xyz[1] / 100, measured.xyz[2] / 100};
      cmsCIELab peer;
      cmsXYZ2Lab(&white, &peer, &xyz);
      const double node[3] = {peer.L, peer.a, peer.b};
      nodeWorst = std::max(nodeWorst, DeltaE(lab, node));
    }
    worst = std::max(worst, dE);
    sum += dE;
  }
  EXPECT_EQ(nodes, 16 + 216 + 125 + 125 + 64 + 8);
  EXPECT_LT(nodeWorst, 0.01);
  EXPECT_LT(sum / patches.size(), 0.3);
  EXPECT_LT(worst, 3.0);
  std::printf("forward model: node worst dE %.3f, all patches mean %.3f worst %.3f\n", nodeWorst,
              sum / patches.size(), worst);
}

TEST_F(FograModelTest, InverseModelRecoversTheInks) {
  for (float black : {0.0f, 50.0f, 90.0f}) {
    double worst = 0;
    for (float c : {5.0f, 15.0f, 30.0f, 50.0f, 75.0f, 95.0f}) {
      for (float m : {5.0f, 25.0f, 45.0f, 65.0f, 95.0f}) {
        for (float y : {5.0f, 35.0f, 60.0f, 95.0f}) {
          LabColor lab;
          Printer().CmykToLab({c * 2.55f, m * 2.55f, y * 2.55f, black * 2.55f}, lab);
          CmykColor device{0, 0, 0, black};
          ASSERT_EQ(Printer().LabToCmy(lab, device), 1);
          EXPECT_NEAR(device.k, black, 1e-4);
          worst = std::max<double>(
              {worst, std::fabs(device.c - c), std::fabs(device.m - m), std::fabs(device.y - y)});
        }
      }
    }
    std::printf("inverse model at black %.0f %%: worst ink error %.4f %%\n", black, worst);
    EXPECT_LT(worst, black < 90 ? 0.05 : 0.5) << "black " << black;
  }
}

TEST_F(FograModelTest, NoColourWithANegativeTristimulusIsPrintable) {
  int negatives = 0;
  for (int l = 0; l <= 100; l += 2) {
    for (int h = 0; h < 360; h += 3) {
      for (int c = 1; c <= 180; c += 2) {
        LabColor lab;
        CPrintDCR::LchToLab({static_cast<float>(l), static_cast<float>(c), static_cast<float>(h)},
                            lab);
        const std::array<double, 3> xyz = ReferenceXyz(lab.l, lab.a, lab.b);
        if (std::min({xyz[0], xyz[1], xyz[2]}) > -1e-3) continue;
        ++negatives;
        ASSERT_NE(Printer().CheckGamut(lab), CPrintDCR::kInGamut)
            << "L " << l << " C " << c << " h " << h;
      }
    }
  }
  EXPECT_GT(negatives, 100000);
  // Dark reds at chroma 127: Z would be negative.
  LabColor red;
  CPrintDCR::LchToLab({25, 127, 40}, red);
  EXPECT_EQ(Printer().CheckGamut(red), CPrintDCR::kOutOfGamut);
}

TEST_F(FograModelTest, GamutTableFollowsTheMeasuredPrimaries) {
  ASSERT_EQ(shared_->gamutResult, 1);
  ASSERT_NE(Table(), nullptr);
  // The solid primaries and secondaries lie on the gamut's surface.
  for (const Cmyk& ink : std::vector<Cmyk>{{100, 0, 0, 0},
                                           {0, 100, 0, 0},
                                           {0, 0, 100, 0},
                                           {100, 100, 0, 0},
                                           {100, 0, 100, 0},
                                           {0, 100, 100, 0}}) {
    const double* lab = shared_->byInk.at(ink).lab;
    LchColor lch;
    CPrintDCR::LabToLch(
        {static_cast<float>(lab[0]), static_cast<float>(lab[1]), static_cast<float>(lab[2])}, lch);
    const int row = static_cast<int>(lab[0]);
    const int hue = static_cast<int>(lch.h);
    EXPECT_NEAR(Table()[row * 360 + hue], lch.c, 6.0)
        << ink[0] << " " << ink[1] << " " << ink[2] << " at L " << row << " h " << hue;
  }
}

TEST_F(FograModelTest, GamutTableRowsAndProgress) {
  const GamutInfo& gamut = *Printer().gamutInfo;
  const int top = static_cast<int>(std::ceil(gamut.maxLightness));
  const int bottom = static_cast<int>(gamut.minLightness);
  ASSERT_LT(top, 100);
  // Rows beyond the lightness range repeat its ends.
  for (int l = top + 1; l <= 100; ++l) {
    EXPECT_EQ(std::vector<std::uint8_t>(Table() + l * 360, Table() + l * 360 + 360),
              std::vector<std::uint8_t>(Table() + top * 360, Table() + top * 360 + 360))
        << "row " << l;
  }
  // Without black the darkest printable colour (all four inks) is out of reach: no chroma.
  for (int l = 0; l <= bottom; ++l) {
    for (int h = 0; h < 360; ++h) ASSERT_EQ(Table()[l * 360 + h], 0) << "row " << l << " h " << h;
  }
  // No chroma in the table asks for a negative tristimulus value.
  int filled = 0;
  for (int l = 0; l <= 100; ++l) {
    float lc = std::min(static_cast<float>(l), gamut.maxLightness);
    lc = std::max(lc, gamut.minLightness);
    for (int h = 0; h < 360; ++h) {
      const int c = Table()[l * 360 + h];
      if (c == 0) continue;
      ++filled;
      LabColor lab;
      CPrintDCR::LchToLab({lc, static_cast<float>(c), static_cast<float>(h)}, lab);
      const std::array<double, 3> xyz = ReferenceXyz(lab.l, lab.a, lab.b);
      EXPECT_GE(std::min({xyz[0], xyz[1], xyz[2]}), 0.0) << "L " << l << " h " << h;
    }
  }
  EXPECT_GT(filled, 20000);

  // Opened at 0 (range 0..36360, step 100), then one position per lightness row: L * 360.
  const std::vector<platform::ProgressState>& progress = shared_->frontEnd.progress;
  ASSERT_EQ(progress.size(), 102u);
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].text, "Calculating color gamut...");
    EXPECT_EQ(progress[i].minimum, 0);
    EXPECT_EQ(progress[i].maximum, 36360);
    EXPECT_EQ(progress[i].step, 100);
    EXPECT_EQ(progress[i].position, i == 0 ? 0 : (i - 1) * 360) << i;
  }
  EXPECT_TRUE(shared_->frontEnd.messages.empty());
}

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(FograModelTest, ForwardModelGivesTheBitsOfThePlainArithmetic) {
  const literal::Literal plainModel{Printer().samples, Printer().whitePoint, 0, 0};
  for (int c = 0; c <= 255; c += 15) {
    for (int m = 0; m <= 255; m += 17) {
      for (int y = 0; y <= 255; y += 51) {
        for (float k : {0.0f, 25.5f, 51.0f, 96.0f, 127.5f, 204.0f, 229.5f, 255.0f}) {
          const CmykColor d{static_cast<float>(c), static_cast<float>(m), static_cast<float>(y), k};
          LabColor fast, plain;
          Printer().CmykToLab(d, fast);
          plainModel.CmykToLab(d, plain, Printer());
          ASSERT_TRUE(SameBits(fast.l, plain.l) && SameBits(fast.a, plain.a) &&
                      SameBits(fast.b, plain.b))
              << c << " " << m << " " << y << " " << k;
        }
      }
    }
  }
}

TEST_F(FograModelTest, InverseModelAndGamutTestGiveTheBitsOfThePlainArithmetic) {
  const GamutInfo& gamut = *Printer().gamutInfo;
  const literal::Literal plainModel{Printer().samples, Printer().whitePoint, gamut.minLightness,
                                    gamut.maxLightness};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> lightness(0, 100), axis(-128, 127);
  int printable = 0;
  for (int i = 0; i < 20000; ++i) {
    const LabColor lab{lightness(random), axis(random), axis(random)};
    for (float k : {0.0f, 50.0f}) {
      CmykColor fast{0, 0, 0, k}, plain{0, 0, 0, k};
      Printer().LabToCmy(lab, fast);
      plainModel.LabToCmy(lab, plain, Printer());
      ASSERT_TRUE(SameBits(fast.c, plain.c) && SameBits(fast.m, plain.m) &&
                  SameBits(fast.y, plain.y) && SameBits(fast.k, plain.k))
          << lab.l << " " << lab.a << " " << lab.b << " K " << k;
    }
    const int result = Printer().CheckGamut(lab);
    ASSERT_EQ(result, plainModel.CheckGamut(lab, Printer()))
        << lab.l << " " << lab.a << " " << lab.b;
    printable += result == 0;
  }
  EXPECT_GT(printable, 500);
  // The computed table, on rows across the range and beyond its ends.
  for (int l : {0, 25, 50, 75, 99}) {
    float lc = std::min(static_cast<float>(l), gamut.maxLightness);
    lc = std::max(lc, gamut.minLightness);
    for (int h = 0; h < 360; ++h) {
      ASSERT_EQ(Table()[l * 360 + h], plainModel.MaxChroma(lc, h, Printer()))
          << "L " << l << " h " << h;
    }
  }
}

TEST_F(FograModelTest, CacheIsReusedForTheSameMeasurementsOnly) {
  // A second printer from the same file finds the table in the cache.
  CPrintDCR again;
  ASSERT_EQ(again.LoadMeasurements(shared_->chart), 1);
  again.gamutInfo = std::make_unique<GamutInfo>();
  again.gamutInfo->minLightness = Printer().gamutInfo->minLightness;
  again.gamutInfo->maxLightness = Printer().gamutInfo->maxLightness;
  again.PrepareSamples();
  again.gamutCache = Printer().gamutCache;
  platform::ProgressWindow progress("Calculating color gamut...", 0, 36360, 0, 100);
  progress.Create();
  ASSERT_EQ(output::ComputeGamut(again, progress), 1);
  EXPECT_EQ(progress.State().position, 0);
  EXPECT_EQ(frontEnd_.progress.size(), 1u);
  EXPECT_EQ(std::vector<std::uint8_t>(again.gamutInfo->chroma, again.gamutInfo->chroma + 36360),
            std::vector<std::uint8_t>(Table(), Table() + 36360));
  EXPECT_EQ(std::filesystem::file_size(again.gamutCache), 36360u);
}

}  // namespace
}  // namespace output_test
