// tintara display-profile run as a user runs it: a separate process writing into a folder of
// its own and registering in the "ColorSys.ccs" of its own colour folder.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "system/SystemProfileConfig.h"

namespace {

namespace fs = std::filesystem;

// The build has to define TINTARA_BIN_DIR as a string literal, because the compiler joins it to
// "/tintara" here.
constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";

using Result = test_support::ProgramResult;

class DisplayProfileCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Holds the path of the folder itself. A failed ASSERT leaves SetUp before root_ is assigned
    // and the test body is skipped, but TearDown still runs, then with an empty root_.
    const std::string pattern = test_support::MakeScratchFolder("tintara-display-cli");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    colour_ = root_ + "/color";
    fs::create_directory(colour_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // tintara display-profile ARGS with the test's colour folder and no terminal.
  Result Run(std::vector<std::string> args) {
    // Both inserts go to the front, so the later one ends up first: the program, display-profile,
    // the test's own arguments, then --colour-folder with its path.
    args.insert(args.begin(), "display-profile");
    args.push_back("--colour-folder");
    args.push_back(colour_);
    args.insert(args.begin(), kProgram);
    return test_support::RunProgram(args, root_);
  }

  std::string root_;
  std::string colour_;
};

TEST_F(DisplayProfileCommandTest, WritesAndRegistersTheProfileOfTheOptions) {
  const Result result =
      Run({root_ + "/monitor", "--phosphors", "0.64,0.33,0.30,0.60,0.15,0.06", "--white",
           "0.3127,0.3290", "--ambient", "20000", "--gamma", "1.8,2.0,2.2", "--cmm", "AB",
           "--manufacturer", "TINT", "--intent", "relative", "--transparency", "--matte"});
  ASSERT_EQ(result.exit, 0) << result.err;
  // The path as given, without the save page's ".icp", registered as a full path.
  const std::string path = root_ + "/monitor";
  EXPECT_EQ(result.out, path + "\nregistered in " + colour_ +
                            "/ColorSys.ccs (--no-register writes the file only)\n");

  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  // ICC numbers the relative colorimetric intent as 1.
  EXPECT_EQ(cmsGetHeaderRenderingIntent(profile), 1u);
  cmsUInt64Number attributes = 0;
  cmsGetHeaderAttributes(profile, &attributes);
  // In the ICC attributes bit 0 stands for transparency and bit 1 for matte, so the two options
  // together give 1 + 2 = 3.
  EXPECT_EQ(attributes, 3u);
  EXPECT_EQ(cmsGetHeaderManufacturer(profile), 0x54494E54u);  // "TINT"
  // The white of x 0.3127, y 0.3290 at luminance 1.00.
  const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  // X = x Y / y with Y = 1 gives 0.95046. The file stores s15Fixed16 numbers in steps of 1/65536,
  // about 1.5e-5, so the tolerance is little more than one step.
  EXPECT_NEAR(white->X, 0.3127 / 0.3290, 2e-5);
  EXPECT_NEAR(white->Y, 1.0, 2e-5);
  EXPECT_NEAR(white->Z, (1 - 0.3127 - 0.3290) / 0.3290, 2e-5);
  const auto* blue = static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigBlueTRCTag));
  ASSERT_NE(blue, nullptr);
  // Blue must take the last of the three gammas. A gamma stored in a curve tag has steps of 1/256,
  // about 0.0039, which the tolerance of 0.004 covers.
  EXPECT_NEAR(cmsEstimateGamma(blue, 0.001), 2.2, 0.004);
  // The pointers from cmsReadTag belong to the profile, so white and blue must not be used after
  // this call.
  cmsCloseProfile(profile);

  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
  icc::IccProfile reread;
  ASSERT_EQ(reread.Read(file), icc::kOk);
  EXPECT_EQ(reread.Header().cmmType, 0x41420000u);  // A, B, 0, 0

  colour_system::SystemProfileConfig config(colour_ + "/ColorSys.ccs");
  ASSERT_EQ(config.Load(), colour_system::kOk);
  // This check is fatal because the two below read entry 0, which has to exist.
  ASSERT_EQ(config.Count(colour_system::kDisplayKind), 1);
  EXPECT_EQ(config.GetPath(colour_system::kDisplayKind, 0), path);
  EXPECT_EQ(config.GetDescription(colour_system::kDisplayKind, 0),
            "Tintara display device profile");
}

TEST_F(DisplayProfileCommandTest, PointsAndNoRegister) {
  const Result result = Run({root_ + "/points.icm", "--points", "0,9000,30000,50000,65535",
                             "--white", "Average Daylight 6500k", "--no-register"});
  ASSERT_EQ(result.exit, 0) << result.err;
  EXPECT_FALSE(fs::exists(colour_ + "/ColorSys.ccs"));
  cmsHPROFILE profile = cmsOpenProfileFromFile((root_ + "/points.icm").c_str(), "r");
  ASSERT_NE(profile, nullptr);
  const auto* green = static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigGreenTRCTag));
  ASSERT_NE(green, nullptr);
  // Five entries mean that the tag holds the points themselves and not a sampled curve; entry 1 is
  // then the second point, 9000.
  ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(green), 5u);
  EXPECT_EQ(cmsGetToneCurveEstimatedTable(green)[1], 9000);
  cmsCloseProfile(profile);
}

TEST_F(DisplayProfileCommandTest, BadSettingsWriteNothing) {
  // The number cases sit outside a limit: two gammas where one or three are taken, a gamma above
  // 10, a white with y = 0, an ambient value one above 20000 and a point above 65535. The last
  // case sets gamma and points together, which exclude each other.
  const std::vector<std::vector<std::string>> cases = {
      {"--gamma", "1,2"},      {"--gamma", "10.5"},    {"--white", "0.3,0"},
      {"--phosphors", "Sony"}, {"--ambient", "20001"}, {"--points", "1,2,3,4,70000"},
      {"--cmm", "ABCDE"},      {"--intent", "vivid"},  {"--gamma", "2", "--points", "1,2,3,4,5"},
  };
  for (std::vector<std::string> args : cases) {
    // The loop takes each case by value because it is changed here. With the path in front,
    // args[1] is the option name that the failure messages print.
    args.insert(args.begin(), root_ + "/bad");
    const Result result = Run(args);
    EXPECT_EQ(result.exit, 2) << args[1] << " " << result.err;
    EXPECT_FALSE(fs::exists(root_ + "/bad.icp")) << args[1];
  }
  // A folder that does not exist: the display message, and nothing registered.
  const Result missing = Run({root_ + "/none/monitor"});
  EXPECT_NE(missing.exit, 0);
  EXPECT_NE(missing.err.find("Creating display device ICC profile failed."), std::string::npos)
      << missing.err;
  // The runs of this test share one colour folder, so this covers the rejected settings as well as
  // the missing folder.
  EXPECT_FALSE(fs::exists(colour_ + "/ColorSys.ccs"));
}

}  // namespace
