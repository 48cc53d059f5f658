// Hand-worked cases of the profile model: every expected number below was worked out on paper
// from the model's arithmetic (the working is in the comments).

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"
#include "support/V4TagBytes.h"
#include "system/ProfileLutTables.h"
#include "system/ProfileModel.h"

namespace {

using colour_system::Direction;
using colour_system::EvaluationHooks;
using colour_system::ProfileModel;
using colour_system::ResultShape;
using colour_system::TableMode;
using icc::MakeSignature;

std::string TempPath(const std::string& name) {
  static const std::string folder = test_support::MakeScratchFolder("tintara-profile-model");
  return folder + "/" + name;
}

// A profile written to a temporary file and opened for reading.
struct ProfileFile {
  ProfileFile(icc::IccProfile& profile, const std::string& name) : path(TempPath(name)) {
    platform::File out;
    EXPECT_TRUE(out.Open(path, platform::File::Mode::kCreate));
    EXPECT_EQ(profile.Write(out), 0);
    out.Close();
    EXPECT_TRUE(file.Open(path, platform::File::Mode::kRead));
  }
  std::string path;
  platform::File file;
};

// A matrix/TRC display profile: primaries given row by row (red, green, blue XYZ), curves
// rTRC gamma 1.0, gTRC through 0 and 65535, bTRC through 1000 and 60000.
void AddMatrixCurves(icc::IccProfile& profile, const std::array<float, 9>& primaries,
                     std::array<float, 3> white = {0.9642f, 1.0f, 0.8249f}) {
  ASSERT_EQ(profile.AddXyz(MakeSignature("rXYZ"), primaries[0], primaries[1], primaries[2]), 0);
  ASSERT_EQ(profile.AddXyz(MakeSignature("gXYZ"), primaries[3], primaries[4], primaries[5]), 0);
  ASSERT_EQ(profile.AddXyz(MakeSignature("bXYZ"), primaries[6], primaries[7], primaries[8]), 0);
  ASSERT_EQ(profile.AddXyz(MakeSignature("wtpt"), white[0], white[1], white[2]), 0);
  ASSERT_EQ(profile.AddCurve(MakeSignature("rTRC"), 1, 1.0f, nullptr), 0);
  const std::uint16_t full[2] = {0, 65535};
  const std::uint16_t partial[2] = {1000, 60000};
  ASSERT_EQ(profile.AddCurve(MakeSignature("gTRC"), 2, 0.0f, full), 0);
  ASSERT_EQ(profile.AddCurve(MakeSignature("bTRC"), 2, 0.0f, partial), 0);
}

constexpr std::array<float, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class ProfileModelTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::MemoryFaults::Reset(); }
  void TearDown() override { platform::MemoryFaults::Reset(); }

  // The recorded messages as (id, stop icon) pairs.
  std::vector<int> StopMessages() const {
    std::vector<int> ids;
    for (const auto& m : frontEnd.messages) {
      EXPECT_EQ(m.icon, platform::Icon::kStop);
      ids.push_back(m.id);
    }
    return ids;
  }

  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped{frontEnd};
};

// Mode 0, a matrix/TRC source with identity primaries: X, Y, Z are the three curves.
// Curves at 128: red 257 x 128 = 32896, green the same, blue 1000 + 128 x 59000 / 255 + 0.5
// = 30616. Words trunc(32767 x c / 65535): 16447, 16447, 15307. At 0: 0, 0, 499 (1000);
// at 255: 32767, 32767, 29999 (60000).
TEST_F(ProfileModelTest, ForwardMatrixGivesXyzWordsOfTheCurves) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  AddMatrixCurves(profile, kIdentity);
  ProfileFile pf(profile, "matrix.icm");

  std::vector<std::uint16_t> source(4913 * 3, 0), result(4913 * 3, 0xFFFF);
  const std::uint16_t nodes[3][3] = {{128, 128, 128}, {0, 0, 0}, {255, 255, 255}};
  std::memcpy(source.data(), nodes, sizeof nodes);
  ProfileModel model;
  model.file = &pf.file;
  int labCalls = 0;
  EvaluationHooks hooks;
  hooks.lab = [&](std::span<const std::uint16_t>) { ++labCalls; };
  ASSERT_EQ(model.Evaluate(TableMode::kRgbToDisplay, source, result, Direction::kForward, hooks),
            1);
  const std::vector<std::uint16_t> expected = {16447, 16447, 15307, 0, 0, 499, 32767, 32767, 29999};
  EXPECT_EQ(std::vector<std::uint16_t>(result.begin(), result.begin() + 9), expected);
  EXPECT_EQ(result[3 * 4912 + 2], 499);  // every other node is (0, 0, 0)
  EXPECT_EQ(labCalls, 0);
  EXPECT_EQ(model.RedCurve(), nullptr);  // released after the evaluation
  EXPECT_TRUE(frontEnd.messages.empty());
}

// Mode 1: Lab bytes to the Lab hook. Primaries put the green curve into Y and X:
// rXYZ (0, 0, 0), gXYZ (0.9642, 1, 0), bXYZ (0, 0, 0.8249).
//   green 0 (Y = 0): L 0; a trunc(500 x (0 - 0)) = 0 -> 128;
//     Z = 0.8249 x 1000 / 65535, (Z / 0.8249)^(1/3) = 0.24803, b = trunc(-49.61) -> 79.
//   green 255 (Y = 1): L 255, a 128, b trunc(200 x (1 - (60000 / 65535)^(1/3))) = 5 -> 133.
//   green 3 (Y = 771 / 65535 = 0.011765 > 0.0001): t = 116 x 0.22738 = 26.376, L =
//     trunc(10.376) x 255 / 100 = 25; blue 3 -> 1000 + 694.1 + 0.5 = 1694,
//     b = trunc(200 x (0.22738 - 0.29585)) = -13 -> 115.
//   Y = 0.0000784 (green 0, red 1 with red Y 0.02) is at or below 0.0001: L byte 0.
TEST_F(ProfileModelTest, ForwardMatrixGivesLabBytesToTheHook) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  AddMatrixCurves(profile, {0, 0.02f, 0, 0.9642f, 1, 0, 0, 0, 0.8249f});
  ProfileFile pf(profile, "lab.icm");

  std::vector<std::uint16_t> source(35937 * 3, 0), result(35937 * 3, 0);
  const std::uint16_t nodes[4][3] = {{0, 0, 0}, {0, 255, 255}, {0, 3, 3}, {1, 0, 0}};
  std::memcpy(source.data(), nodes, sizeof nodes);
  std::vector<std::uint16_t> caught;
  EvaluationHooks hooks;
  hooks.lab = [&](std::span<const std::uint16_t> lab) { caught.assign(lab.begin(), lab.end()); };
  ProfileModel model;
  model.file = &pf.file;
  ASSERT_EQ(model.Evaluate(TableMode::kRgbToDevice, source, result, Direction::kForward, hooks), 1);
  ASSERT_EQ(caught.size(), 35937u * 3);
  const std::vector<std::uint16_t> expected = {0, 128, 79, 255, 128, 133, 25, 128, 115};
  EXPECT_EQ(std::vector<std::uint16_t>(caught.begin(), caught.begin() + 9), expected);
  EXPECT_EQ(caught[9], 0);  // Y <= 0.0001
  EXPECT_EQ(caught, result);
}

// Header illuminant X 0.95 lies 0.0142 from D50: every primary's X is scaled by
// whitePoint X / illuminant X = 0.899994 / 0.949997 (their s15Fixed16 values) = 0.947365.
// Primaries' X 1, 0.5 and 0.25 at (255, 255, 255), blue curve 60000 / 65535 = 0.915541:
// X = (1 + 0.5 + 0.25 x 0.915541) x 0.947365 = 1.637886 -> 53668. X 0.955 lies inside the
// band: 1.728885 -> 56650. Y and Z are not scaled: Y 32767.
TEST_F(ProfileModelTest, AdaptToWhiteOnlyOutsideTheBand) {
  struct Case {
    float illuminantX;
    std::uint16_t expectedX;
  };
  for (const Case c : {Case{0.95f, 53668}, Case{0.955f, 56650}}) {
    icc::IccProfile profile;
    profile.InitHeader(2);
    profile.SetHeaderIlluminant(c.illuminantX, 1.0f, 0.8249f);
    AddMatrixCurves(profile, {1, 0, 0, 0.5f, 1, 0, 0.25f, 0, 1}, {0.9f, 1.0f, 0.8249f});
    ProfileFile pf(profile, "adapt.icm");
    std::vector<std::uint16_t> source(4913 * 3, 255), result(4913 * 3, 0);
    ProfileModel model;
    model.file = &pf.file;
    ASSERT_EQ(model.Evaluate(TableMode::kRgbToDisplay, source, result, Direction::kForward, {}), 1);
    EXPECT_EQ(result[0], c.expectedX) << c.illuminantX;
    EXPECT_EQ(result[1], 32767) << c.illuminantX;
  }
}

// The display reader hands out the parameter block before adaptation and the determinant
// after it (the adapted X column scales the determinant by 0.947365).
TEST_F(ProfileModelTest, DisplayReaderDeliversBlockDeterminantAndInvertedCurves) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  profile.SetHeaderIlluminant(0.95f, 1.0f, 0.8249f);
  AddMatrixCurves(profile, {1, 0, 0, 0, 2, 0, 0, 0, 0.5f}, {0.9f, 1.0f, 0.8249f});
  ProfileFile pf(profile, "display.icm");

  std::array<std::uint16_t, 256> red{}, green{}, blue{};
  std::array<std::uint8_t, 92> block{};
  float determinant = 0;
  ProfileModel model;
  ASSERT_EQ(model.ReadDisplayProfile(pf.file, red, green, blue, block, determinant), 1);
  float primaries[9];
  std::memcpy(primaries, block.data() + 36, sizeof primaries);
  EXPECT_EQ(primaries[0], 1.0f);
  EXPECT_EQ(primaries[4], 2.0f);
  EXPECT_EQ(primaries[8], 0.5f);
  std::uint32_t space;
  std::memcpy(&space, block.data(), 4);
  EXPECT_EQ(space, MakeSignature("RGB "));
  EXPECT_NEAR(determinant, 0.947365f, 1e-6f);
  // Red and green are identities 257 x i, which invert to the identity.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(red[i], i) << i;
  EXPECT_EQ(green, red);
  // Blue runs from 1000 to 60000: levels 0 ... trunc(1000 x 255 / 65535) = 3 become 0,
  // 233 ... 255 (trunc(60000 x 255 / 65535) = 233) become 255.
  EXPECT_EQ(blue[3], 0);
  EXPECT_EQ(blue[233], 255);
  EXPECT_EQ(blue[255], 255);
  EXPECT_TRUE(frontEnd.messages.empty());
}

TEST_F(ProfileModelTest, InvertCurveIdentityFlatAndGaps) {
  std::array<std::uint16_t, 256> curve{}, inverse{};
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint16_t>(257 * i);
  ProfileModel::InvertCurve(curve, inverse);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(inverse[i], i) << i;

  // Flat at 0: entry 0 is written by every level, the last (255) writes entries 0 ... 255.
  curve.fill(0);
  ProfileModel::InvertCurve(curve, inverse);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(inverse[i], 255) << i;

  // A curve that jumps by 11 levels after level 99 leaves inverse entries 100 ... 109 empty.
  for (int i = 0; i < 256; ++i) {
    curve[i] = static_cast<std::uint16_t>(i < 100 ? 257 * i : std::min(257 * (i + 10), 65535));
  }
  ProfileModel::InvertCurve(curve, inverse);
  EXPECT_EQ(inverse[99], 99);
  for (int i = 100; i < 110; ++i) EXPECT_EQ(inverse[i], colour_system::kNoCurveValue) << i;
  EXPECT_EQ(inverse[110], 100);
}

// The display model: identity primaries and curves by hand. X = 13500 / 32767 gives the index
// trunc(255 x 0.41200) = 105, an empty entry of the gapped red curve: the nearest entry below,
// 99, is taken. Y = 32767 gives 255; Z = 0 gives 0. Rows go to the memory destination only.
TEST_F(ProfileModelTest, InverseMatrixToMemoryTakesTheEntryBelowAGap) {
  ProfileModel model;
  ASSERT_EQ(model.CreateCurves(256, 256, 256), 0);
  for (int i = 0; i < 256; ++i) {
    model.RedCurve()[i] =
        static_cast<std::uint16_t>(i < 100 ? 257 * i : std::min(257 * (i + 10), 65535));
    model.GreenCurve()[i] = model.BlueCurve()[i] = static_cast<std::uint16_t>(257 * i);
  }
  model.parameters.illuminant[0] = 0.9642f;
  model.parameters.illuminant[1] = 1.0f;
  model.parameters.illuminant[2] = 0.8249f;
  std::memcpy(model.parameters.primaries, kIdentity.data(), sizeof model.parameters.primaries);

  const std::vector<std::uint16_t> xyz = {13500, 32767, 0, 0, 0, 0};
  std::vector<std::uint8_t> rgb(6, 0xEE);
  int sinkRows = 0, copies = 0;
  EvaluationHooks hooks;
  hooks.mainResult = [&](const ResultShape&, int, std::span<const std::uint8_t>) { ++sinkRows; };
  hooks.copyProfile = [&] { ++copies; };
  ASSERT_EQ(model.InverseMatrix(2, 1, xyz, rgb.data(), true, hooks), 1);
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{99, 255, 0, 0, 0, 0}));
  EXPECT_EQ(sinkRows, 0);
  EXPECT_EQ(copies, 1);
  // The model's curves are now the inverted copies.
  EXPECT_EQ(model.RedCurve()[105], colour_system::kNoCurveValue);
  EXPECT_EQ(model.GreenCurve()[7], 7);
}

// Negative components and a negative determinant stay inside the curves: primaries
// diag(-1, 1, 1) have determinant -1; r = X x (1 x 1) = X >= 0, divided by -1 is negative:
// index 0. A component beyond 1 gives index 255.
TEST_F(ProfileModelTest, InverseMatrixIndexesStayInsideTheCurves) {
  ProfileModel model;
  ASSERT_EQ(model.CreateCurves(256, 256, 256), 0);
  for (int i = 0; i < 256; ++i) {
    model.RedCurve()[i] = model.GreenCurve()[i] = model.BlueCurve()[i] =
        static_cast<std::uint16_t>(257 * i);
  }
  model.parameters.illuminant[0] = 0.9642f;
  model.parameters.illuminant[1] = 1.0f;
  model.parameters.illuminant[2] = 0.8249f;
  const float primaries[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(model.parameters.primaries, primaries, sizeof primaries);
  const std::vector<std::uint16_t> xyz = {30000, 65535, 20000};
  std::vector<std::uint8_t> rgb(3);
  ASSERT_EQ(model.InverseMatrix(1, 1, xyz, rgb.data(), false, {}), 1);
  // A negative determinant divides before negative components become 0:
  // r: X x (m4 m8) = X, / -1 < 0 -> 0; g: Y x (m0 m8 - m2 m6) = -Y, / -1 = Y = 2.0 -> 255;
  // b: Z x (m0 m4) = -Z, / -1 = 20000 / 32767 = 0.6104 -> trunc(155.6) = 155.
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{0, 255, 155}));
  const float big[9] = {0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f};
  std::memcpy(model.parameters.primaries, big, sizeof big);
  ASSERT_EQ(model.InverseMatrix(1, 1, xyz, rgb.data(), false, {}), 1);
  // r = X x 0.25 / 0.125 = 2 X = 1.83 -> 255; g = 4 -> 255; b = 2 x 0.61 = 1.22 -> 255.
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{255, 255, 255}));
}

// Linearly dependent primaries: "Profile data error", nothing written, no profile copy;
// Evaluate still reports the profile as loaded. The display reader fails the same way.
TEST_F(ProfileModelTest, SingularMatrixIsAProfileDataError) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  AddMatrixCurves(profile, {0.5f, 0.25f, 0.125f, 1.0f, 0.5f, 0.25f, 0, 0, 1});
  ProfileFile pf(profile, "singular.icm");
  std::vector<std::uint16_t> source(4913 * 3, 7), result(4913 * 3, 1000);
  int rows = 0, copies = 0;
  EvaluationHooks hooks;
  hooks.mainResult = [&](const ResultShape&, int, std::span<const std::uint8_t>) { ++rows; };
  hooks.copyProfile = [&] { ++copies; };
  ProfileModel model;
  model.file = &pf.file;
  EXPECT_EQ(model.Evaluate(TableMode::kRgbToDisplay, source, result, Direction::kInverse, hooks),
            1);
  EXPECT_EQ(StopMessages(), std::vector<int>{2217});
  EXPECT_EQ(frontEnd.messages[0].text, "Profile data error");
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(copies, 0);

  std::array<std::uint16_t, 256> r{}, g{}, b{};
  std::array<std::uint8_t, 92> block{};
  float determinant = 5;
  ProfileModel reader;
  EXPECT_EQ(reader.ReadDisplayProfile(pf.file, r, g, b, block, determinant), 0);
  EXPECT_EQ(StopMessages(), (std::vector<int>{2217, 2217}));
  EXPECT_EQ(determinant, 5);
}

// Mode 0 inverse: 17 rows of 289 x 3 bytes to the main sink, then the profile copy.
// Identity primaries and curves of the profile above: X word 16447 -> index
// trunc(255 x 0.50194) = 127 -> red inverse entry 127; blue inverse of 1000 ... 60000 at 0 is 0.
TEST_F(ProfileModelTest, InverseMatrixRowsGoToTheSinkThenTheProfileIsCopied) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  AddMatrixCurves(profile, kIdentity);
  ProfileFile pf(profile, "inverse.icm");
  std::vector<std::uint16_t> source(4913 * 3, 0), result(4913 * 3, 0);
  result[0] = 16447;
  result[1] = 32767;
  std::vector<std::string> events;
  std::vector<std::uint8_t> firstRow;
  EvaluationHooks hooks;
  hooks.mainResult = [&](const ResultShape& shape, int row, std::span<const std::uint8_t> bytes) {
    EXPECT_EQ(shape.width, 289);
    EXPECT_EQ(shape.height, 17);
    EXPECT_EQ(shape.samplesPerNode, 3);
    EXPECT_EQ(bytes.size(), 289u * 3);
    if (row == 0) firstRow.assign(bytes.begin(), bytes.end());
    events.push_back("row " + std::to_string(row));
  };
  hooks.copyProfile = [&] { events.push_back("copy"); };
  ProfileModel model;
  model.file = &pf.file;
  ASSERT_EQ(model.Evaluate(TableMode::kRgbToDisplay, source, result, Direction::kInverse, hooks),
            1);
  ASSERT_EQ(events.size(), 18u);
  EXPECT_EQ(events[16], "row 16");
  EXPECT_EQ(events[17], "copy");
  EXPECT_EQ(firstRow[0], 127);
  EXPECT_EQ(firstRow[1], 255);
  EXPECT_EQ(firstRow[2], 0);
  EXPECT_TRUE(frontEnd.messages.empty());
}

// --- 'mft2' tables ------------------------------------------------------------------------

TEST(ExpandLut16Table, EntryCounts) {
  std::array<std::uint16_t, 256> table{};
  // Two entries 0 and 65535: (65535 / 257) / 255 = 1 per step: entry k = k.
  const std::vector<std::uint16_t> two = {0, 65535};
  colour_system::ExpandLut16Table(two, table);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(table[k], k) << k;

  // 256 entries: value / 257 (257 k + 100 -> k, and 65535 -> 255).
  std::vector<std::uint16_t> full(256, 65535);
  for (int k = 0; k < 255; ++k) full[k] = static_cast<std::uint16_t>(257 * k + 100);
  colour_system::ExpandLut16Table(full, table);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(table[k], k) << k;

  // 4096 entries i x 65535 / 4095: entry k takes value number trunc(4095 k / 255 + 0.5):
  // k 1 -> 16 -> 256 -> 0; k 2 -> 32 -> 512 -> 1; k 128 -> 2056 -> 32903 -> 128; k 255 -> 255.
  std::vector<std::uint16_t> many(4096);
  for (int i = 0; i < 4096; ++i) many[i] = static_cast<std::uint16_t>(i * 65535 / 4095);
  colour_system::ExpandLut16Table(many, table);
  EXPECT_EQ(table[1], 0);
  EXPECT_EQ(table[2], 1);
  EXPECT_EQ(table[128], 128);
  EXPECT_EQ(table[255], 255);

  // Three entries 0, 65535, 0: step 128, slopes 255 / 127 = 2 and -255 / 127 = -2 (toward
  // zero): entry j = 2 j below 128, 255 - 2 (j - 128) from 128; the last entry 1.
  const std::vector<std::uint16_t> tent = {0, 65535, 0};
  colour_system::ExpandLut16Table(tent, table);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[127], 254);
  EXPECT_EQ(table[128], 255);
  EXPECT_EQ(table[255], 1);

  // Four entries: step 85 covers 0 ... 254; entry 255 takes the last value / 257.
  const std::vector<std::uint16_t> four = {0, 21845, 43690, 65535};
  colour_system::ExpandLut16Table(four, table);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(table[k], k) << k;
}

// 130 to 255 entries make a step of 1, where the slope's divisor e - s - 1 is 0: each entry
// is the value itself / 257, and the entries after the last value hold it.
TEST(ExpandLut16Table, StepOfOneTakesTheValues) {
  std::array<std::uint16_t, 256> table{};
  std::vector<std::uint16_t> values(200);
  for (int i = 0; i < 200; ++i) values[i] = static_cast<std::uint16_t>(257 * (i + 3));
  colour_system::ExpandLut16Table(values, table);
  for (int j = 0; j < 199; ++j) ASSERT_EQ(table[j], j + 3) << j;
  for (int j = 199; j < 256; ++j) ASSERT_EQ(table[j], 202) << j;
}

// 'Lab ': L* = v x 100 / 65535, a* and b* high byte - 128 with the low byte / 256 moving the
// number away from zero. (32768, 7F80, 8180): L* 50.0008 -> trunc(128.002) = 128;
// a* -1 - 0.5 = -1.5 -> trunc(-2.0) + 128 = 126; b* 1 + 0.5 -> trunc(2.0) + 128 = 130.
// 'XYZ ': the D50 white (31595, 32768, 27030) / 32768 x 100 -> L* 100, a* b* near 0.
TEST(ClutNodeToLabBytes, LabXyzAndOtherSpaces) {
  std::uint16_t lab[3];
  ASSERT_TRUE(
      colour_system::ClutNodeToLabBytes(MakeSignature("Lab "), {32768, 0x7F80, 0x8180}, lab));
  EXPECT_EQ((std::array<std::uint16_t, 3>{lab[0], lab[1], lab[2]}),
            (std::array<std::uint16_t, 3>{128, 126, 130}));
  ASSERT_TRUE(colour_system::ClutNodeToLabBytes(MakeSignature("Lab "), {65535, 0, 0xFFFF}, lab));
  // a* -128 - 0 -> 0; b* 127 + 0.996 = 127.996 -> 128.5 -> limited to 255.
  EXPECT_EQ((std::array<std::uint16_t, 3>{lab[0], lab[1], lab[2]}),
            (std::array<std::uint16_t, 3>{255, 0, 255}));
  ASSERT_TRUE(colour_system::ClutNodeToLabBytes(MakeSignature("XYZ "), {31595, 32768, 27030}, lab));
  EXPECT_EQ((std::array<std::uint16_t, 3>{lab[0], lab[1], lab[2]}),
            (std::array<std::uint16_t, 3>{255, 128, 128}));
  EXPECT_FALSE(colour_system::ClutNodeToLabBytes(MakeSignature("RGB "), {0, 0, 0}, lab));
}

// A CMYK printer profile with a two-point 'A2B0' grid: identity tables (two entries 0 and
// 65535), L* 100 at node 0 and 0 where cyan is full, a* b* 0 (0x8000) everywhere.
//   (0, 0, 0, 0): node 0, Lab bytes (255, 128, 128); XYZ words of L* 100: trunc(32767 x
//     0.9642) = 31593, 32767, trunc(32767 x 0.8249) = 27029.
//   (255, 0, 0, 0): p = 255, fraction 255: 255 + ((0 - 255) x 255 + 128) / 256 =
//     255 + trunc(-253.5) = 2; L* = 2 x 100 / 255 = 0 -> Y = (16 / 116)^3 = 0.0026240,
//     word 85; X = 0.9642 x Y -> 82; Z -> 70.
void AddPrinterForwardTable(icc::IccProfile& profile, icc::Signature tag, int inputEntries = 2) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<std::uint16_t> input;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < inputEntries; ++i) {
      input.push_back(static_cast<std::uint16_t>(i * 65535 / (inputEntries - 1)));
    }
  }
  const std::vector<std::uint16_t> output = {0, 65535, 0, 65535, 0, 65535};
  std::vector<std::uint16_t> clut;
  for (int node = 0; node < 16; ++node) {
    const bool cyan = (node & 8) != 0;  // the first input varies slowest
    clut.insert(clut.end(), {static_cast<std::uint16_t>(cyan ? 0 : 65535), 0x8000, 0x8000});
  }
  ASSERT_EQ(profile.AddTable(tag, false, identity, 4, inputEntries, 3, 2, 2, input.data(),
                             output.data(), clut.data()),
            0);
}

TEST_F(ProfileModelTest, ForwardLutOfAPrinterProfile) {
  icc::IccProfile profile;
  profile.InitHeader(3);
  AddPrinterForwardTable(profile, MakeSignature("A2B0"));
  ProfileFile pf(profile, "printer.icm");
  std::vector<std::uint16_t> source(83521 * 4, 0), result(83521 * 3, 0);
  source[4] = 255;  // node 1: full cyan
  std::vector<std::uint16_t> lab;
  EvaluationHooks hooks;
  hooks.lab = [&](std::span<const std::uint16_t> bytes) { lab.assign(bytes.begin(), bytes.end()); };
  ProfileModel model;
  model.file = &pf.file;
  ASSERT_EQ(model.Evaluate(TableMode::kCmykToDisplay, source, result, Direction::kForward, hooks),
            1);
  ASSERT_EQ(lab.size(), 83521u * 3);
  EXPECT_EQ(std::vector<std::uint16_t>(lab.begin(), lab.begin() + 6),
            (std::vector<std::uint16_t>{255, 128, 128, 2, 128, 128}));
  EXPECT_EQ(std::vector<std::uint16_t>(result.begin(), result.begin() + 6),
            (std::vector<std::uint16_t>{31593, 32767, 27029, 82, 85, 70}));
  EXPECT_FALSE(model.lutLoaded);  // released after the evaluation

  // Mode 3 keeps the Lab bytes in the result and calls no hook.
  ProfileFile again(profile, "printer3.icm");
  std::vector<std::uint16_t> source3(83521 * 4, 0), result3(83521 * 3, 0);
  source3[4] = 255;
  lab.clear();
  ProfileModel model3;
  model3.file = &again.file;
  ASSERT_EQ(model3.Evaluate(TableMode::kCmykToDevice, source3, result3, Direction::kForward, hooks),
            1);
  EXPECT_TRUE(lab.empty());
  EXPECT_EQ(std::vector<std::uint16_t>(result3.begin(), result3.begin() + 6),
            (std::vector<std::uint16_t>{255, 128, 128, 2, 128, 128}));
}

// Mode 0 from a scanner profile with an 8-bit 'A2B0' (which makes it a table source): the
// bytes are the values. Input tables 255 - i turn (255, 255, 255) into node 0 of the grid,
// (200, 100, 150); identity output tables. L* = 200 x 100 / 255 = 78, a* -28, b* 22:
// Y = (94 / 116)^3 = 0.532120, f = 0.810345, X = (f - 0.056)^3 x 0.9642 = 0.413882,
// Z = (f - 0.11)^3 x 0.8249 = 0.283359; words 13561, 17435, 9284.
TEST_F(ProfileModelTest, EightBitTableBytesAreTheValues) {
  icc::IccProfile profile;
  profile.InitHeader(1);
  AddMatrixCurves(profile, kIdentity);  // present, but the table decides
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<std::uint8_t> input(3 * 256), output(3 * 256), clut(8 * 3, 0);
  for (int i = 0; i < 3 * 256; ++i) {
    input[i] = static_cast<std::uint8_t>(255 - i % 256);
    output[i] = static_cast<std::uint8_t>(i % 256);
  }
  clut[0] = 200;
  clut[1] = 100;
  clut[2] = 150;
  ASSERT_EQ(profile.AddTable(MakeSignature("A2B0"), true, identity, 3, 256, 3, 256, 2, input.data(),
                             output.data(), clut.data()),
            0);
  ProfileFile pf(profile, "scanner8.icm");
  std::vector<std::uint16_t> source(4913 * 3, 255), result(4913 * 3, 0);
  ProfileModel model;
  model.file = &pf.file;
  ASSERT_EQ(model.Evaluate(TableMode::kRgbToDisplay, source, result, Direction::kForward, {}), 1);
  EXPECT_EQ(model.kind, colour_system::ModelKind::kLut);
  EXPECT_EQ(std::vector<std::uint16_t>(result.begin(), result.begin() + 3),
            (std::vector<std::uint16_t>{13561, 17435, 9284}));
}

// A 'B2A1' table (rendering intent 1) from Lab to CMYK with a two-point grid: the CMYK of
// each node / 257, black lowered by 3. Node 0 holds (65535, 0, 32896, 25700) -> (255, 0, 128,
// 100 - 3 = 97); every other node 0 (black stays 0). The main pass runs on the forward result,
// the second pass on the source grid taken as Lab bytes.
TEST_F(ProfileModelTest, InverseLutWritesMainAndSecondResults) {
  icc::IccProfile profile;
  profile.InitHeader(3);
  profile.SetRenderingIntent(1);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<std::uint16_t> input = {0, 65535, 0, 65535, 0, 65535};
  const std::vector<std::uint16_t> output = {0, 65535, 0, 65535, 0, 65535, 0, 65535};
  std::vector<std::uint16_t> clut(8 * 4, 0);
  clut[0] = 65535;
  clut[2] = 32896;
  clut[3] = 25700;
  ASSERT_EQ(profile.AddTable(MakeSignature("B2A1"), false, identity, 3, 2, 4, 2, 2, input.data(),
                             output.data(), clut.data()),
            0);
  // A 'B2A0' that would give other values must not be used.
  std::vector<std::uint16_t> other(8 * 4, 1234);
  ASSERT_EQ(profile.AddTable(MakeSignature("B2A0"), false, identity, 3, 2, 4, 2, 2, input.data(),
                             output.data(), other.data()),
            0);
  ProfileFile pf(profile, "separation.icm");

  std::vector<std::uint16_t> source(35937 * 3, 255), result(35937 * 3, 0);
  std::vector<std::uint8_t> mainBytes, secondBytes;
  int mainRows = 0, secondRows = 0;
  EvaluationHooks hooks;
  hooks.mainResult = [&](const ResultShape& shape, int row, std::span<const std::uint8_t> bytes) {
    EXPECT_EQ(shape.width, 1089);
    EXPECT_EQ(shape.height, 33);
    EXPECT_EQ(shape.samplesPerNode, 4);
    EXPECT_EQ(row, mainRows);
    ++mainRows;
    mainBytes.insert(mainBytes.end(), bytes.begin(), bytes.end());
  };
  hooks.secondResult = [&](const ResultShape&, int, std::span<const std::uint8_t> bytes) {
    ++secondRows;
    secondBytes.insert(secondBytes.end(), bytes.begin(), bytes.end());
  };
  ProfileModel model;
  model.file = &pf.file;
  ASSERT_EQ(model.Evaluate(TableMode::kRgbToDevice, source, result, Direction::kInverse, hooks), 1);
  EXPECT_EQ(mainRows, 33);
  EXPECT_EQ(secondRows, 33);
  ASSERT_EQ(mainBytes.size(), 35937u * 4);
  EXPECT_EQ(std::vector<std::uint8_t>(mainBytes.begin(), mainBytes.begin() + 8),
            (std::vector<std::uint8_t>{255, 0, 128, 97, 255, 0, 128, 97}));
  // The source grid is Lab (255, 255, 255): fraction 255 on every axis, so node 0 keeps a
  // weight of 1/256: C 255 + trunc((-255 x 255 + 128) / 256) = 2, M 0, Y 128 - 127 = 1,
  // K 100 - 99 = 1, lowered to 0.
  EXPECT_EQ(std::vector<std::uint8_t>(secondBytes.begin(), secondBytes.begin() + 4),
            (std::vector<std::uint8_t>{2, 0, 1, 0}));
  EXPECT_TRUE(frontEnd.messages.empty());
}

// --- failures -----------------------------------------------------------------------------

struct FailureCase {
  const char* name;
  TableMode mode;
  Direction direction;
  std::vector<int> messages;
  void (*build)(icc::IccProfile&);
};

void NoTags(icc::IccProfile&) {}
void MatrixOnly(icc::IccProfile& p) {
  AddMatrixCurves(p, kIdentity);
}
void WrongLutType(icc::IccProfile& p) {
  MatrixOnly(p);
  EXPECT_EQ(p.AddXyz(MakeSignature("A2B0"), 1, 1, 1), 0);
}
void OneEntryInputTable(icc::IccProfile& p) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<std::uint16_t> input(4, 0), output(6, 0), clut(16 * 3, 0);
  EXPECT_EQ(p.AddTable(MakeSignature("A2B0"), false, identity, 4, 1, 3, 2, 2, input.data(),
                       output.data(), clut.data()),
            0);
}
void ThreeInputTableForCmyk(icc::IccProfile& p) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<std::uint16_t> input(6, 0), output(6, 0), clut(8 * 3, 0);
  EXPECT_EQ(p.AddTable(MakeSignature("A2B0"), false, identity, 3, 2, 3, 2, 2, input.data(),
                       output.data(), clut.data()),
            0);
}
void OneGridPoint(icc::IccProfile& p) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<std::uint16_t> input(8, 0), output(6, 0), clut(3, 0);
  EXPECT_EQ(p.AddTable(MakeSignature("A2B0"), false, identity, 4, 2, 3, 2, 1, input.data(),
                       output.data(), clut.data()),
            0);
}
// The tag claims 255 grid points but holds the tables of two.
void TruncatedTable(icc::IccProfile& p) {
  AddPrinterForwardTable(p, MakeSignature("A2B0"));
  std::uint32_t size = 0;
  auto* block = p.GetTagBlock(MakeSignature("A2B0"), &size);
  static_cast<std::uint8_t*>(block->Lock())[10] = 255;
}

TEST_F(ProfileModelTest, FailureMessages) {
  using enum TableMode;
  const FailureCase cases[] = {
      {"source without usable tags", kRgbToDisplay, Direction::kForward, {2202}, NoTags},
      {"display source without matrix", kRgbToDevice, Direction::kForward, {2201}, NoTags},
      {"printer source without table", kCmykToDisplay, Direction::kForward, {2201}, MatrixOnly},
      {"table of another type", kCmykToDisplay, Direction::kForward, {2201}, WrongLutType},
      {"destination without matrix", kRgbToDisplay, Direction::kInverse, {2217}, NoTags},
      {"destination without table", kRgbToDevice, Direction::kInverse, {2201}, MatrixOnly},
      {"one-entry input table", kCmykToDisplay, Direction::kForward, {2201}, OneEntryInputTable},
      {"three-input table for CMYK",
       kCmykToDisplay,
       Direction::kForward,
       {2201},
       ThreeInputTableForCmyk},
      {"one grid point", kCmykToDisplay, Direction::kForward, {2201}, OneGridPoint},
      {"table larger than its tag", kCmykToDisplay, Direction::kForward, {2201}, TruncatedTable},
  };
  for (const FailureCase& c : cases) {
    frontEnd.messages.clear();
    icc::IccProfile profile;
    profile.InitHeader(3);
    c.build(profile);
    ProfileFile pf(profile, "failure.icm");
    std::vector<std::uint16_t> source(83521 * 4, 0), result(83521 * 3, 0);
    ProfileModel model;
    model.file = &pf.file;
    EXPECT_EQ(model.Evaluate(c.mode, source, result, c.direction, {}), 0) << c.name;
    EXPECT_EQ(StopMessages(), c.messages) << c.name;
  }
}

// A forward 'mft2' table in a connection space other than Lab or XYZ cannot be decoded.
TEST_F(ProfileModelTest, ForwardTableInAnotherConnectionSpaceFails) {
  icc::IccProfile profile;
  profile.InitHeader(3);
  AddPrinterForwardTable(profile, MakeSignature("A2B0"));
  icc::IccHeader header = profile.Header();
  header.connectionSpace = MakeSignature("RGB ");
  profile.CopyHeader(header);
  ProfileFile pf(profile, "rgbpcs.icm");
  std::vector<std::uint16_t> source(83521 * 4, 0), result(83521 * 3, 0);
  ProfileModel model;
  model.file = &pf.file;
  EXPECT_EQ(model.Evaluate(TableMode::kCmykToDisplay, source, result, Direction::kForward, {}), 0);
  EXPECT_EQ(StopMessages(), std::vector<int>{2201});
}

TEST_F(ProfileModelTest, NoMemory) {
  // Curves: the message, -1.
  ProfileModel curves;
  platform::MemoryFaults::FailAllocation(2);
  EXPECT_EQ(curves.CreateCurves(256, 256, 256), -1);
  EXPECT_EQ(curves.RedCurve(), nullptr);
  EXPECT_EQ(StopMessages(), std::vector<int>{2212});
  EXPECT_EQ(frontEnd.messages[0].text, "No enough memory£¡");

  // LUT tables: 2212 from the load, then the load's own failure 2201.
  icc::IccProfile profile;
  profile.InitHeader(3);
  AddPrinterForwardTable(profile, MakeSignature("A2B0"));
  ProfileModel lut;
  lut.mode = TableMode::kCmykToDisplay;
  lut.parameters.colourSpace = profile.GetDataColourSpace();
  lut.parameters.connectionSpace = profile.GetConnectionSpace();
  platform::MemoryFaults::FailAllocation(3);
  EXPECT_EQ(lut.LoadLut(profile), -1);
  EXPECT_FALSE(lut.lutLoaded);
  EXPECT_EQ(StopMessages(), (std::vector<int>{2212, 2212}));

  // The inverse result: 2212, result 0, no rows.
  frontEnd.messages.clear();
  icc::IccProfile separation;
  separation.InitHeader(3);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<std::uint16_t> input(6, 0), output(8, 0), clut(32, 0);
  ASSERT_EQ(separation.AddTable(MakeSignature("B2A0"), false, identity, 3, 2, 4, 2, 2, input.data(),
                                output.data(), clut.data()),
            0);
  ProfileModel inverse;
  inverse.mode = TableMode::kRgbToDevice;
  inverse.direction = Direction::kInverse;
  inverse.parameters.colourSpace = separation.GetDataColourSpace();
  ASSERT_EQ(inverse.LoadLut(separation), 0);
  std::vector<std::uint16_t> source(35937 * 3, 0), result(35937 * 3, 0);
  int rows = 0;
  EvaluationHooks hooks;
  hooks.mainResult = [&](const ResultShape&, int, std::span<const std::uint8_t>) { ++rows; };
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_EQ(inverse.InverseLut(source, result, inverse.LutShape(), hooks), 0);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(StopMessages(), std::vector<int>{2212});

  // Through Evaluate: the curves of a destination fail, 2212 then 2217.
  frontEnd.messages.clear();
  icc::IccProfile display;
  display.InitHeader(2);
  AddMatrixCurves(display, kIdentity);
  ProfileFile pf(display, "nomemory.icm");
  ProfileModel destination;
  destination.file = &pf.file;
  std::vector<std::uint16_t> s0(4913 * 3, 0), r0(4913 * 3, 0);
  // The profile's seven tag blocks are allocated first; the eighth allocation is a curve.
  platform::MemoryFaults::FailAllocation(8);
  EXPECT_EQ(destination.Evaluate(TableMode::kRgbToDisplay, s0, r0, Direction::kInverse, {}), 0);
  EXPECT_EQ(StopMessages(), (std::vector<int>{2212, 2217}));
}

// --- version 4 tables ---------------------------------------------------------------------

// The same table as an 'mft2' (identity tables of two entries) and as an 'mAB '/'mBA ' (identity
// curves) gives the same encodings. The CLUT values are chosen where the two Lab encodings
// meet (whole multiples of 257 for L* and the device values, a* and b* 0 at 0x8000) so that
// the results must be equal to the byte.
class VersionFourTableTest : public ProfileModelTest {
 protected:
  static std::vector<std::uint16_t> Clut(int nodes, int outputs, bool labValues) {
    std::vector<std::uint16_t> clut;
    std::uint32_t seed = 7;
    for (int i = 0; i < nodes * outputs; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const int o = i % outputs;
      clut.push_back(labValues && o > 0 ? 0x8000 : static_cast<std::uint16_t>(257 * (seed >> 24)));
    }
    return clut;
  }

  // The profile with `tag` as an 'mft2' (v2) or from `v4Bytes`, written and opened.
  std::unique_ptr<ProfileFile> Profile(bool v4, const char* tag, int deviceKind,
                                       const char* connection, int inputs, int outputs,
                                       const std::vector<std::uint16_t>& clut,
                                       const std::vector<std::uint8_t>& v4Bytes) {
    icc::IccProfile profile;
    profile.InitHeader(deviceKind);
    icc::IccHeader header = profile.Header();
    header.connectionSpace = MakeSignature(connection);
    profile.CopyHeader(header);
    if (v4) {
      EXPECT_EQ(test_support::PutTag(profile, tag, v4Bytes), 0);
    } else {
      const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      std::vector<std::uint16_t> in, out;
      for (int c = 0; c < inputs; ++c) in.insert(in.end(), {0, 65535});
      for (int c = 0; c < outputs; ++c) out.insert(out.end(), {0, 65535});
      EXPECT_EQ(profile.AddTable(MakeSignature(tag), false, identity, inputs, 2, outputs, 2, 3,
                                 in.data(), out.data(), clut.data()),
                0);
    }
    return std::make_unique<ProfileFile>(
        profile, std::string(v4 ? "v4-" : "v2-") + tag + connection[0] + ".icm");
  }
};

TEST_F(VersionFourTableTest, ForwardGivesTheEncodingsOfTheClassicTable) {
  const std::vector<std::uint16_t> grid = [] {
    std::vector<std::uint16_t> values(83521 * 4);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = (i * 37 + i / 4 * 11) % 256;
    return values;
  }();
  for (const char* connection : {"Lab ", "XYZ "}) {
    const std::vector<std::uint16_t> clut = Clut(81, 3, connection[0] == 'L');
    const auto v4Bytes = test_support::IdentityCurvesLutTag("mAB ", 4, 3, 3, clut);
    std::vector<std::uint16_t> lab[2], xyz[2];
    for (bool v4 : {false, true}) {
      auto pf = Profile(v4, "A2B0", 3, connection, 4, 3, clut, v4Bytes);
      std::vector<std::uint16_t> source = grid, result(83521 * 3, 0);
      EvaluationHooks hooks;
      hooks.lab = [&](std::span<const std::uint16_t> bytes) {
        lab[v4].assign(bytes.begin(), bytes.end());
      };
      ProfileModel model;
      model.file = &pf->file;
      ASSERT_EQ(
          model.Evaluate(TableMode::kCmykToDisplay, source, result, Direction::kForward, hooks), 1)
          << v4;
      xyz[v4] = result;
    }
    ASSERT_EQ(lab[0].size(), 83521u * 3);
    EXPECT_EQ(lab[1], lab[0]) << connection;
    EXPECT_EQ(xyz[1], xyz[0]) << connection;
  }
  EXPECT_TRUE(frontEnd.messages.empty());
}

TEST_F(VersionFourTableTest, InverseGivesTheEncodingsOfTheClassicTable) {
  const std::vector<std::uint16_t> clut = Clut(27, 4, false);
  const auto v4Bytes = test_support::IdentityCurvesLutTag("mBA ", 3, 4, 3, clut);
  std::vector<std::uint8_t> main[2], second[2];
  for (bool v4 : {false, true}) {
    auto pf = Profile(v4, "B2A0", 3, "Lab ", 3, 4, clut, v4Bytes);
    std::vector<std::uint16_t> source(35937 * 3), result(35937 * 3);
    for (std::size_t i = 0; i < source.size(); ++i) {
      source[i] = (i * 29) % 256;
      result[i] = (i * 53 + 7) % 256;
    }
    EvaluationHooks hooks;
    hooks.mainResult = [&](const ResultShape&, int, std::span<const std::uint8_t> bytes) {
      main[v4].insert(main[v4].end(), bytes.begin(), bytes.end());
    };
    hooks.secondResult = [&](const ResultShape&, int, std::span<const std::uint8_t> bytes) {
      second[v4].insert(second[v4].end(), bytes.begin(), bytes.end());
    };
    ProfileModel model;
    model.file = &pf->file;
    ASSERT_EQ(model.Evaluate(TableMode::kRgbToDevice, source, result, Direction::kInverse, hooks),
              1)
        << v4;
  }
  ASSERT_EQ(main[0].size(), 35937u * 4);
  EXPECT_EQ(main[1], main[0]);
  EXPECT_EQ(second[1], second[0]);
  EXPECT_NE(second[0], main[0]);
  EXPECT_TRUE(frontEnd.messages.empty());
}

// An 'mAB ' where the model wants an 'mBA ', or a table whose channels do not fit the mode,
// cannot be loaded: "Read profile error.".
TEST_F(VersionFourTableTest, TableOfTheWrongDirectionOrChannelsIsAReadError) {
  const std::vector<std::uint16_t> clut = Clut(27, 4, false);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"mAB as B2A0", test_support::IdentityCurvesLutTag("mAB ", 3, 4, 3, clut)},
      {"mBA of three outputs for CMYK",
       test_support::IdentityCurvesLutTag("mBA ", 3, 3, 3, Clut(27, 3, false))},
  };
  for (const auto& c : cases) {
    frontEnd.messages.clear();
    auto pf = Profile(true, "B2A0", 3, "Lab ", 3, 4, clut, c.bytes);
    std::vector<std::uint16_t> source(35937 * 3, 0), result(35937 * 3, 0);
    ProfileModel model;
    model.file = &pf->file;
    EXPECT_EQ(model.Evaluate(TableMode::kRgbToDevice, source, result, Direction::kInverse, {}), 0)
        << c.what;
    EXPECT_EQ(StopMessages(), std::vector<int>{2201}) << c.what;
  }
}

}  // namespace
