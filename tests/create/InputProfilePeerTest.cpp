// Scanner profiles end to end through the tintara program: synthetic scans of both targets
// (painted through the stated scanner model) become profiles that Little CMS evaluates; their
// colour differences against the reference stand beside those of an ArgyllCMS colprof profile
// made from the same patch pairs. Bad input leaves no profile and the configuration alone.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "icc/IccSignature.h"
#include "image/TargetScanImage.h"
#include "measure/MeasurementSet.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"
#include "system/SystemProfileConfig.h"
#include "targets/ScanPainter.h"
#include "targets/TargetDescription.h"

namespace {

namespace fs = std::filesystem;
using targets::TargetKind;

constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";

struct Sample {
  std::array<std::uint8_t, 3> rgb;
  cmsCIELab lab;
};

// The 288 patches, and colours half-way between neighbouring patches (along rows, down
// columns and along the grey scale), each with its scanner RGB and its true Lab.
std::vector<Sample> Samples(TargetKind kind, bool between) {
  const targets::TargetPatches patches = targets::DescribeTarget(kind);
  std::vector<Sample> samples;
  auto add = [&samples](double l, double a, double b) {
    double x, y, z;
    targets::LabToXyz(l, a, b, x, y, z);
    samples.push_back({targets::ScanColour(x, y, z), {l, a, b}});
  };
  auto mid = [&add](const targets::TargetPatch& p, const targets::TargetPatch& q) {
    add((p.l + q.l) / 2, (p.a + q.a) / 2, (p.b + q.b) / 2);
  };
  if (!between) {
    for (const auto& p : patches) add(p.l, p.a, p.b);
    return samples;
  }
  for (int r = 0; r < targets::kTargetRows; ++r) {
    for (int c = 0; c < targets::kTargetColumns; ++c) {
      const int s = r * targets::kTargetColumns + c;
      if (c + 1 < targets::kTargetColumns) mid(patches[s], patches[s + 1]);
      if (r + 1 < targets::kTargetRows) mid(patches[s], patches[s + targets::kTargetColumns]);
    }
  }
  for (int g = targets::kChromaticPatches; g + 1 < targets::kTargetPatches; ++g) {
    mid(patches[g], patches[g + 1]);
  }
  return samples;
}

struct Errors {
  double mean76 = 0, max76 = 0, mean2000 = 0, max2000 = 0;
};

// The profile's A2B0 evaluated by Little CMS against the true Lab.
Errors Evaluate(const std::string& profilePath, const std::vector<Sample>& samples) {
  Errors errors;
  cmsHPROFILE rgb = cmsOpenProfileFromFile(profilePath.c_str(), "r");
  EXPECT_NE(rgb, nullptr) << profilePath;
  if (rgb == nullptr) return errors;
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM transform =
      cmsCreateTransform(rgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
  EXPECT_NE(transform, nullptr);
  if (transform != nullptr) {
    for (const Sample& s : samples) {
      cmsCIELab out;
      cmsDoTransform(transform, s.rgb.data(), &out, 1);
      const double e76 = cmsDeltaE(&out, &s.lab);
      const double e2000 = cmsCIE2000DeltaE(&out, &s.lab, 1, 1, 1);
      errors.mean76 += e76 / samples.size();
      errors.mean2000 += e2000 / samples.size();
      errors.max76 = std::max(errors.max76, e76);
      errors.max2000 = std::max(errors.max2000, e2000);
    }
    cmsDeleteTransform(transform);
  }
  cmsCloseProfile(lab);
  cmsCloseProfile(rgb);
  return errors;
}

// The patch pairs the scanner profile is made from: the scan's averaged patches with the
// reference XYZ and Lab, as an ArgyllCMS .ti3 file.
void WriteTi3(const std::string& path, const std::string& scan, TargetKind kind) {
  image::CTargetScanImage image(kind == TargetKind::kReflective);
  ASSERT_EQ(image.Load(scan), 1);
  ASSERT_EQ(image.ExtractPatches(), 1);
  const image::PatchValue* values = image.GetPatchValues();
  targets::PatchColours rgb{};
  for (int s = 0; s < targets::kTargetPatches; ++s) {
    rgb[s] = {values[s].red, values[s].green, values[s].blue};
  }
  ASSERT_TRUE(targets::WritePatchPairs(path, kind, rgb));
}

using test_support::ReadText;

// The two targets the system paints, each at its own resolution.
struct TargetCase {
  TargetKind kind;
  const char* name;
  const char* options;
  int dpi;
};
const TargetCase kTargetCases[] = {
    {TargetKind::kReflective, "reflective", "", 200},
    {TargetKind::kTransparency, "transparency", " --transparency", 300},
};

class ScannerProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-scanner");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    colour_ = root_ + "/color";
    fs::create_directory(colour_);
    ASSERT_TRUE(
        targets::WriteReferenceFile(TargetKind::kReflective, "IT8.7/2", colour_ + "/Refl57.REF"));
    ASSERT_TRUE(
        targets::WriteReferenceFile(TargetKind::kTransparency, "IT8.7/1", colour_ + "/Tran45.REF"));
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs tintara; its exit status, with stderr kept in err_.
  int Run(const std::string& args) {
    const std::string command = std::string(kProgram) + " --colour-folder " + colour_ + " " + args +
                                " >" + root_ + "/out.txt 2>" + root_ + "/err.txt";
    const int status = std::system(command.c_str());
    err_ = ReadText(root_ + "/err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string root_, colour_, err_;
};

TEST_F(ScannerProfileTest, BothTargetsMakeRegisteredProfilesCloseToTheReference) {
  std::printf("%-13s %-16s %-9s %8s %8s %8s %8s\n", "target", "profile", "colours", "dE76", "max",
              "dE2000", "max");
  for (const TargetCase& c : kTargetCases) {
    const std::string scan = root_ + "/" + c.name + ".tif";
    const std::string profile = root_ + "/" + c.name + ".icm";
    ASSERT_EQ(Run("target paint " + scan + c.options + " --dpi " + std::to_string(c.dpi)), 0)
        << err_;
    ASSERT_EQ(Run("scanner-profile " + scan + " " + profile + c.options + " --model SCN1"), 0)
        << err_;

    // colprof: a Lab cLUT input profile from the same pairs, absolute like ours (-ua), at its
    // quick quality to keep the suite short (bench_scanner_profile compares -qm).
    const std::string base = root_ + "/" + c.name + "-argyll";
    WriteTi3(base + ".ti3", scan, c.kind);
    const std::string colprof =
        "colprof -ql -al -ua -O " + base + ".icc " + base + " >" + root_ + "/colprof.txt 2>&1";
    ASSERT_EQ(std::system(colprof.c_str()), 0) << ReadText(root_ + "/colprof.txt");

    for (const bool between : {false, true}) {
      const std::vector<Sample> samples = Samples(c.kind, between);
      const Errors ours = Evaluate(profile, samples);
      const Errors argyll = Evaluate(base + ".icc", samples);
      for (const auto& [who, e] : {std::pair{"tintara", ours}, std::pair{"colprof -al", argyll}}) {
        std::printf("%-13s %-16s %-9s %8.2f %8.2f %8.2f %8.2f\n", c.name, who,
                    between ? "between" : "patches", e.mean76, e.max76, e.mean2000, e.max2000);
      }
      // Only each row's grey (and patches whose darkest channel lies within 5 of it) are
      // evaluated by the row that was fitted to them: the row choice sends the other hue
      // patches to the next darker row. The method's own error on these targets is thus about
      // 4.5 dE2000 on average; a mis-ordered or mis-encoded grid gives tens.
      EXPECT_LT(ours.mean2000, 6.0) << c.name << (between ? " between" : " patches");
      EXPECT_LT(ours.max2000, 25.0) << c.name << (between ? " between" : " patches");
    }
    // The row greys come back within the 8-bit grid's precision: L, a + 128 and b + 128 are
    // truncated, so an a or b a hair below 0 is stored as -1.
    const std::vector<Sample> patches = Samples(c.kind, false);
    for (int row = 0; row < targets::kTargetRows; ++row) {
      const Errors grey = Evaluate(profile, {patches[row * targets::kTargetColumns + 15]});
      EXPECT_LT(grey.max76, 1.5) << c.name << " row " << row;
    }

    colour_system::SystemProfileConfig config(colour_ + "/ColorSys.ccs");
    ASSERT_EQ(config.Load(), colour_system::kOk);
    EXPECT_GE(config.FindByPath(colour_system::kInputKind, profile), 0) << c.name;
  }
}

// A reflective reference with one set too few.
void WriteShortReference(const std::string& path) {
  measure::MeasurementSet set;
  ASSERT_TRUE(set.Allocate(287, 3));
  set.SetType("IT8.7/2");
  for (std::string* header :
       {&set.originator, &set.descriptor, &set.created, &set.serial, &set.manufacturer}) {
    *header = "\"x\"";
  }
  set.SetFieldName(0, "XYZ_X");
  set.SetFieldName(1, "XYZ_Y");
  set.SetFieldName(2, "XYZ_Z");
  for (int s = 0; s < 287; ++s) {
    set.SetSampleId(s, std::to_string(s + 1));
    const float xyz[3] = {50, 50, 50};
    set.SetSet(s, xyz, 3);
  }
  ASSERT_TRUE(set.Write(path));
}

TEST_F(ScannerProfileTest, BadInputWritesNoProfileAndLeavesTheConfigurationAlone) {
  const std::string scan = root_ + "/scan.tif", transparency = root_ + "/transparency.tif",
                    lowDpi = root_ + "/99dpi.tif", grey = root_ + "/grey.tif";
  ASSERT_TRUE(targets::WriteTargetScan(TargetKind::kReflective, 150, scan));
  ASSERT_TRUE(targets::WriteTargetScan(TargetKind::kTransparency, 300, transparency));
  ASSERT_TRUE(targets::WriteTargetScan(TargetKind::kReflective, 99, lowDpi));
  const targets::PaintedScan painted = targets::PaintTargetScan(TargetKind::kReflective, 150);
  ASSERT_TRUE(targets::WriteTiff(grey, painted.width, painted.height, 1,
                                 std::vector<std::uint8_t>(painted.rgb.size() / 3, 128), 150));
  // Every patch neutral: no row of the fit has a solution.
  const std::string neutral = root_ + "/neutral.tif";
  targets::PatchColours greys{};
  for (int s = 0; s < targets::kTargetPatches; ++s) {
    const auto v = static_cast<std::uint8_t>(250 - s % 240);
    greys[s] = {v, v, v};
  }
  const targets::PaintedScan neutralScan =
      targets::PaintPatches(TargetKind::kReflective, 150, greys);
  ASSERT_TRUE(
      targets::WriteTiff(neutral, neutralScan.width, neutralScan.height, 3, neutralScan.rgb, 150));
  // One good profile first, so that the configuration holds an entry.
  ASSERT_EQ(Run("scanner-profile " + scan + " " + root_ + "/good.icm"), 0) << err_;
  const std::string configuration = ReadText(colour_ + "/ColorSys.ccs");
  ASSERT_FALSE(configuration.empty());

  const std::string refl = colour_ + "/Refl57.REF";
  const std::string text2193 = platform::LoadText(2193);
  struct Case {
    const char* what;
    std::string scan;
    void (*prepare)(const std::string& refl);
    std::string message;  // expected on stderr; empty: no message of the creation
  };
  auto keep = [](const std::string&) {};
  const Case cases[] = {
      {"transparency scan as reflective", transparency, keep, text2193},
      {"99 dpi", lowDpi, keep, text2193},
      {"grey scan", grey, keep, text2193},
      {"missing scan", root_ + "/none.tif", keep, text2193},
      {"no solvable row", neutral, keep, platform::LoadText(2194)},
      {"wrong reference type", scan,
       [](const std::string& path) {
         ASSERT_TRUE(targets::WriteReferenceFile(TargetKind::kReflective, "IT8.7/1", path));
       },
       platform::LoadText(2187)},
      {"287 reference sets", scan, WriteShortReference, ""},
      {"missing reference", scan, [](const std::string& path) { fs::remove(path); },
       platform::LoadText(2184)},
  };
  for (const Case& c : cases) {
    c.prepare(refl);
    const std::string out = root_ + "/bad.icm";
    EXPECT_EQ(Run("scanner-profile " + c.scan + " " + out), 1) << c.what;
    EXPECT_FALSE(fs::exists(out)) << c.what;
    EXPECT_EQ(ReadText(colour_ + "/ColorSys.ccs"), configuration) << c.what;
    // The expected message, if any, and then the program's own last word only.
    std::size_t lines = 0;
    for (std::size_t at = err_.find("tintara: "); at != std::string::npos;
         at = err_.find("tintara: ", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, c.message.empty() ? 1u : 2u) << c.what << ": " << err_;
    if (!c.message.empty()) {
      EXPECT_NE(err_.find("tintara: " + c.message), std::string::npos) << c.what << ": " << err_;
    }
    EXPECT_NE(err_.find("tintara: no profile written"), std::string::npos) << c.what;
  }
}

TEST_F(ScannerProfileTest, HeaderOptionsReachTheProfileAndNoRegisterOnlyWrites) {
  const std::string scan = root_ + "/scan.tif", out = root_ + "/matte.icm";
  ASSERT_TRUE(targets::WriteTargetScan(TargetKind::kReflective, 150, scan));
  ASSERT_EQ(Run("scanner-profile " + scan + " " + out +
                " --matte --intent saturation --cmm ABCD --platform APPL --manufacturer"
                " XY --model M1 --no-register"),
            0)
      << err_;
  EXPECT_FALSE(fs::exists(colour_ + "/ColorSys.ccs"));
  platform::File file;
  ASSERT_TRUE(file.Open(out, platform::File::Mode::kRead));
  icc::IccProfile profile;
  ASSERT_EQ(profile.Read(file), icc::kOk);
  EXPECT_EQ(profile.GetDeviceClassText(), "scnr");
  EXPECT_EQ(profile.GetCmmTypeText(), "ABCD");
  EXPECT_EQ(profile.GetPrimaryPlatformText(), "APPL");
  EXPECT_EQ(profile.Header().deviceManufacturer, 0x58590000u);  // "XY" and two zero bytes
  EXPECT_EQ(profile.Header().deviceModel, 0x4D310000u);
  EXPECT_EQ(profile.GetRenderingIntent(), 2u);
  EXPECT_EQ(profile.GetDeviceAttributes(), 2u);  // reflective, matte
  EXPECT_EQ(profile.GetTagCount(), 6u);          // desc, wtpt, bkpt, A2B0, B2A0, cprt
}

// The precise model on both targets: every patch and the colours between them come back close
// to their true Lab through Little CMS, in each intent the profile holds, with 16-bit tables.
TEST_F(ScannerProfileTest, PreciseProfilesOfBothTargets) {
  for (const TargetCase& c : kTargetCases) {
    const std::string scan = root_ + "/" + c.name + ".tif";
    const std::string profile = root_ + "/" + c.name + "-precise.icm";
    ASSERT_EQ(Run("target paint " + scan + c.options + " --dpi " + std::to_string(c.dpi)), 0)
        << err_;
    ASSERT_EQ(Run("scanner-profile --precise " + scan + " " + profile + c.options), 0) << err_;
    cmsHPROFILE opened = cmsOpenProfileFromFile(profile.c_str(), "r");
    ASSERT_NE(opened, nullptr);
    for (const char* signature : {"A2B0", "A2B1", "A2B2"}) {
      char type[4] = {};
      cmsReadRawTag(opened, static_cast<cmsTagSignature>(icc::MakeSignature(signature)), type, 4);
      EXPECT_EQ(std::string(type, 4), "mft2") << signature;
    }
    cmsCloseProfile(opened);
    for (const bool between : {false, true}) {
      const Errors e = Evaluate(profile, Samples(c.kind, between));
      std::printf("%-13s %-16s %-9s %8.2f %8.2f %8.2f %8.2f\n", c.name, "tintara --precise",
                  between ? "between" : "patches", e.mean76, e.max76, e.mean2000, e.max2000);
      EXPECT_LE(e.mean2000, between ? 1.0 : 0.5) << c.name << (between ? " between" : " patches");
      EXPECT_LE(e.max2000, between ? 5.0 : 3.0) << c.name << (between ? " between" : " patches");
    }
  }
}

}  // namespace
