// tintara printer-profile on real data: the FOGRA39 chart patches through the command, the
// profile checked by Little CMS and ArgyllCMS, and its tables measured against all 1617 FOGRA39
// measurements beside the profile that colprof makes from the same patches.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FograPrinter.h"
#include "ProfileChecks.h"
#include "platform/FrontEnd.h"
#include "support/ScratchFolder.h"

namespace output_profile_test {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The separation of the second shared profile: no black at all.
const std::string kNoBlack = "--k 0 --ucr-amount 0";

// The grid of an 8-bit table tag: after the 48-byte head and the input curves.
const unsigned char* Grid(const std::string& lut) {
  return reinterpret_cast<const unsigned char*>(lut.data()) + 48 + 256 * lut[8];
}

class Profiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Fogra39().size() != 1617) GTEST_SKIP() << kFogra39 << " is not installed";
    ours_ = SharedProfile(kHeaderOptions);
    ASSERT_FALSE(ours_.empty());
  }
  std::string ours_;
};

TEST_F(Profiles, OpensInLittleCmsAndDumpsCleanly) {
  const std::string dump = CacheFolder() + "/iccdump-" + fs::path(ours_).stem().string() + ".txt";
  ASSERT_EQ(RunCommand("iccdump -v3 '" + ours_ + "'", dump), 0) << ReadText(dump);
  const std::string text = ReadText(dump);
  EXPECT_EQ(text.find("Warning"), std::string::npos) << text.substr(0, 4000);
  EXPECT_EQ(text.find("Error"), std::string::npos) << text.substr(0, 4000);

  cmsHPROFILE profile = cmsOpenProfileFromFile(ours_.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigOutputClass);
  EXPECT_EQ(cmsGetColorSpace(profile), cmsSigCmykData);
  EXPECT_EQ(cmsGetPCS(profile), cmsSigLabData);
  EXPECT_EQ(cmsGetHeaderRenderingIntent(profile), 1u);
  EXPECT_EQ(cmsGetHeaderManufacturer(profile), BigEndian("FGRA", 0));
  EXPECT_EQ(cmsGetHeaderModel(profile), BigEndian(std::string("39L") + '\0', 0));
  cmsUInt64Number attributes = 1;
  cmsGetHeaderAttributes(profile, &attributes);
  EXPECT_EQ(attributes, 0u);  // reflective, glossy
  char description[256] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description, sizeof description);
  EXPECT_FALSE(platform::LoadText(2198).empty());
  EXPECT_EQ(description, platform::LoadText(2198));
  EXPECT_TRUE(cmsIsTag(profile, cmsSigAToB0Tag));
  EXPECT_TRUE(cmsIsTag(profile, cmsSigBToA0Tag));
  cmsCloseProfile(profile);

  const std::string bytes = ReadText(ours_);
  EXPECT_EQ(bytes.substr(4, 4), "TNTR");
  EXPECT_EQ(bytes.substr(40, 4), "APPL");
  // mft1 tags: 33 nodes for CMYK in, 65 for Lab in; identity curves and matrix.
  for (const auto& [signature, in, out, points] :
       {std::tuple{"A2B0", 4, 3, 33}, std::tuple{"B2A0", 3, 4, 65}}) {
    const std::string lut = TagData(bytes, signature);
    ASSERT_EQ(lut.substr(0, 4), "mft1") << signature;
    EXPECT_EQ(lut[8], in);
    EXPECT_EQ(lut[9], out);
    EXPECT_EQ(lut[10], points);
    std::size_t grid = out;
    for (int i = 0; i < in; ++i) grid *= points;
    ASSERT_EQ(lut.size(), 48 + 256u * in + grid + 256u * out) << signature;
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(BigEndian(lut, 12 + 4 * i), i % 4 == 0 ? 0x10000u : 0u) << signature << " " << i;
    }
    for (std::size_t i = 0; i < 256u * in; ++i) {
      ASSERT_EQ(static_cast<unsigned char>(lut[48 + i]), i % 256) << signature;
    }
    const std::size_t outCurves = 48 + 256u * in + grid;
    for (std::size_t i = 0; i < 256u * out; ++i) {
      ASSERT_EQ(static_cast<unsigned char>(lut[outCurves + i]), i % 256) << signature;
    }
  }
}

// At the corners of the CMYK cube the model gives the measured patches themselves, so the
// table holds their Lab bytes: trunc(L * 2.55 + 0.5), trunc(a + 128), trunc(b + 128), worked
// out here in double precision from the measured XYZ with the model's white (96.43, 100, 82.51).
TEST_F(Profiles, CornerNodesHoldTheMeasuredPatches) {
  const std::string lut = TagData(ReadText(ours_), "A2B0");
  ASSERT_EQ(lut.substr(0, 4), "mft1");
  const unsigned char* grid = Grid(lut);
  const double white[3] = {96.43, 100.0, 82.51};
  // The measurement file holds the first FOGRA39 measurement of each chart ink.
  std::set<std::size_t> checked;
  for (const Patch& p : Fogra39()) {
    bool corner = true;
    for (double v : p.cmyk) corner = corner && (v == 0 || v == 100);
    if (!corner) continue;
    double f[3];
    for (int i = 0; i < 3; ++i) {
      const double t = p.xyz[i] / white[i];
      f[i] = t > 0.008856 ? std::cbrt(t) : 7.787 * t + 0.13793103;
    }
    const double expected[3] = {(116 * f[1] - 16) * 2.55 + 0.5, 500 * (f[0] - f[1]) + 128,
                                200 * (f[1] - f[2]) + 128};
    // The last node is device value 255, the patch at 100 %.
    std::size_t node = 0;
    for (double v : p.cmyk) node = node * 33 + (v == 100 ? 32 : 0);
    if (!checked.insert(node).second) continue;
    for (int i = 0; i < 3; ++i) {
      const int got = grid[3 * node + i];
      // Single-precision arithmetic may land on the other side of a whole number that the
      // value nearly touches (the measured Lab values are mostly whole numbers).
      const double nearest = std::round(expected[i]);
      if (std::abs(expected[i] - nearest) < 0.01) {
        EXPECT_TRUE(got == nearest || got == nearest - 1) << "node " << node << " channel " << i;
      } else {
        EXPECT_EQ(got, std::floor(expected[i])) << "node " << node << " channel " << i;
      }
    }
  }
  EXPECT_EQ(checked.size(), 16u);
}

TEST_F(Profiles, TablesAgainstTheMeasurementsBesideColprof) {
  const std::array<Errors, 2> ours = ForwardErrors(ours_);
  const std::string noBlack = SharedProfile(kNoBlack);
  ASSERT_FALSE(noBlack.empty());
  const Errors roundTrip = RoundTripErrors(ours_);
  const Errors roundTripNoBlack = RoundTripErrors(noBlack);
  // The peer takes half a minute; the sanitizer build measures our tables only.
  const std::string colprof = kSanitized ? "" : ColprofProfile();
  ASSERT_TRUE(kSanitized || !colprof.empty()) << "colprof failed";

  std::printf("device to Lab against the 1617 FOGRA39 measurements (chart inks and others):\n");
  Print("tintara, chart patches", ours[0]);
  if (!colprof.empty()) Print("colprof -qm, chart patches", ForwardErrors(colprof)[0]);
  Print("tintara, the other patches", ours[1]);
  if (!colprof.empty()) Print("colprof -qm, the other patches", ForwardErrors(colprof)[1]);
  std::printf("Lab to CMYK and back, the colours measured without black:\n");
  Print("tintara, k 2, maximum 65 %, UCR 8 %", roundTrip);
  Print("tintara, k 0, no UCR", roundTripNoBlack);
  if (!colprof.empty()) Print("colprof -qm", RoundTripErrors(colprof));

  ASSERT_EQ(ours[0].count, 862);
  ASSERT_EQ(ours[1].count, 755);
  // The model goes through the measured patches; what remains on the chart is the 8-bit Lab
  // encoding (a* and b* truncated) and the 33-node grid.
  EXPECT_LT(ours[0].mean76, 1.0);
  EXPECT_LT(ours[0].max76, 3.0);
  // Between the measured levels the model interpolates in gamma-compressed XYZ.
  EXPECT_LT(ours[1].mean76, 2.0);
  EXPECT_LT(ours[1].mean2000, 1.5);
  // Without black the separation inverts the same model that the device-to-Lab table samples.
  ASSERT_EQ(roundTripNoBlack.count, 818);
  EXPECT_LT(roundTripNoBlack.mean76, 1.0);
}

// Level k 0 and no under-colour removal: the Lab-to-CMYK table prints no black anywhere. Lab
// nodes above the paper's lightness separate as the paper's lightness, so those rows repeat.
TEST_F(Profiles, NoBlackAndLightRows) {
  const std::string noBlack = SharedProfile(kNoBlack);
  ASSERT_FALSE(noBlack.empty());
  const std::string lut = TagData(ReadText(noBlack), "B2A0");
  ASSERT_EQ(lut.substr(0, 4), "mft1");
  const unsigned char* grid = Grid(lut);
  constexpr std::size_t kRow = 65 * 65 * 4;
  for (std::size_t i = 3; i < 65 * kRow; i += 4) ASSERT_EQ(grid[i], 0) << i / 4;
  // The paper's L* is 95.0: rows 61 to 64 (95.7 to 100) are the paper's row; row 60 (94.1) is not.
  const std::string defaults = TagData(ReadText(ours_), "B2A0");
  for (const unsigned char* g : {grid, Grid(defaults)}) {
    for (int row = 62; row <= 64; ++row) {
      EXPECT_TRUE(std::equal(g + 61 * kRow, g + 62 * kRow, g + row * kRow)) << row;
    }
    EXPECT_FALSE(std::equal(g + 60 * kRow, g + 61 * kRow, g + 61 * kRow));
  }
  // With the default black, neutral dark nodes get black; the node L* 0 is as dark as it gets.
  const unsigned char* dark = Grid(defaults) + (32 * 65 + 32) * 4;
  EXPECT_GT(dark[3], 100);
}

// What the command refuses before it computes anything, and a measurement file it cannot read:
// no profile is left behind.
TEST(PrinterProfileCommand, RefusesAndLeavesNoFile) {
  const fs::path folder = test_support::MakeScratchFolder("tintara-printer-cli");
  fs::create_directories(folder);
  const std::string out = (folder / "out.icc").string();
  const std::string missing = (folder / "missing.txt").string();
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {missing + " " + out, 1, "tintara: cannot open " + missing + ": No such file or directory"},
      {missing, 2, "printer-profile takes MEASURED.txt OUT.icc"},
      {missing + " " + out + " --k 11", 2, "--k must lie within 0..10"},
      {missing + " " + out + " --maximum 101", 2, "--maximum must lie within 0..100"},
      {missing + " " + out + " --ucr-amount x", 2, "ucr-amount"},
      {missing + " " + out + " --cmm ABCDE", 2, "--cmm takes at most 4 characters"},
      {missing + " " + out + " --intent best", 2, "--intent must be"},
  };
  for (const Case& c : cases) {
    const std::string log = (folder / "log").string();
    EXPECT_EQ(RunCommand(std::string(TINTARA_BIN_DIR) + "/tintara printer-profile --no-register " +
                             c.arguments,
                         log),
              c.status)
        << c.arguments;
    EXPECT_NE(ReadText(log).find(c.says), std::string::npos)
        << c.arguments << ": " << ReadText(log);
    EXPECT_FALSE(fs::exists(out)) << c.arguments;
    EXPECT_FALSE(fs::exists(out + ".icp")) << c.arguments;
  }
  fs::remove_all(folder);
}

// An IT8.7/3 file the reader accepts: `sets` sets of the three named fields.
std::string MeasurementText(int sets, const std::string& fields,
                            const std::string& values = "10.0 20.0 30.0") {
  std::string text = "IT8.7/3\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID " + fields +
                     "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " + std::to_string(sets) +
                     "\nBEGIN_DATA\n";
  for (int i = 1; i <= sets; ++i) text += std::to_string(i) + " " + values + "\n";
  return text + "END_DATA\n";
}

// Measurements the printer model refuses: the profile already there stays byte for byte, and
// the command says what is wrong with the measurements.
TEST(PrinterProfileCommand, RefusedMeasurementsLeaveTheExistingProfile) {
  const fs::path folder = test_support::MakeScratchFolder("tintara-printer-keep");
  fs::create_directories(folder);
  const std::string out = (folder / "mine.icm").string();
  const std::string previous = "a profile made before, kept whatever happens";
  struct Case {
    std::string measurements;
    std::string says;
  };
  const Case cases[] = {
      {MeasurementText(927, "XYZ_X XYZ_Y XYZ_Z"), "927 sets, 928 needed"},
      {MeasurementText(928, "LAB_L LAB_A LAB_B"), "no XYZ_X field"},
      {MeasurementText(928, "XYZ_X XYZ_Y LAB_B"), "no XYZ_Z field"},
      // Readings that do not vary describe no printer, whatever their value.
      {MeasurementText(928, "XYZ_X XYZ_Y XYZ_Z"), "every patch measures the same colour"},
      {MeasurementText(928, "XYZ_X XYZ_Y XYZ_Z", "0 0 0"), "every patch measures the same colour"},
  };
  // The precise model reads and refuses measurements as the standard one does.
  for (const Case& c : cases)
    for (const char* model : {"", " --precise"}) {
      const std::string measured = (folder / "bad.txt").string();
      test_support::WriteText(measured, c.measurements);
      test_support::WriteText(out, previous);
      const std::string log = (folder / "log").string();
      EXPECT_EQ(
          RunCommand(std::string(TINTARA_BIN_DIR) + "/tintara printer-profile --no-register " +
                         measured + " " + out + model,
                     log),
          1)
          << c.says << model;
      EXPECT_NE(ReadText(log).find(measured + ": not a printer chart's measurements: " + c.says),
                std::string::npos)
          << ReadText(log);
      EXPECT_EQ(ReadText(out), previous) << c.says;
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3)
          << "only the profile, the measurements and the log";
    }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace output_profile_test
