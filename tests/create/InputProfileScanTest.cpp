// Reading the scanned target and the reference data of an input profile: the target kind
// follows the profile's transparency attribute, the patches land in their groups, and a scan
// that does not fit shows 2193.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "create/InputProfile.h"
#include "icc/IccProfile.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"
#include "support/WriteFaults.h"
#include "targets/ScanPainter.h"
#include "targets/TargetDescription.h"

namespace {

namespace fs = std::filesystem;
using create::CCreateInputProf;
using targets::TargetKind;

class InputReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-input");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  icc::IccProfile& Profile(std::uint32_t attributes) {
    profile_.InitHeader(create::kInputDevice);
    profile_.SetDeviceAttributes(attributes);
    return profile_;
  }

  std::string root_;
  icc::IccProfile profile_;
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scope_{frontEnd_};
};

TEST_F(InputReadTest, TheTransparencyBitChoosesTheTargetOfTheScan) {
  struct Case {
    TargetKind painted;
    std::uint32_t attributes;  // 1 transparency, 2 matte
    bool read;
  };
  const Case cases[] = {
      {TargetKind::kReflective, 0, true},    {TargetKind::kReflective, 2, true},
      {TargetKind::kTransparency, 1, true},  {TargetKind::kTransparency, 3, true},
      {TargetKind::kTransparency, 0, false}, {TargetKind::kReflective, 1, false},
  };
  for (const Case& c : cases) {
    const std::string scan = root_ + "/scan.tif";
    ASSERT_TRUE(targets::WriteTargetScan(c.painted, 300, scan));
    frontEnd_.messages.clear();
    frontEnd_.progress.clear();
    CCreateInputProf creation;
    EXPECT_EQ(creation.ReadScan(scan, Profile(c.attributes)), c.read) << c.attributes;
    if (!c.read) {
      ASSERT_EQ(frontEnd_.messages.size(), 1u);
      EXPECT_EQ(frontEnd_.messages[0].id, 2193);
      continue;
    }
    EXPECT_TRUE(frontEnd_.messages.empty());
    ASSERT_FALSE(frontEnd_.progress.empty());
    EXPECT_EQ(frontEnd_.progress[0].text, "Loading Reference Data...");
    EXPECT_EQ(frontEnd_.progress[0].maximum, 287);
    EXPECT_EQ(frontEnd_.progress[0].step, 10);

    // The scanner model's colour of each set, in its group.
    const targets::TargetPatches patches = targets::DescribeTarget(c.painted);
    auto expect = [&patches](int set, const std::uint8_t(&rgb)[3]) {
      const auto model = targets::ScanColour(patches[set].x, patches[set].y, patches[set].z);
      EXPECT_EQ(rgb[0], model[0]) << "set " << set + 1;
      EXPECT_EQ(rgb[1], model[1]) << "set " << set + 1;
      EXPECT_EQ(rgb[2], model[2]) << "set " << set + 1;
    };
    for (int s = 0; s < 264; ++s) expect(s, creation.chromaticRgb[s / 22][s % 22]);
    expect(264, creation.whiteRgb);
    for (int g = 0; g < 22; ++g) expect(265 + g, creation.greyRgb[g]);
    expect(287, creation.blackRgb);
  }
}

TEST_F(InputReadTest, ScansThatDoNotFitShow2193) {
  const targets::PaintedScan reflective = targets::PaintTargetScan(TargetKind::kReflective, 200);
  // The same pixels as one grey channel.
  std::vector<std::uint8_t> grey(reflective.rgb.size() / 3);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = reflective.rgb[i * 3];
  const std::string badDpi = root_ + "/99dpi.tif", wrongSize = root_ + "/size.tif",
                    greyScan = root_ + "/grey.tif", notTiff = root_ + "/text.tif";
  ASSERT_TRUE(targets::WriteTargetScan(TargetKind::kReflective, 99, badDpi));
  // Pixels of a 200-dpi scan labelled 150 dpi: 8 by 5 inches.
  ASSERT_TRUE(
      targets::WriteTiff(wrongSize, reflective.width, reflective.height, 3, reflective.rgb, 150));
  ASSERT_TRUE(targets::WriteTiff(greyScan, reflective.width, reflective.height, 1, grey, 200));
  for (const std::string& path : {badDpi, wrongSize, greyScan, root_ + "/missing.tif"}) {
    frontEnd_.messages.clear();
    CCreateInputProf creation;
    EXPECT_FALSE(creation.ReadScan(path, Profile(0))) << path;
    ASSERT_EQ(frontEnd_.messages.size(), 1u) << path;
    EXPECT_EQ(frontEnd_.messages[0].id, 2193);
    EXPECT_EQ(frontEnd_.messages[0].text, "Unsupproted image file, load image failed.");
  }
}

TEST_F(InputReadTest, TheTransparencyBitChoosesTheReferenceFile) {
  const std::string folder = root_ + "/color";
  fs::create_directory(folder);
  ASSERT_TRUE(
      targets::WriteReferenceFile(TargetKind::kTransparency, "IT8.7/1", folder + "/Tran45.REF"));
  const targets::TargetPatches transparency = targets::DescribeTarget(TargetKind::kTransparency);
  for (const std::uint32_t attributes : {1u, 3u}) {
    CCreateInputProf creation;
    ASSERT_TRUE(creation.ReadReference(folder, Profile(attributes)));
    EXPECT_FLOAT_EQ(creation.mediaWhite[1], static_cast<float>(transparency[264].y));
    EXPECT_FLOAT_EQ(creation.mediaBlack[2], static_cast<float>(transparency[287].z));
    EXPECT_FLOAT_EQ(creation.greyXyz[0][0], static_cast<float>(transparency[265].x));
    EXPECT_FLOAT_EQ(creation.chromaticXyz[3][5][1], static_cast<float>(transparency[3 * 22 + 5].y));
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
  // Reflective, glossy or matte: "Refl57.REF", which is missing.
  for (const std::uint32_t attributes : {0u, 2u}) {
    frontEnd_.messages.clear();
    CCreateInputProf creation;
    EXPECT_FALSE(creation.ReadReference(folder, Profile(attributes)));
    ASSERT_EQ(frontEnd_.messages.size(), 1u);
    EXPECT_EQ(frontEnd_.messages[0].id, 2184);
  }
  // A transparency reference under the reflective name is of the wrong type.
  fs::copy_file(folder + "/Tran45.REF", folder + "/Refl57.REF");
  frontEnd_.messages.clear();
  CCreateInputProf creation;
  EXPECT_FALSE(creation.ReadReference(folder, Profile(2)));
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2187);
}

// The reference files as Little CMS's IT8 reader sees them: type, 288 sets, the XYZ and Lab
// fields agreeing under D50, the white near Y 100, rows from light to dark; and each row's
// patches 12 to 18 hold a neutral grey in 15 and, through the scanner model, all six orders of
// red, green and blue, so that the fit has a solution in every row.
TEST_F(InputReadTest, ReferenceFilesDescribeTheTargetTheFitNeeds) {
  struct Case {
    TargetKind kind;
    const char* type;
  };
  for (const Case& c :
       {Case{TargetKind::kReflective, "IT8.7/2"}, Case{TargetKind::kTransparency, "IT8.7/1"}}) {
    const std::string path = root_ + "/reference.txt";
    ASSERT_TRUE(targets::WriteReferenceFile(c.kind, c.type, path));
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.c_str());
    ASSERT_NE(it8, nullptr);
    EXPECT_STREQ(cmsIT8GetSheetType(it8), c.type);
    EXPECT_EQ(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"), 288);
    std::vector<cmsCIELab> labs;
    for (int s = 0; s < 288; ++s) {
      cmsCIEXYZ xyz{cmsIT8GetDataRowColDbl(it8, s, 1) / 100,
                    cmsIT8GetDataRowColDbl(it8, s, 2) / 100,
                    cmsIT8GetDataRowColDbl(it8, s, 3) / 100};
      cmsCIELab fromXyz;
      cmsXYZ2Lab(cmsD50_XYZ(), &fromXyz, &xyz);
      const cmsCIELab lab{cmsIT8GetDataRowColDbl(it8, s, 4), cmsIT8GetDataRowColDbl(it8, s, 5),
                          cmsIT8GetDataRowColDbl(it8, s, 6)};
      // XYZ are stored to hundredths: near black, where f(t) has the slope 7.787, 0.005 of X
      // moves a by 0.2, and a grey of L 8 comes back about 0.35 away.
      EXPECT_LT(cmsDeltaE(&fromXyz, &lab), 0.4) << c.type << " set " << s + 1;
      labs.push_back(lab);
    }
    EXPECT_EQ(cmsIT8FindDataFormat(it8, "XYZ_X"), 1);
    EXPECT_EQ(cmsIT8FindDataFormat(it8, "LAB_B"), 6);
    EXPECT_GT(cmsIT8GetDataRowColDbl(it8, 264, 2), 90.0);  // set 265, the media white
    EXPECT_LE(cmsIT8GetDataRowColDbl(it8, 264, 2), 100.0);
    EXPECT_LT(cmsIT8GetDataRowColDbl(it8, 287, 2), 3.0);  // set 288, the media black
    cmsIT8Free(it8);

    const targets::TargetPatches patches = targets::DescribeTarget(c.kind);
    for (int row = 0; row < 12; ++row) {
      const cmsCIELab& grey = labs[row * 22 + 15];
      EXPECT_EQ(grey.a, 0.0);
      EXPECT_EQ(grey.b, 0.0);
      if (row > 0) {
        EXPECT_LT(grey.L, labs[(row - 1) * 22 + 15].L);
      }
      std::set<std::array<int, 3>> orders;
      for (int column : {12, 13, 14, 16, 17, 18}) {
        const targets::TargetPatch& p = patches[row * 22 + column];
        EXPECT_NEAR(p.l, grey.L, 0.01);
        const auto rgb = targets::ScanColour(p.x, p.y, p.z);
        std::array<int, 3> order = {0, 1, 2};
        std::sort(order.begin(), order.end(), [&rgb](int i, int j) { return rgb[i] > rgb[j]; });
        EXPECT_NE(rgb[order[0]], rgb[order[1]]) << row << " " << column;
        EXPECT_NE(rgb[order[1]], rgb[order[2]]) << row << " " << column;
        orders.insert(order);
      }
      EXPECT_EQ(orders.size(), 6u) << c.type << " row " << row;
    }
  }
}

// The painted scans are plain TIFF files for libtiff too.
// A scan painted over an earlier one on a full disk, or killed: the earlier scan stays.
TEST_F(InputReadTest, APaintedScanReplacesWholeOrNotAtAll) {
  const std::string scan = root_ + "/scan.tif";
  test_support::ExpectPreviousKept(scan, {'o', 'l', 'd'}, {0, 100, 100000}, [&] {
    EXPECT_FALSE(targets::WriteTargetScan(TargetKind::kReflective, 100, scan));
  });
}

TEST_F(InputReadTest, PaintedScansReadInLibtiff) {
  const std::string scan = root_ + "/scan.tif";
  ASSERT_TRUE(targets::WriteTargetScan(TargetKind::kTransparency, 250, scan));
  const std::string command = "tiffinfo -D " + scan + " >" + root_ + "/info.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(root_ + "/info.txt");
  const std::string info{std::istreambuf_iterator<char>(in), {}};
  // 24 patches of 0.1771 inch at 250 dpi: 1063 x 706 pixels.
  EXPECT_NE(info.find("Image Width: 1063 Image Length: 706"), std::string::npos) << info;
  EXPECT_NE(info.find("Resolution: 250, 250 pixels/inch"), std::string::npos) << info;
}

}  // namespace
