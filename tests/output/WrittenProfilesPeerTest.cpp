// The profiles the system creates (the scanner, display and printer profiles of the default
// colour folder, made by the creation code) are valid version 2 profiles as the peers see them:
// the tags their class requires, D50 in the header, ArgyllCMS dumps them and looks them up
// both ways in every intent, Little CMS opens them and transforms in every intent they hold,
// and the printer profile checks against the measurements it was made from.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TextFiles.h"

namespace {

const std::string kColourFolder = TINTARA_BIN_DIR "/../color";
const std::string kFogra = "/usr/share/color/icc/FOGRA39L.ti3";

struct WrittenProfile {
  const char* file;
  const char* colourSpace;
  // The tags the ICC version 2 format requires of the class.
  std::vector<const char*> requiredTags;
  // The table intents the file holds (Little CMS transforms in each).
  bool lut;
};

const WrittenProfile kProfiles[] = {
    {"Hpsjtw.icm", "RGB", {"desc", "A2B0", "wtpt", "cprt"}, true},
    {"Gendisp7.icm",
     "RGB",
     {"desc", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC", "wtpt", "cprt"},
     false},
    {"Jpnl34m7.icm",
     "CMYK",
     {"desc", "A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "gamt", "wtpt", "cprt"},
     true},
};

bool Installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::uint32_t Get32(const test_support::Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

cmsTagSignature Tag(const char* name) {
  return static_cast<cmsTagSignature>(std::uint32_t(name[0]) << 24 | std::uint32_t(name[1]) << 16 |
                                      std::uint32_t(name[2]) << 8 | std::uint32_t(name[3]));
}

TEST(WrittenProfilesPeerTest, LittleCmsFindsTheRequiredTagsAndTransformsInEveryIntent) {
  for (const WrittenProfile& p : kProfiles) {
    SCOPED_TRACE(p.file);
    const std::string path = kColourFolder + "/" + p.file;
    const test_support::Bytes bytes = test_support::ReadBytes(path);
    ASSERT_GE(bytes.size(), 132u);
    EXPECT_EQ(bytes[8], 2);  // version 2
    // D50 as s15Fixed16: 0x0000F6D6, 0x00010000, 0x0000D32D.
    EXPECT_EQ(Get32(bytes, 68), 0xF6D6u);
    EXPECT_EQ(Get32(bytes, 72), 0x10000u);
    EXPECT_EQ(Get32(bytes, 76), 0xD32Du);

    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(profile, nullptr);
    for (const char* tag : p.requiredTags) EXPECT_TRUE(cmsIsTag(profile, Tag(tag))) << tag;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    const bool cmyk = std::string(p.colourSpace) == "CMYK";
    const cmsUInt32Number device = cmyk ? TYPE_CMYK_8 : TYPE_RGB_8;
    for (cmsUInt32Number intent = 0; intent <= 3; ++intent) {
      // Absolute colorimetric comes from the relative tables and the white point.
      const cmsUInt32Number table = intent == 3 ? 1 : intent;
      if (p.lut && !cmsIsTag(profile, Tag(("A2B" + std::to_string(table)).c_str()))) continue;
      cmsHTRANSFORM forward = cmsCreateTransform(profile, device, lab, TYPE_Lab_DBL, intent, 0);
      EXPECT_NE(forward, nullptr) << "forward, intent " << intent;
      if (forward != nullptr) {
        const std::uint8_t white[4] = {255, 255, 255, 0};
        const std::uint8_t paper[4] = {0, 0, 0, 0};
        cmsCIELab out{};
        cmsDoTransform(forward, cmyk ? paper : white, &out, 1);
        EXPECT_GT(out.L, 80.0) << "the white of intent " << intent;
        cmsDeleteTransform(forward);
      }
      if (p.lut && !cmsIsTag(profile, Tag(("B2A" + std::to_string(table)).c_str()))) continue;
      cmsHTRANSFORM inverse = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, device, intent, 0);
      EXPECT_NE(inverse, nullptr) << "inverse, intent " << intent;
      if (inverse != nullptr) cmsDeleteTransform(inverse);
    }
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
  }
}

TEST(WrittenProfilesPeerTest, ArgyllDumpsThemAndLooksThemUpBothWaysInEveryIntent) {
  if (!Installed("iccdump") || !Installed("xicclu")) {
    GTEST_SKIP() << "ArgyllCMS is not installed (argyll)";
  }
  for (const WrittenProfile& p : kProfiles) {
    SCOPED_TRACE(p.file);
    const std::string path = kColourFolder + "/" + p.file;
    std::string output;
    EXPECT_EQ(test_support::RunShell("iccdump -v3 '" + path + "'", output), 0) << output;
    EXPECT_EQ(output.find("rror"), std::string::npos);
    EXPECT_EQ(output.find("arning"), std::string::npos);
    const bool cmyk = std::string(p.colourSpace) == "CMYK";
    for (const char* intent : {"p", "r", "s", "a"}) {
      const std::string device = cmyk ? "0.2 0.3 0.4 0.1" : "0.2 0.3 0.4";
      EXPECT_EQ(test_support::RunShell("echo " + device + " | xicclu -ff -i" +
                                           std::string(intent) + " '" + path + "'",
                                       output),
                0)
          << intent << ": " << output;
      EXPECT_NE(output.find("->"), std::string::npos) << intent << ": " << output;
      EXPECT_EQ(test_support::RunShell(
                    "echo 50 10 -10 | xicclu -fb -i" + std::string(intent) + " '" + path + "'",
                    output),
                0)
          << intent << ": " << output;
      EXPECT_NE(output.find("->"), std::string::npos) << intent << ": " << output;
    }
  }
  // The printer profile's gamut tag: neutral grey is printable, a* 120 at L* 50 is not.
  const std::string printer = kColourFolder + "/Jpnl34m7.icm";
  std::string output;
  ASSERT_EQ(test_support::RunShell("printf '50 0 0\\n50 120 0\\n' | xicclu -fg '" + printer + "'",
                                   output),
            0)
      << output;
  EXPECT_NE(output.find("50.000000 0.000000 0.000000 [Lab] -> Lut -> 0.000000"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("50.000000 120.000000 0.000000 [Lab] -> Lut -> 1.000000"),
            std::string::npos)
      << output;
}

// The default printer profile is made from the FOGRA39 chart patches: ArgyllCMS checks it
// against all FOGRA39 measurements, in absolute and relative colorimetric.
TEST(WrittenProfilesPeerTest, ProfcheckAgreesWithTheMeasurements) {
  if (!Installed("profcheck")) GTEST_SKIP() << "ArgyllCMS is not installed (argyll)";
  if (!std::filesystem::exists(kFogra)) GTEST_SKIP() << kFogra << " is not installed";
  for (const char* intent : {"a", "r"}) {
    std::string output;
    ASSERT_EQ(test_support::RunShell("profcheck -k -I " + std::string(intent) + " " + kFogra +
                                         " '" + kColourFolder + "/Jpnl34m7.icm'",
                                     output),
              0)
        << output;
    double worst = 0, mean = 0;
    const std::size_t at = output.find("max. = ");
    ASSERT_NE(at, std::string::npos) << output;
    ASSERT_EQ(std::sscanf(output.c_str() + at, "max. = %lf, avg. = %lf", &worst, &mean), 2)
        << output;
    std::printf("profcheck -I %s: ΔE2000 mean %.2f, max %.2f\n", intent, mean, worst);
    EXPECT_LT(mean, 1.0) << intent;
    EXPECT_LT(worst, 3.0) << intent;
  }
}

}  // namespace
