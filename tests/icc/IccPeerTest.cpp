// Real profiles from the installed packages, read and written back, compared with ArgyllCMS
// iccdump; and profiles this system builds, checked with iccdump and Little CMS.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IccDump.h"
#include "IccTestSupport.h"
#include "icc/IccProfile.h"
#include "platform/RecordingFrontEnd.h"
#include "support/InstalledProfiles.h"

namespace {

using icc::IccProfile;
using icc::MakeSignature;
using namespace icctest;

using test_support::InstalledProfiles;

// The scoped object is built from frontEnd, so it must be declared after it; it is then also
// destroyed first. Messages raised during a test collect in frontEnd.
class IccPeerTest : public ::testing::Test {
 protected:
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped{frontEnd};
};

TEST_F(IccPeerTest, EveryInstalledProfileReadsAndWritesBack) {
  const std::vector<std::string> paths = InstalledProfiles();
  ASSERT_GE(paths.size(), 30u);
  int version4 = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const Bytes original = ReadBytes(path);
    // 128 header bytes and the 4-byte tag count; the direct reads at 8 and 128 below rely on it.
    ASSERT_GE(original.size(), 132u);
    IccProfile profile;
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
    ASSERT_EQ(profile.Read(file), 0);
    // Byte 8 is the major version number.
    if (original[8] == 4) ++version4;
    const std::uint32_t count = Get32(original, 128);
    ASSERT_EQ(profile.GetTagCount(), count);

    const Bytes written = WrittenBytes(profile, "roundtrip.icc");
    // Same header but for the size; each tag's bytes at its recomputed, padded offset.
    EXPECT_TRUE(std::equal(original.begin() + 4, original.begin() + 128, written.begin() + 4));
    EXPECT_EQ(Get32(written, 128), count);
    // Tag data starts right behind the table of 12-byte entries: with 9 tags at 132 + 108 = 240.
    std::uint32_t offset = 132 + 12 * count;
    for (std::uint32_t i = 0; i < count; ++i) {
      // Entry i starts at 132 + 12 * i and holds the signature, then the offset, then the size.
      // The original offset may be unaligned or shared with another tag; the written one is the
      // running sum, so shared data is written once per entry.
      const std::uint32_t at = Get32(original, 136 + 12 * i);
      const std::uint32_t size = Get32(original, 140 + 12 * i);
      ASSERT_EQ(Get32(written, 132 + 12 * i), Get32(original, 132 + 12 * i));
      ASSERT_EQ(Get32(written, 136 + 12 * i), offset);
      // The table keeps the unpadded size; the padding shows up just in the next tag's offset.
      ASSERT_EQ(Get32(written, 140 + 12 * i), size);
      ASSERT_TRUE(
          std::equal(original.begin() + at, original.begin() + at + size, written.begin() + offset))
          << "tag " << i;
      // A size of 13 checks the bytes at 13, 14 and 15; a size divisible by 4 checks none.
      for (std::uint32_t pad = size; pad % 4 != 0; ++pad) ASSERT_EQ(written[offset + pad], 0);
      // Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
      offset += (size + 3) / 4 * 4;
    }
    // The last tag is padded as well, so the file length equals the running offset, and the
    // header's size field must agree with it.
    EXPECT_EQ(written.size(), offset);
    EXPECT_EQ(Get32(written, 0), offset);

    // The written profile opens in Little CMS (v2 and v4 alike) with all its tags.
    cmsHPROFILE lcms = cmsOpenProfileFromFile(TempPath("roundtrip.icc").c_str(), "r");
    ASSERT_NE(lcms, nullptr);
    EXPECT_EQ(cmsGetTagCount(lcms), static_cast<cmsInt32Number>(count));
    // Closed within the loop, because the next profile is written to the same path.
    cmsCloseProfile(lcms);
  }
  // Guards the test itself: without a version 4 profile among the installed ones, half of its
  // claim would go unchecked.
  EXPECT_GT(version4, 0);
  // Reading a profile with more than 40 tags asks a question, which would be recorded here.
  EXPECT_EQ(frontEnd.messages.size(), 0u);
}

TEST_F(IccPeerTest, HeaderAndTagTableAgreeWithIccDump) {
  const char* const paths[] = {
      "/usr/share/color/icc/sRGB.icc",
      "/usr/share/color/icc/LCMSLABI.ICM",
      "/usr/share/color/icc/Gray.icc",
      "/usr/share/color/icc/ITULab.icc",
      "/usr/share/color/icc/CineLogCurve.icc",
      "/usr/share/color/argyll/ref/lab2lab.icm",
      "/usr/share/color/argyll/ref/ClayRGB1998.icm",
      "/usr/share/color/argyll/ref/Rec709.icm",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    const Dump dump = IccDump(path);
    // Must hold before the fields are used, since at() throws when a field was not printed. The
    // output goes into the failure text.
    ASSERT_EQ(dump.status, 0) << dump.output;
    IccProfile profile;
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
    ASSERT_EQ(profile.Read(file), 0);
    EXPECT_EQ(dump.header.at("size"), profile.GetProfileSizeText() + " bytes");
    // The dump prints this signature in quotes; the profile's text has none.
    EXPECT_EQ(Unquote(dump.header.at("CMM")), profile.GetCmmTypeText());
    EXPECT_EQ(DumpedVersion(dump.header.at("Version")), profile.GetVersionText());
    EXPECT_EQ(DumpedClass(dump.header.at("Device Class")), profile.GetDeviceClassText());
    EXPECT_EQ(DumpedSpace(dump.header.at("Color Space")), profile.GetDataColourSpaceText());
    EXPECT_EQ(DumpedSpace(dump.header.at("Conn. Space")), profile.GetConnectionSpaceText());
    EXPECT_EQ(DumpedIntent(dump.header.at("Rndrng Intnt")),
              static_cast<int>(profile.GetRenderingIntent()));
    // Stops the test on a mismatch, so the index loop below stays inside both lists. Tags are
    // compared by position, which makes their order part of the check.
    ASSERT_EQ(dump.tags.size(), profile.GetTagCount());
    for (int i = 0; i < static_cast<int>(dump.tags.size()); ++i) {
      EXPECT_EQ(dump.tags[i].signature, profile.GetTagSignatureText(i));
      EXPECT_EQ(dump.tags[i].type, icc::SignatureText(profile.GetTagTypeAt(i)));
      // Holds because Read keeps the offsets found in the file; they are recomputed when the
      // directory changes or the profile is written.
      EXPECT_EQ(dump.tags[i].offset, profile.GetTagEntryAt(i)->offset);
      EXPECT_EQ(std::to_string(dump.tags[i].size), profile.GetTagSizeText(i));
    }
  }
}

// A display profile as the display creation builds it, and a printer profile with an 8-bit
// and a 16-bit table.
void BuildDisplayProfile(IccProfile& profile) {
  // Kind 2 sets the display class with RGB data and XYZ as connection space; the setters then fill
  // in further fields. A failed ASSERT leaves just this function, and the calling test goes on.
  profile.InitHeader(2);
  profile.SetCmmType("TNTR");
  profile.SetPrimaryPlatform("MSFT");
  profile.SetDeviceManufacturer("TNTR");
  profile.SetDeviceModel("disp");
  profile.SetRenderingIntent(0);
  // The count includes the terminating zero: 13 characters + 1.
  ASSERT_EQ(profile.SetDescription(14, "Tintara test."), 0);
  profile.SetHeaderIlluminant(0.9642f, 1.0f, 0.8249f);
  // The three colourants add up to the header illuminant within rounding; their Y values give
  // 0.2225 + 0.7169 + 0.0606 = 1.0. The white check of the transform in the display test depends
  // on that sum.
  ASSERT_EQ(profile.AddXyz(MakeSignature("rXYZ"), 0.4361f, 0.2225f, 0.0139f), 0);
  ASSERT_EQ(profile.AddXyz(MakeSignature("gXYZ"), 0.3851f, 0.7169f, 0.0971f), 0);
  ASSERT_EQ(profile.AddXyz(MakeSignature("bXYZ"), 0.1431f, 0.0606f, 0.7141f), 0);
  // With a count of 1 the curve is a single gamma value and needs no table. With larger counts, as
  // below, the points come from the array.
  ASSERT_EQ(profile.AddCurve(MakeSignature("rTRC"), 1, 2.2f, nullptr), 0);
  const std::uint16_t five[5] = {0, 8000, 24000, 44000, 65535};
  ASSERT_EQ(profile.AddCurve(MakeSignature("gTRC"), 5, 0.0f, five), 0);
  std::uint16_t ramp[256];
  // 257 * 255 = 65535, so the ramp covers the full 16-bit range in equal steps and is an identity
  // curve.
  for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint16_t>(257 * i);
  ASSERT_EQ(profile.AddCurve(MakeSignature("bTRC"), 256, 0.0f, ramp), 0);
  ASSERT_EQ(profile.AddXyz(MakeSignature("wtpt"), 0.9505f, 1.0f, 1.089f), 0);
  ASSERT_EQ(profile.AddText(MakeSignature("cprt"), 17, "No copyright set"), 0);
}

// Little CMS reads every tag that was written.
void ExpectEveryTagReads(const IccProfile& profile, cmsHPROFILE lcms) {
  ASSERT_EQ(cmsGetTagCount(lcms), static_cast<cmsInt32Number>(profile.GetTagCount()));
  for (int i = 0; i < static_cast<int>(profile.GetTagCount()); ++i) {
    const auto signature = static_cast<cmsTagSignature>(profile.GetTagSignatureAt(i));
    EXPECT_TRUE(cmsIsTag(lcms, signature)) << profile.GetTagSignatureText(i);
    // cmsIsTag just looks the signature up, while cmsReadTag parses the data, so this catches tags
    // whose contents are malformed. The result belongs to the open profile and must not be freed.
    EXPECT_NE(cmsReadTag(lcms, signature), nullptr) << profile.GetTagSignatureText(i);
  }
}

TEST_F(IccPeerTest, DisplayProfileWeWriteOpensInPeers) {
  IccProfile profile;
  BuildDisplayProfile(profile);
  const std::string path = TempPath("display.icm");
  {
    // The inner scope ends the life of the file object before iccdump and Little CMS open the same
    // path.
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kCreate));
    ASSERT_EQ(profile.Write(file), 0);
  }
  const Dump dump = IccDump(path, "-v3");
  EXPECT_EQ(dump.status, 0) << dump.output;
  // The dump holds the error stream too, so complaints that do not change the exit status are
  // found here.
  EXPECT_EQ(dump.output.find("Warning"), std::string::npos) << dump.output;
  EXPECT_EQ(dump.output.find("Error"), std::string::npos) << dump.output;
  EXPECT_EQ(dump.header.at("Device Class"), "Display");
  EXPECT_EQ(dump.tags.size(), 9u);

  cmsHPROFILE lcms = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(lcms, nullptr);
  ExpectEveryTagReads(profile, lcms);
  EXPECT_EQ(cmsGetDeviceClass(lcms), cmsSigDisplayClass);
  EXPECT_EQ(cmsGetColorSpace(lcms), cmsSigRgbData);
  EXPECT_EQ(cmsGetPCS(lcms), cmsSigXYZData);
  const auto* red = static_cast<const cmsCIEXYZ*>(cmsReadTag(lcms, cmsSigRedColorantTag));
  ASSERT_NE(red, nullptr);
  // One s15Fixed16 step is 1/65536, about 0.000015, so the tolerance covers rounding on both
  // sides.
  EXPECT_NEAR(red->X, 0.4361, 1e-4);
  EXPECT_NEAR(red->Y, 0.2225, 1e-4);
  const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(lcms, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  EXPECT_NEAR(white->Z, 1.089, 1e-4);
  const auto* gamma = static_cast<const cmsToneCurve*>(cmsReadTag(lcms, cmsSigRedTRCTag));
  ASSERT_NE(gamma, nullptr);
  // Compared with the stored value, not with 2.2: the gamma is kept in 1/256 steps, and 563 / 256
  // = 2.19921875.
  EXPECT_NEAR(cmsEstimateGamma(gamma, 0.01), 2.19921875, 0.01);
  const auto* points = static_cast<const cmsToneCurve*>(cmsReadTag(lcms, cmsSigGreenTRCTag));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(cmsGetToneCurveEstimatedTableEntries(points), 5u);
  EXPECT_EQ(cmsGetToneCurveEstimatedTable(points)[2], 24000);
  const auto* ramp = static_cast<const cmsToneCurve*>(cmsReadTag(lcms, cmsSigBlueTRCTag));
  ASSERT_NE(ramp, nullptr);
  // The input 25700 falls exactly on entry 100 of the 256-entry ramp, so no interpolation error
  // can arise.
  EXPECT_EQ(cmsEvalToneCurve16(ramp, 257 * 100), 257 * 100);
  char text[64] = {};
  cmsGetProfileInfoASCII(lcms, cmsInfoDescription, "en", "US", text, sizeof text);
  EXPECT_STREQ(text, "Tintara test.");
  cmsGetProfileInfoASCII(lcms, cmsInfoCopyright, "en", "US", text, sizeof text);
  EXPECT_STREQ(text, "No copyright set");
  // And it transforms: white RGB goes to the white of the PCS.
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  // TYPE_XYZ_DBL writes three doubles, which is the layout of the cmsCIEXYZ that receives the
  // result.
  cmsHTRANSFORM transform =
      cmsCreateTransform(lcms, TYPE_RGB_8, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(transform, nullptr);
  const std::uint8_t rgb[3] = {255, 255, 255};
  cmsCIEXYZ result;
  cmsDoTransform(transform, rgb, &result, 1);
  // White drives the three curves to 1, so Y is the sum of the colourants' Y values, 1.0.
  EXPECT_NEAR(result.Y, 1.0, 0.01);
  cmsDeleteTransform(transform);
  cmsCloseProfile(xyz);
  cmsCloseProfile(lcms);

  // Read back by this system, the tags are those that were built.
  IccProfile again;
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
  ASSERT_EQ(again.Read(file), 0);
  std::uint16_t table[256];
  // The curve has 256 points and the table 256 entries, so the points come back unchanged: entry
  // 77 is 77 * 257 = 19789.
  ASSERT_EQ(again.CurveToTable(MakeSignature("bTRC"), table), 0);
  EXPECT_EQ(table[77], 77 * 257);
}

TEST_F(IccPeerTest, PrinterProfileTablesOpenInPeers) {
  IccProfile profile;
  profile.InitHeader(3);
  ASSERT_EQ(profile.SetDescription(9, "printer!"), 0);
  ASSERT_EQ(profile.AddXyz(MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f), 0);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // CMYK to Lab, 8-bit, 3 grid points: identity curves, CLUT value = node number.
  std::vector<std::uint8_t> ramp8(4 * 256);
  for (std::size_t i = 0; i < ramp8.size(); ++i) ramp8[i] = static_cast<std::uint8_t>(i % 256);
  // 3 grid points on 4 axes make 3^4 = 81 nodes, with 3 output bytes each.
  std::vector<std::uint8_t> clut8(81 * 3);
  // i / 3 is the node number, so the values run from 100 to 180 and fit in a byte.
  for (std::size_t i = 0; i < clut8.size(); ++i) clut8[i] = static_cast<std::uint8_t>(i / 3 + 100);
  // After the matrix come 4 inputs, 256 entries per input curve, 3 outputs, 256 entries per output
  // curve and 3 grid points. The flag selects 8-bit data, which gives type mft1.
  ASSERT_EQ(profile.AddTable(MakeSignature("A2B0"), true, identity, 4, 256, 3, 256, 3, ramp8.data(),
                             ramp8.data(), clut8.data()),
            0);
  // Lab to CMYK, 16-bit, 2 grid points, 2-entry curves.
  const std::uint16_t ramp16[4 * 2] = {0, 65535, 0, 65535, 0, 65535, 0, 65535};
  // 2 grid points on 3 axes make 8 nodes with 4 outputs each. The largest value, 31 * 1000, fits
  // in 16 bits.
  std::vector<std::uint16_t> clut16(8 * 4);
  for (std::size_t i = 0; i < clut16.size(); ++i) clut16[i] = static_cast<std::uint16_t>(1000 * i);
  ASSERT_EQ(profile.AddTable(MakeSignature("B2A0"), false, identity, 3, 2, 4, 2, 2, ramp16, ramp16,
                             clut16.data()),
            0);
  const std::string path = TempPath("printer.icm");
  {
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kCreate));
    ASSERT_EQ(profile.Write(file), 0);
  }
  const Dump dump = IccDump(path, "-v3");
  EXPECT_EQ(dump.status, 0) << dump.output;
  EXPECT_EQ(dump.output.find("Warning"), std::string::npos) << dump.output;
  ASSERT_EQ(dump.tags.size(), 4u);
  EXPECT_EQ(dump.tags[2].type, "mft1");
  EXPECT_EQ(dump.tags[3].type, "mft2");
  // Fixed part, input curves, CLUT and output curves: 48 + 1024 + 243 + 768 = 2083 bytes.
  EXPECT_EQ(dump.tags[2].size, 48u + 4 * 256 + 243 + 3 * 256);
  // The 16-bit form has a fixed part 4 bytes longer, for the two curve entry counts. 52 + 12 + 64
  // + 16 = 144, since a 2-entry curve takes 4 bytes.
  EXPECT_EQ(dump.tags[3].size, 52u + 3 * 4 + 64 + 4 * 4);

  cmsHPROFILE lcms = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(lcms, nullptr);
  ExpectEveryTagReads(profile, lcms);
  auto* forward = static_cast<cmsPipeline*>(cmsReadTag(lcms, cmsSigAToB0Tag));
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(cmsPipelineInputChannels(forward), 4u);
  EXPECT_EQ(cmsPipelineOutputChannels(forward), 3u);
  // Node (2, 2, 2, 2) is the last of 81: value 180 in each output.
  const cmsUInt16Number black[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  cmsUInt16Number out[4] = {};
  cmsPipelineEval16(black, out, forward);
  // An 8-bit value v becomes 257 * v in 16 bits, so the tolerance is one 8-bit step.
  EXPECT_NEAR(out[0], 180 * 257, 257);
  auto* backward = static_cast<cmsPipeline*>(cmsReadTag(lcms, cmsSigBToA0Tag));
  ASSERT_NE(backward, nullptr);
  EXPECT_EQ(cmsPipelineInputChannels(backward), 3u);
  EXPECT_EQ(cmsPipelineOutputChannels(backward), 4u);
  // Node (1, 0, 1) is number 5: its outputs are 20000 ... 23000.
  const cmsUInt16Number lab[3] = {0xFFFF, 0, 0xFFFF};
  cmsPipelineEval16(lab, out, backward);
  EXPECT_EQ(out[0], 20000);
  EXPECT_EQ(out[3], 23000);
  cmsCloseProfile(lcms);
}

}  // namespace
