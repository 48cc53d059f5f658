// tintara printer-profile --precise on the FOGRA39 chart patches: the profile checked by Little
// CMS and ArgyllCMS in every intent it holds, its tables measured against all 1617 FOGRA39
// measurements beside the profile that colprof makes from the same patches.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FograPrinter.h"
#include "ProfileChecks.h"

namespace output_profile_test {
namespace {

namespace fs = std::filesystem;

const std::string kPrecise = std::string(kHeaderOptions) + " --precise";

class PreciseProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Fogra39().size() != 1617) GTEST_SKIP() << kFogra39 << " is not installed";
    profile_ = SharedProfile(kPrecise);
    ASSERT_FALSE(profile_.empty());
  }
  std::string profile_;
};

std::uint16_t Word(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                    static_cast<unsigned char>(bytes[at + 1]));
}

// The 16-bit grid of an 'mft2' tag whose curves have two entries each.
std::size_t GridStart(const std::string& lut) {
  return 52 + 2 * 2 * lut[8];
}

TEST_F(PreciseProfile, SixteenBitTablesForEveryIntentItHolds) {
  const std::string bytes = ReadText(profile_);
  for (const auto& [signature, in, out, points] :
       {std::tuple{"A2B0", 4, 3, 33}, std::tuple{"A2B1", 4, 3, 33}, std::tuple{"A2B2", 4, 3, 33},
        std::tuple{"B2A0", 3, 4, 33}, std::tuple{"B2A1", 3, 4, 33},
        std::tuple{"B2A2", 3, 4, 33}}) {
    const std::string lut = TagData(bytes, signature);
    ASSERT_EQ(lut.substr(0, 4), "mft2") << signature;
    EXPECT_EQ(lut[8], in);
    EXPECT_EQ(lut[9], out);
    EXPECT_EQ(lut[10], points);
    std::size_t grid = out;
    for (int i = 0; i < in; ++i) grid *= points;
    EXPECT_EQ(lut.size(), GridStart(lut) + 2 * grid + 2 * 2u * out) << signature;
  }

  cmsHPROFILE profile = cmsOpenProfileFromFile(profile_.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigOutputClass);
  for (cmsUInt32Number intent :
       {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION}) {
    EXPECT_TRUE(cmsIsIntentSupported(profile, intent, LCMS_USED_AS_INPUT)) << intent;
    EXPECT_TRUE(cmsIsIntentSupported(profile, intent, LCMS_USED_AS_OUTPUT)) << intent;
  }
  // The media white is the paper measured on the chart (FOGRA39's unprinted patches).
  const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  double paper[3] = {}, blanks = 0;
  for (const Patch& p : Fogra39()) {
    if (p.chart && p.cmyk == std::array<double, 4>{}) {
      for (int i = 0; i < 3; ++i) paper[i] += p.xyz[i] / 100;
      ++blanks;
    }
  }
  ASSERT_GT(blanks, 0);
  EXPECT_NEAR(white->X, paper[0] / blanks, 0.01);
  EXPECT_NEAR(white->Y, paper[1] / blanks, 0.01);
  EXPECT_NEAR(white->Z, paper[2] / blanks, 0.01);
  EXPECT_TRUE(cmsIsTag(profile, cmsSigCopyrightTag));
  EXPECT_TRUE(cmsIsTag(profile, cmsSigGamutTag));
  EXPECT_TRUE(cmsIsTag(profile, cmsSigProfileDescriptionTag));
  cmsCloseProfile(profile);

  const std::string dump =
      CacheFolder() + "/iccdump-" + fs::path(profile_).stem().string() + ".txt";
  ASSERT_EQ(RunCommand("iccdump -v3 '" + profile_ + "'", dump), 0) << ReadText(dump);
  EXPECT_EQ(ReadText(dump).find("Warning"), std::string::npos);
  EXPECT_EQ(ReadText(dump).find("Error"), std::string::npos);
}

// ArgyllCMS reads the profile in every intent both ways, and its own check of the chart
// patches through the device-to-Lab table agrees with ours.
TEST_F(PreciseProfile, ArgyllEvaluatesEveryIntent) {
  const std::string log = CacheFolder() + "/xicclu-" + fs::path(profile_).stem().string() + ".txt";
  for (const char* intent : {"p", "r", "a"}) {
    for (const auto& [direction, colour] :
         {std::pair{"b", "60 -30 20"}, std::pair{"f", "0.4 0.2 0.1 0.3"}}) {
      ASSERT_EQ(RunCommand(std::string("echo ") + colour + " | xicclu -v0 -f" + direction + " -i" +
                               intent + " -pl '" + profile_ + "'",
                           log),
                0)
          << ReadText(log);
      double v[4] = {-1, -1, -1, -1};
      const int read =
          std::sscanf(ReadText(log).c_str(), "%lf %lf %lf %lf", v, v + 1, v + 2, v + 3);
      if (direction == std::string("b")) {
        ASSERT_EQ(read, 4) << ReadText(log);
        for (double ink : v) EXPECT_TRUE(ink >= 0 && ink <= 1) << intent << ": " << ReadText(log);
      } else {
        ASSERT_EQ(read, 3) << ReadText(log);
        EXPECT_TRUE(v[0] > 0 && v[0] < 100) << intent << ": " << ReadText(log);
      }
    }
  }
  ASSERT_EQ(RunCommand("profcheck -k '" + ChartTi3() + "' '" + profile_ + "'", log), 0)
      << ReadText(log);
  const std::string text = ReadText(log);
  const std::size_t at = text.find("avg. = ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_LT(std::stod(text.substr(at + 7)), 0.3) << text;
}

TEST_F(PreciseProfile, AgainstTheMeasurementsBesideColprof) {
  const std::array<Errors, 2> ours = ForwardErrors(profile_);
  const std::string colprof = ColprofProfile();
  ASSERT_FALSE(colprof.empty()) << "colprof failed";
  const std::array<Errors, 2> peer = ForwardErrors(colprof);
  std::printf("device to Lab against the 1617 FOGRA39 measurements (chart inks and others):\n");
  Print("tintara --precise, chart patches", ours[0]);
  Print("colprof -qm, chart patches", peer[0]);
  Print("tintara --precise, the other patches", ours[1]);
  Print("colprof -qm, the other patches", peer[1]);
  ASSERT_EQ(ours[0].count, 862);
  ASSERT_EQ(ours[1].count, 755);
  EXPECT_LE(ours[0].mean2000, 0.3);
  EXPECT_LE(ours[1].mean2000, peer[1].mean2000);
  EXPECT_LE(ours[1].max2000, peer[1].max2000);

  // Lab to CMYK and back for the colours measured without black, which the printer reaches.
  for (cmsUInt32Number intent : {INTENT_ABSOLUTE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC}) {
    const Errors roundTrip = RoundTripErrors(profile_, intent);
    Print(intent == INTENT_ABSOLUTE_COLORIMETRIC ? "round trip, absolute" : "round trip, relative",
          roundTrip);
    ASSERT_EQ(roundTrip.count, 818);
    EXPECT_LE(roundTrip.mean2000, 1.0) << intent;
    EXPECT_LE(roundTrip.p95of2000, 2.5) << intent;
  }
}

// Colours far outside the printer's gamut: the perceptual table keeps their hue, the
// colorimetric table prints the nearest colour it can (never farther than the perceptual one).
TEST_F(PreciseProfile, OutOfGamutColoursKeepTheirHueOrClip) {
  Transform forward(profile_, TYPE_CMYK_DBL, "", TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC);
  Transform perceptual("", TYPE_Lab_DBL, profile_, TYPE_CMYK_DBL, INTENT_PERCEPTUAL);
  Transform clipped("", TYPE_Lab_DBL, profile_, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC);
  ASSERT_TRUE(forward && perceptual && clipped);
  for (int hue = 0; hue < 360; hue += 30) {
    const double radians = hue * M_PI / 180;
    const cmsCIELab wanted{55, 110 * std::cos(radians), 110 * std::sin(radians)};
    double inks[4];
    cmsCIELab kept, nearest;
    perceptual(&wanted, inks);
    forward(inks, &kept);
    clipped(&wanted, inks);
    forward(inks, &nearest);
    cmsCIELCh lch;
    cmsLab2LCh(&lch, &kept);
    EXPECT_LT(lch.C, 100) << hue << ": the printer does not reach chroma 110";
    const double shift = std::remainder(lch.h - hue, 360.0);
    EXPECT_LT(std::abs(shift), 4.0) << hue;
    EXPECT_LE(cmsDeltaE(&nearest, &wanted), cmsDeltaE(&kept, &wanted) + 0.5) << hue;
  }
}

// The separation's black generation and ink limits: without black no node has black; with the
// defaults the darkest neutral has black and no node carries more ink than the standard
// separation puts on full grey: C, M, Y 255 less trunc(255 × 8 / 100) = 235 each under
// under-colour removal, and black 166 (65 %), 871 / 255 of full ink, nor more black than 166.
TEST_F(PreciseProfile, BlackGenerationAndInkLimit) {
  const std::string noBlack = SharedProfile(kPrecise + " --k 0");
  ASSERT_FALSE(noBlack.empty());
  for (const char* signature : {"B2A0", "B2A1"}) {
    const std::string lut = TagData(ReadText(noBlack), signature);
    ASSERT_EQ(lut.substr(0, 4), "mft2");
    const std::size_t grid = GridStart(lut);
    for (std::size_t node = 0; node < 33 * 33 * 33; ++node) {
      ASSERT_EQ(Word(lut, grid + 8 * node + 6), 0) << signature << " node " << node;
    }
    const std::string defaults = TagData(ReadText(profile_), signature);
    double most = 0, blackest = 0;
    for (std::size_t node = 0; node < 33 * 33 * 33; ++node) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += Word(defaults, grid + 8 * node + 2 * k);
      most = std::max(most, sum / 65535);
      blackest = std::max(blackest, Word(defaults, grid + 8 * node + 6) / 65535.0);
    }
    EXPECT_LE(blackest, 166.0 / 255 + 0.001) << signature;
    EXPECT_LE(most, 871.0 / 255 + 0.01) << signature;
    EXPECT_GT(most, 3.0) << signature;
    // L* 12.5, a* and b* 0 (node 4, 16, 16).
    const std::size_t dark = (4 * 33 + 16) * 33 + 16;
    EXPECT_GT(Word(defaults, grid + 8 * dark + 6), 0.3 * 65535) << signature;
  }
}

// The work is shared out to every core: on one thread the creation makes the same bytes (the
// creation date aside).
TEST_F(PreciseProfile, OneThreadMakesTheSameProfile) {
  // Outside the cache folder, which other test processes tidy.
  const std::string one = (fs::temp_directory_path() /
                           ("tintara-precise-one-thread-" + std::to_string(::getpid()) + ".icc"))
                              .string();
  const std::string log = one + ".log";
  ASSERT_EQ(RunCommand(std::string(TINTARA_BIN_DIR) +
                           "/tintara printer-profile --no-register --threads 1 " + kPrecise +
                           " '" + ChartMeasurements() + "' '" + one + "'",
                       log),
            0)
      << ReadText(log);
  std::string made = ReadText(one), shared = ReadText(profile_);
  ASSERT_EQ(made.size(), shared.size());
  made.replace(24, 12, 12, '\0');
  shared.replace(24, 12, 12, '\0');
  EXPECT_TRUE(made == shared);
  fs::remove(one);
  fs::remove(log);
}

}  // namespace
}  // namespace output_profile_test
