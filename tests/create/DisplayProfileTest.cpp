// The display model and the display profile's tags: primaries solved for the white, the
// written profile as Little CMS reads it, the preview of the reference target against Little
// CMS's own transform, and the failures of each step.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "create/CreateProfile.h"
#include "create/DisplayModel.h"
#include "create/DisplayProfile.h"
#include "create/DisplaySettings.h"
#include "icc/IccProfile.h"
#include "measure/MeasurementSet.h"
#include "platform/File.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using create::DisplayModel;
using create::DisplaySettings;

// The defaults worked out by hand (in double): the display white (x y Y = 0.3451 0.3516 0.95)
// and the primaries' XYZ that add up to it.
constexpr double kWhite[3] = {0.3451 * 0.95 / 0.3516, 0.95, (1 - 0.3451 - 0.3516) * 0.95 / 0.3516};
// Three rows of X, Y, Z for red, green and blue, so channel c starts at 3 * c. Each column adds up
// to the white: for Y, 0.2786271 + 0.6115488 + 0.0598241 = 0.95.
constexpr double kPrimaries[9] = {0.5121822, 0.2786271, 0.0286822, 0.2877877, 0.6115488,
                                  0.1284766, 0.1324675, 0.0598241, 0.6623377};

class DisplayProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-display");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
  }
  void TearDown() override {
    // The fault counter is shared state outside the fixture. A test that stops at a failed ASSERT
    // while a fault is armed would otherwise pass the fault on to the next test.
    platform::MemoryFaults::Reset();
    fs::remove_all(root_);
  }

  // A display profile of the settings, written to the folder; its path.
  std::string WriteProfile(const DisplaySettings& settings, DisplayModel& model) {
    // The model comes from the caller, who can look at its curves or make a preview after the
    // profile is written. The steps use EXPECT because ASSERT needs a function that returns void.
    // Create has to come before AddDisplayTags, which uses the model.
    icc::IccProfile profile;
    profile.InitHeader(create::kDisplayDevice);
    EXPECT_TRUE(model.Create());
    EXPECT_TRUE(create::AddDisplayTags(profile, model, settings));
    create::FinishRequest request;
    request.fileName = root_ + "/display.icm";
    request.deviceKind = create::kDisplayDevice;
    EXPECT_EQ(create::SaveProfile(profile, request).status, create::FinishStatus::kWritten);
    return request.fileName;
  }

  // An IT8.7/2 reference file of `sets` patches with the given XYZ fields.
  void WriteReference(int sets, const std::vector<std::string>& fields,
                      const std::vector<float>& xyz) {
    measure::MeasurementSet set;
    set.SetType("IT8.7/2");
    // The reader wants every header value.
    set.originator = "\"Tintara tests\"";
    set.descriptor = "\"display preview reference\"";
    set.created = "\"2026:12\"";
    set.serial = "\"1\"";
    set.manufacturer = "\"Tintara\"";
    // Allocate comes first, since the field names, sample ids and values below are stored by index
    // into what it sets up.
    ASSERT_TRUE(set.Allocate(sets, static_cast<int>(fields.size())));
    for (std::size_t f = 0; f < fields.size(); ++f) {
      ASSERT_TRUE(set.SetFieldName(static_cast<int>(f), fields[f]));
    }
    for (int s = 0; s < sets; ++s) {
      ASSERT_TRUE(set.SetSampleId(s, std::to_string(s + 1)));
      for (std::size_t f = 0; f < fields.size(); ++f) {
        // The index wraps around, so a list with one value fills the whole file with it, while a
        // list of 3 * sets values is used once through. The factor 3 fits the three fields that
        // the callers pass.
        ASSERT_TRUE(set.SetValue(s, static_cast<int>(f), xyz[(3 * s + f) % xyz.size()]));
      }
    }
    ASSERT_TRUE(set.Write(root_ + "/DisPreview.REF"));
  }

  std::string root_;
  // Records the messages that would be shown to a user, so that tests can check their id, icon and
  // text.
  platform::RecordingFrontEnd frontEnd_;
  // Must be declared after frontEnd_: members are built in this order and destroyed in reverse, so
  // the recorder outlives the scope that refers to it.
  platform::ScopedFrontEnd scope_{frontEnd_};
};

// Patches 0 to 263 fill twelve rows of 22 in columns 1 to 22, so 263 = 11 x 22 + 21 lands in row
// 11, column 22. The 24 patches from 264 on fill row 12 from column 0 to column 23.
TEST(DisplayPreviewTest, PatchesFillTheGridRowByRow) {
  const std::pair<int, create::PreviewCell> cases[] = {
      {0, {1, 0}},    {21, {22, 0}},  {22, {1, 1}},    {263, {22, 11}},
      {264, {0, 12}}, {265, {1, 12}}, {287, {23, 12}},
  };
  for (const auto& [patch, cell] : cases) {
    EXPECT_EQ(create::PreviewCellOf(patch).column, cell.column) << patch;
    EXPECT_EQ(create::PreviewCellOf(patch).row, cell.row) << patch;
  }
}

TEST_F(DisplayProfileTest, DefaultPrimariesAddUpToTheDisplayWhite) {
  DisplayModel model;
  ASSERT_TRUE(model.Create());
  model.ReadSettings(DisplaySettings());
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(model.WhitePoint()[c], kWhite[c], 1e-6) << c;
    const float* p = model.Primaries();
    // Takes the same component from the red, green and blue rows. Full drive on all three channels
    // has to give the display white, whatever the single primaries are.
    EXPECT_NEAR(p[c] + p[3 + c] + p[6 + c], kWhite[c], 1e-5) << c;
  }
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(model.Primaries()[i], kPrimaries[i], 5e-6) << i;
}

TEST_F(DisplayProfileTest, UnsolvablePrimariesKeepThePreviousOnes) {
  DisplayModel model;
  ASSERT_TRUE(model.Create());
  model.ReadSettings(DisplaySettings());
  // A copy, because Primaries returns a pointer and the calls below could change what it points
  // to.
  const std::vector<float> before(model.Primaries(), model.Primaries() + 9);

  DisplaySettings collinear;
  // With all three primaries on one point, their mixtures cannot reach the white, and the
  // equations for their amounts have no single solution.
  collinear.green = collinear.red;
  collinear.blue = collinear.red;
  // Differs from the default 0.95, so the white point check below can tell that the new settings
  // were read even though the primaries were refused.
  collinear.whiteLuminance = 1.0f;
  EXPECT_EQ(model.ReadSettings(collinear),
            "The primaries give no solution for the white point (they lie on one line or nearly "
            "so).");
  EXPECT_EQ(std::vector<float>(model.Primaries(), model.Primaries() + 9), before);
  EXPECT_EQ(model.WhitePoint()[1], 1.0f);  // the white follows the settings

  DisplaySettings zero;
  // X = x Y / y would divide by zero, so this case gets its own message before anything is solved.
  zero.blue.y = 0.0f;
  EXPECT_EQ(model.ReadSettings(zero), "A primary's chromaticity y is 0.");
  EXPECT_EQ(std::vector<float>(model.Primaries(), model.Primaries() + 9), before);
  // ReadSettings reports only through its return value. The message to the user comes from
  // AddDisplayTags, which puts the same reason behind its own sentence.
  EXPECT_TRUE(frontEnd_.messages.empty());

  // No profile is made of such primaries: 2190 says why.
  icc::IccProfile profile;
  profile.InitHeader(create::kDisplayDevice);
  EXPECT_FALSE(create::AddDisplayTags(profile, model, collinear));
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2190);
  EXPECT_EQ(frontEnd_.messages[0].text,
            "Creating display device ICC profile failed. The primaries give no solution for the "
            "white point (they lie on one line or nearly so).");
  // The failure has to come before the first colorant is added, so that no old primaries end up in
  // the profile.
  EXPECT_FALSE(profile.HasTag(icc::MakeSignature("rXYZ")));
}

TEST_F(DisplayProfileTest, LittleCmsReadsTheGammaProfileAsWritten) {
  DisplaySettings settings;
  // Three different gammas, so that a curve written under the wrong channel's tag shows up.
  settings.gamma = {1.8f, 2.0f, 2.2f};
  DisplayModel model;
  const std::string path = WriteProfile(settings, model);
  EXPECT_TRUE(frontEnd_.messages.empty());

  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigDisplayClass);
  // Same order as the rows of kPrimaries, which lets 3 * c index both.
  const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                        cmsSigBlueColorantTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[c]));
    ASSERT_NE(xyz, nullptr);
    EXPECT_NEAR(xyz->X, kPrimaries[3 * c], 2e-5);
    EXPECT_NEAR(xyz->Y, kPrimaries[3 * c + 1], 2e-5);
    EXPECT_NEAR(xyz->Z, kPrimaries[3 * c + 2], 2e-5);
  }
  const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  EXPECT_NEAR(white->X, kWhite[0], 2e-5);
  EXPECT_NEAR(white->Y, kWhite[1], 2e-5);
  EXPECT_NEAR(white->Z, kWhite[2], 2e-5);

  const cmsTagSignature trcs[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, trcs[c]));
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(cmsEstimateGamma(curve, 0.001), settings.gamma[c], 0.004) << c;
  }
  char text[128] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  EXPECT_STREQ(text, "Tintara display device profile");
  cmsGetProfileInfoASCII(profile, cmsInfoCopyright, "en", "US", text, sizeof text);
  EXPECT_STREQ(text, "Copyright (c) Tintara. Display device profile created by Tintara.");

  // The primaries and the white through Little CMS's own transform.
  cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
  // The flags make Little CMS evaluate the curves and the matrix for each pixel, without a
  // precalculated table or a cached result. The tolerance of 1e-4 below relies on that precision.
  cmsHTRANSFORM transform =
      cmsCreateTransform(profile, TYPE_RGB_16, xyzProfile, TYPE_XYZ_DBL,
                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  ASSERT_NE(transform, nullptr);
  // A channel at 65535 comes out of its curve as 1 and one at 0 as 0, whatever the gamma. A single
  // full channel therefore gives its colorant, and all three give their sum, the white.
  const cmsUInt16Number rgb[4][3] = {
      {65535, 0, 0}, {0, 65535, 0}, {0, 0, 65535}, {65535, 65535, 65535}};
  cmsCIEXYZ out[4];
  cmsDoTransform(transform, rgb, out, 4);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(out[c].X, kPrimaries[3 * c], 1e-4) << c;
    EXPECT_NEAR(out[c].Y, kPrimaries[3 * c + 1], 1e-4) << c;
    EXPECT_NEAR(out[c].Z, kPrimaries[3 * c + 2], 1e-4) << c;
  }
  EXPECT_NEAR(out[3].X, kWhite[0], 1e-4);
  EXPECT_NEAR(out[3].Y, kWhite[1], 1e-4);
  EXPECT_NEAR(out[3].Z, kWhite[2], 1e-4);
  cmsDeleteTransform(transform);
  cmsCloseProfile(xyzProfile);
  cmsCloseProfile(profile);

  // The header illuminant is D50 as s15Fixed16 numbers.
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
  icc::IccProfile reread;
  ASSERT_EQ(reread.Read(file), icc::kOk);
  float x = 0, y = 0, z = 0;
  reread.GetHeaderIlluminant(x, y, z);
  EXPECT_NEAR(x, 0.9642f, 1e-4);
  EXPECT_NEAR(y, 1.0f, 1e-4);
  EXPECT_NEAR(z, 0.8249f, 1e-4);
  EXPECT_EQ(reread.GetTagCount(), 9u);
}

TEST_F(DisplayProfileTest, PointModeWritesTheFiveControlValues) {
  DisplaySettings settings;
  settings.curveMode = create::kPointMode;
  // Each channel has its own values, and blue neither starts at 0 nor ends at 65535, so fixed end
  // points would be noticed.
  settings.points = {{{0, 10000, 30000, 50000, 65535},
                      {0, 4000, 16256, 36767, 65535},
                      {100, 16191, 32639, 49087, 65000}}};
  DisplayModel model;
  const std::string path = WriteProfile(settings, model);
  // The five points sit at curve inputs 0, 63, 127, 191 and 255, so entry 63 is the second point
  // of red.
  EXPECT_EQ(model.Curves()[0][63], 10000);  // the model's curves pass the points

  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  const cmsTagSignature trcs[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, trcs[c]));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(curve), 5u);
    const cmsUInt16Number* table = cmsGetToneCurveEstimatedTable(curve);
    // Red and green end at 65535 here, although the model's own point curve is capped at 65534.
    // The tag therefore has to be written from the settings' points and not from the model's
    // curve.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(table[k], settings.points[c][k]) << c << " " << k;
  }
  cmsCloseProfile(profile);
}

// Create makes three allocations, and the loop lets each fail in turn on a fresh model. One
// message is expected per failure, so Create has to stop at the first one.
TEST_F(DisplayProfileTest, NoMemoryForTheModelsCurvesGives2212) {
  for (int failing = 1; failing <= 3; ++failing) {
    frontEnd_.messages.clear();
    DisplayModel model;
    platform::MemoryFaults::FailAllocation(failing);
    EXPECT_FALSE(model.Create()) << failing;
    // Disarmed before the checks, so that a fault left over cannot hit an allocation made outside
    // Create.
    platform::MemoryFaults::Reset();
    ASSERT_EQ(frontEnd_.messages.size(), 1u);
    EXPECT_EQ(frontEnd_.messages[0].id, 2212);
    EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop);
  }
}

TEST_F(DisplayProfileTest, EachFailingTagShows2190) {
  // Allocations: desc, rXYZ, gXYZ, bXYZ, rTRC, gTRC, bTRC, wtpt, cprt.
  for (int failing = 1; failing <= 9; ++failing) {
    frontEnd_.messages.clear();
    DisplayModel model;
    ASSERT_TRUE(model.Create());
    icc::IccProfile profile;
    profile.InitHeader(create::kDisplayDevice);
    // Armed only after the model and the header are ready, so that the count starts with the first
    // tag's allocation.
    platform::MemoryFaults::FailAllocation(failing);
    const bool done = create::AddDisplayTags(profile, model, DisplaySettings());
    platform::MemoryFaults::Reset();
    if (failing < 9) {
      EXPECT_FALSE(done) << failing;
      ASSERT_EQ(frontEnd_.messages.size(), 1u) << failing;
      EXPECT_EQ(frontEnd_.messages[0].id, 2190);
      // The tags before the failing one stay in the profile: if the fifth allocation fails, for
      // rTRC, the description and the three colorants remain, which makes 4.
      EXPECT_EQ(profile.GetTagCount(), static_cast<std::uint32_t>(failing - 1));
    } else {
      // A notice that cannot be added is not reported.
      EXPECT_TRUE(done);
      EXPECT_TRUE(frontEnd_.messages.empty());
      EXPECT_EQ(profile.GetTagCount(), 8u);
      EXPECT_EQ(profile.HasTag(icc::MakeSignature("cprt")), 0);
    }
  }
}

TEST_F(DisplayProfileTest, PreviewMatchesLittleCmsThroughTheWrittenProfile) {
  // Reference XYZ spread over the display's range (Y of white about 100), some beyond it.
  std::vector<float> xyz;
  // A fixed seed gives the same patches on each run. The unsigned product wraps modulo 2^32 by
  // definition, and the upper bits give values from 0.00 to 99.99.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 3 * 288; ++i) {
    seed = seed * 1103515245u + 12345u;
    xyz.push_back(static_cast<float>((seed >> 16) % 10000) / 100.0f);
  }
  WriteReference(288, {"XYZ_X", "XYZ_Y", "XYZ_Z"}, xyz);

  DisplaySettings settings;
  // Gamma 1 keeps the curves linear, so inverting them adds little error and a difference of one
  // step in 8 bits can be demanded.
  settings.gamma = {1.0f, 1.0f, 1.0f};
  DisplayModel model;
  const std::string path = WriteProfile(settings, model);
  // No ReadSettings is needed here: AddDisplayTags, called by WriteProfile, has already put these
  // settings into the model.
  model.LoadReference(root_);
  ASSERT_EQ(model.PatchCount(), 288);
  const std::vector<create::PreviewColour> preview = model.Preview();
  ASSERT_EQ(preview.size(), 288u);
  // The model inverts its curves in place; a second preview must not see them inverted.
  const std::vector<create::PreviewColour> again = model.Preview();
  ASSERT_EQ(again.size(), 288u);

  cmsHPROFILE display = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(display, nullptr);
  cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(xyzProfile, TYPE_XYZ_DBL, display, TYPE_RGB_8,
                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  ASSERT_NE(transform, nullptr);
  int saturated = 0;
  for (int p = 0; p < 288; ++p) {
    // The reference file counts the Y of white as 100, the Little CMS doubles count it as 1.
    const cmsCIEXYZ in = {xyz[3 * p] / 100.0, xyz[3 * p + 1] / 100.0, xyz[3 * p + 2] / 100.0};
    std::uint8_t rgb[3];
    cmsDoTransform(transform, &in, rgb, 1);
    const std::uint8_t ours[3] = {preview[p].red, preview[p].green, preview[p].blue};
    const std::uint8_t second[3] = {again[p].red, again[p].green, again[p].blue};
    for (int c = 0; c < 3; ++c) {
      // Little CMS rounds where the model truncates.
      EXPECT_NEAR(ours[c], rgb[c], 1) << p << " " << c;
      EXPECT_EQ(second[c], ours[c]) << p << " " << c;
      if (rgb[c] == 0 || rgb[c] == 255) ++saturated;
    }
  }
  // If all 864 channel values were clipped to 0 or 255, the comparison above would say nothing
  // about the colours between them.
  EXPECT_LT(saturated, 3 * 288);
  cmsDeleteTransform(transform);
  cmsCloseProfile(xyzProfile);
  cmsCloseProfile(display);
}

TEST_F(DisplayProfileTest, MissingOrMalformedReferenceLeavesThePreviewEmpty) {
  // Uses a new model for each call, so patches loaded from an earlier file cannot hide a failed
  // load. The preview must have as many colours as there are patches, including none.
  const auto previewSize = [&] {
    DisplayModel model;
    EXPECT_TRUE(model.Create());
    model.LoadReference(root_);
    model.ReadSettings(DisplaySettings());
    EXPECT_EQ(model.Preview().size(), static_cast<std::size_t>(model.PatchCount()));
    return model.PatchCount();
  };
  EXPECT_EQ(previewSize(), 0);  // no file
  EXPECT_FALSE(frontEnd_.messages.empty());

  // One patch short of the 288 that the preview grid holds.
  WriteReference(287, {"XYZ_X", "XYZ_Y", "XYZ_Z"}, {50.0f});
  EXPECT_EQ(previewSize(), 0);
  // The right number of patches, but no XYZ_Z field.
  WriteReference(288, {"XYZ_X", "XYZ_Y", "LAB_L"}, {50.0f});
  EXPECT_EQ(previewSize(), 0);
  // The complete file loads, which shows that the two refusals above come from the count and the
  // field name and not from the way the file is written.
  WriteReference(288, {"XYZ_X", "XYZ_Y", "XYZ_Z"}, {50.0f});
  EXPECT_EQ(previewSize(), 288);

  // No memory for the patches: 2152 with a stop icon, and no preview.
  frontEnd_.messages.clear();
  DisplayModel model;
  ASSERT_TRUE(model.Create());
  // The complete reference is still in the folder, so only the failed allocation can leave the
  // model without patches. Arming after Create spares the curves' allocations.
  platform::MemoryFaults::FailAllocation(1);
  model.LoadReference(root_);
  platform::MemoryFaults::Reset();
  EXPECT_EQ(model.PatchCount(), 0);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2152);
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop);
}

}  // namespace
