// Today's tag types: tags written byte by byte (support/V4TagBytes.h) read back; 'para'
// functions beside Little CMS; every count and offset that does not fit its tag rejected.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "icc/CurveTable.h"
#include "icc/IccProfile.h"
#include "icc/TagParsers.h"
#include "support/V4TagBytes.h"

namespace {

using test_support::MlucRecord;
using test_support::ParaTag;
using test_support::TagWriter;

icc::ParametricCurve Parse(const std::vector<std::uint8_t>& bytes) {
  icc::ParametricCurve curve;
  EXPECT_EQ(
      icc::ParseParametricCurve(bytes.data(), static_cast<std::uint32_t>(bytes.size()), curve),
      icc::kOk);
  return curve;
}

// Each function type, with parameters from real profiles and some that put the breakpoint
// inside the range, beside Little CMS's parametric curves of the same numbers.
TEST(ParametricCurve, FunctionsAgreeWithLittleCms) {
  const struct {
    std::uint16_t function;
    std::vector<double> parameters;
  } cases[] = {
      {0, {2.2}},
      {1, {2.0, 1.5, -0.3}},
      {2, {1.8, 1.2, -0.2, 0.1}},
      {3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}},
      {4, {2.6, 0.9, 0.1, 0.5, 0.3, 0.05, 0.02}},
  };
  for (const auto& c : cases) {
    const icc::ParametricCurve curve = Parse(ParaTag(c.function, c.parameters));
    cmsFloat64Number parameters[7] = {};
    for (std::size_t i = 0; i < c.parameters.size(); ++i) parameters[i] = curve.parameters[i];
    cmsToneCurve* peer = cmsBuildParametricToneCurve(nullptr, c.function + 1, parameters);
    ASSERT_NE(peer, nullptr);
    for (int i = 0; i <= 64; ++i) {
      const double x = i / 64.0;
      EXPECT_NEAR(curve.Evaluate(x), cmsEvalToneCurveFloat(peer, static_cast<float>(x)), 2e-6)
          << "function " << c.function << " at " << x;
    }
    cmsFreeToneCurve(peer);
  }
}

// The 256-entry table of a 'para' tag: trunc(Y x 65535 + 0.5). Gamma 1 gives 257 i; type 3
// with a = 1, b = 0, c = 0.5, d = 0.5 is 0.5 X below 0.5 (level 51: 0.5 x 0.2 x 65535 + 0.5 =
// 6554.0) and X from there (level 128: 32896); type 4 with e = 2 is cut to 65535.
TEST(ParametricCurve, TagToTable) {
  icc::IccProfile profile;
  ASSERT_EQ(test_support::PutTag(profile, "rTRC", ParaTag(0, {1.0})), icc::kOk);
  ASSERT_EQ(test_support::PutTag(profile, "gTRC", ParaTag(3, {1.0, 1.0, 0.0, 0.5, 0.5})), icc::kOk);
  ASSERT_EQ(test_support::PutTag(profile, "bTRC", ParaTag(4, {1, 1, 0, 0, 0, 2, 0})), icc::kOk);
  std::uint16_t table[256];
  ASSERT_EQ(profile.CurveToTable(icc::MakeSignature("rTRC"), table), icc::kOk);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 257 * i) << i;
  ASSERT_EQ(profile.CurveToTable(icc::MakeSignature("gTRC"), table), icc::kOk);
  EXPECT_EQ(table[51], 6554);
  EXPECT_EQ(table[100], 12850);  // 0.5 x 100 / 255 x 65535 + 0.5 = 12850.5
  EXPECT_EQ(table[128], 32896);
  ASSERT_EQ(profile.CurveToTable(icc::MakeSignature("bTRC"), table), icc::kOk);
  EXPECT_EQ(table[0], 65535);
}

// The description of a version 4 profile is its English record, else its first, as UTF-8;
// cut to the caller's length, it ends before a character that would not fit whole.
TEST(MultiLocalized, DescriptionRecords) {
  icc::IccProfile profile;
  ASSERT_EQ(
      test_support::PutTag(profile, "desc",
                           test_support::MlucTag({{"de", "DE", u"Farbe"},
                                                  {"en", "US", u"Colour \u00e9 \U0001D11E"}})),
      icc::kOk);
  ASSERT_EQ(test_support::PutTag(profile, "cprt", test_support::MlucTag({{"fr", "", u"libre"}})),
            icc::kOk);
  const icc::Signature desc = icc::MakeSignature("desc");
  std::uint32_t length = 0;
  ASSERT_EQ(profile.GetDescriptionLength(desc, length), icc::kOk);
  // "Colour " 7, e-acute 2, blank 1, the G clef 4 bytes, and the terminator.
  EXPECT_EQ(length, 15u);
  std::vector<char> text(length);
  ASSERT_EQ(profile.GetDescription(desc, length, text.data()), icc::kOk);
  EXPECT_STREQ(text.data(), "Colour \u00e9 \U0001D11E");
  char cut[9];
  ASSERT_EQ(profile.GetDescription(desc, sizeof cut, cut), icc::kOk);
  EXPECT_STREQ(cut, "Colour ");

  std::vector<icc::LocalizedText> records;
  ASSERT_EQ(profile.GetMultiLocalized(icc::MakeSignature("cprt"), records), icc::kOk);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].language, "fr");
  EXPECT_EQ(records[0].country, "");
  char first[16];
  ASSERT_EQ(profile.GetDescription(icc::MakeSignature("cprt"), sizeof first, first), icc::kOk);
  EXPECT_STREQ(first, "libre");
}

TEST(SmallTags, ValuesReadBack) {
  icc::IccProfile profile;
  TagWriter sig("sig ");
  sig.Text("CRT ");
  const std::vector<std::uint8_t> chad = test_support::ChadTag(), view = test_support::ViewTag(),
                                  meas = test_support::MeasTag(), chrm = test_support::ChrmTag();
  for (const auto& [name, bytes] :
       {std::pair{"chad", chad}, std::pair{"tech", sig.bytes}, std::pair{"view", view},
        std::pair{"meas", meas}, std::pair{"chrm", chrm}}) {
    ASSERT_EQ(test_support::PutTag(profile, name, bytes), icc::kOk) << name;
  }
  std::vector<double> values;
  ASSERT_EQ(profile.GetS15Fixed16Array(icc::MakeSignature("chad"), values), icc::kOk);
  ASSERT_EQ(values.size(), 9u);
  EXPECT_NEAR(values[2], -0.0501, 1e-5);
  EXPECT_NEAR(values[8], 0.7519, 1e-5);
  icc::Signature technology = 0;
  ASSERT_EQ(profile.GetSignatureValue(icc::MakeSignature("tech"), technology), icc::kOk);
  EXPECT_EQ(technology, icc::MakeSignature("CRT "));
  icc::ViewingConditions conditions;
  ASSERT_EQ(profile.GetViewingConditions(icc::MakeSignature("view"), conditions), icc::kOk);
  EXPECT_NEAR(conditions.illuminant[1], 20.3718, 1e-4);
  EXPECT_NEAR(conditions.surround[2], 3.3618, 1e-4);
  EXPECT_EQ(conditions.illuminantType, 1u);
  icc::Measurement measurement;
  ASSERT_EQ(profile.GetMeasurement(icc::MakeSignature("meas"), measurement), icc::kOk);
  EXPECT_EQ(measurement.observer, 1u);
  EXPECT_EQ(measurement.geometry, 2u);
  EXPECT_EQ(measurement.flare, 0.5);  // u16Fixed16 0x00008000
  EXPECT_EQ(measurement.illuminantType, 2u);
  icc::Chromaticity chromaticity;
  ASSERT_EQ(profile.GetChromaticity(icc::MakeSignature("chrm"), chromaticity), icc::kOk);
  EXPECT_EQ(chromaticity.colorant, 1u);
  ASSERT_EQ(chromaticity.channels.size(), 3u);
  EXPECT_NEAR(chromaticity.channels[0].first, 0.64, 1e-4);  // 0xA3D7 / 65536
  EXPECT_NEAR(chromaticity.channels[2].second, 0.06, 1e-4);
  // Another type is not read as this one.
  EXPECT_EQ(profile.GetChromaticity(icc::MakeSignature("view"), chromaticity), icc::kWrongType);
}

// The elements of an 'mAB ' at their offsets, and its CLUT between nodes: the values are
// 1000 x node + output and the node index 6 i0 + 2 i1 + i2 is linear in the inputs, so at
// (0.5, 0.25, 1) (cells 0, fractions 0.5, 0.5 and 1) the CLUT gives node 3 + 1 + 1 = 5.
TEST(LutAToB, ElementsAndClut) {
  const std::vector<std::uint8_t> bytes = test_support::MabTag();
  icc::LutAToB lut;
  ASSERT_EQ(icc::ParseLutAToB(bytes.data(), static_cast<std::uint32_t>(bytes.size()), lut),
            icc::kOk);
  EXPECT_EQ(lut.type, icc::kLutAToBType);
  EXPECT_EQ(lut.inputChannels, 3u);
  ASSERT_EQ(lut.aCurves.size(), 3u);
  EXPECT_TRUE(lut.aCurves[2].parametric);
  EXPECT_DOUBLE_EQ(lut.aCurves[2].Evaluate(0.5), 0.25);
  ASSERT_EQ(lut.mCurves.size(), 3u);
  EXPECT_DOUBLE_EQ(lut.mCurves[0].Evaluate(0.3), 0.3);
  ASSERT_EQ(lut.bCurves.size(), 3u);
  EXPECT_EQ(lut.bCurves[1].entries, std::vector<std::uint16_t>{0x0100});
  EXPECT_TRUE(lut.hasMatrix);
  EXPECT_EQ(lut.matrix[4], 2.0);
  EXPECT_EQ(lut.matrix[10], 0.25);
  EXPECT_EQ(lut.precision, 2u);
  EXPECT_EQ((std::vector<std::uint32_t>(lut.gridPoints, lut.gridPoints + 3)),
            (std::vector<std::uint32_t>{2, 3, 2}));
  ASSERT_EQ(lut.clut.size(), 36u);
  const double in[3] = {0.5, 0.25, 1.0};
  double out[3];
  lut.ClutAt(in, out);
  EXPECT_NEAR(out[0] * 65535, 5000, 1e-9);
  EXPECT_NEAR(out[2] * 65535, 5002, 1e-9);
  const double top[3] = {1, 1, 1};
  lut.ClutAt(top, out);
  EXPECT_NEAR(out[1] * 65535, 11001, 1e-9);
}

// Counts and offsets that do not fit the tag, one case each.
TEST(TodaysTags, MalformedDataIsRejected) {
  using Parser = int (*)(const std::vector<std::uint8_t>&);
  const auto para = [](const std::vector<std::uint8_t>& b) {
    icc::ParametricCurve c;
    return icc::ParseParametricCurve(b.data(), static_cast<std::uint32_t>(b.size()), c);
  };
  const auto mluc = [](const std::vector<std::uint8_t>& b) {
    std::vector<icc::LocalizedText> r;
    return icc::ParseMultiLocalized(b.data(), static_cast<std::uint32_t>(b.size()), r);
  };
  const auto chrm = [](const std::vector<std::uint8_t>& b) {
    icc::Chromaticity c;
    return icc::ParseChromaticity(b.data(), static_cast<std::uint32_t>(b.size()), c);
  };
  const auto view = [](const std::vector<std::uint8_t>& b) {
    icc::ViewingConditions v;
    return icc::ParseViewingConditions(b.data(), static_cast<std::uint32_t>(b.size()), v);
  };
  const auto lut = [](const std::vector<std::uint8_t>& b) {
    icc::LutAToB l;
    return icc::ParseLutAToB(b.data(), static_cast<std::uint32_t>(b.size()), l);
  };
  const auto mab = [](std::size_t at, std::vector<std::uint8_t> changes) {
    std::vector<std::uint8_t> bytes = test_support::MabTag();
    std::copy(changes.begin(), changes.end(), bytes.begin() + at);
    return bytes;
  };
  const std::vector<std::uint8_t> mabBytes = test_support::MabTag();
  const std::uint32_t clutAt =
      (mabBytes[24] << 24) | (mabBytes[25] << 16) | (mabBytes[26] << 8) | mabBytes[27];
  std::vector<std::uint8_t> cutMab(mabBytes.begin(), mabBytes.end() - 4);
  std::vector<std::uint8_t> shortView = TagWriter("view").U32(0).U32(0).bytes;
  std::vector<std::uint8_t> mlucBeyond = test_support::MlucTag({{"en", "US", u"abc"}});
  mlucBeyond[23] = 10;  // the text claims 10 bytes, 6 are there

  const struct {
    const char* what;
    Parser parse;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"para function 5", para, ParaTag(5, {1.0})},
      {"para without its parameters", para, ParaTag(3, {2.4, 1.0})},
      {"mluc text beyond the tag", mluc, mlucBeyond},
      {"mluc record count", mluc, TagWriter("mluc").U32(0x10000000).U32(12).bytes},
      {"mluc record size below 12", mluc, TagWriter("mluc").U32(1).U32(4).U32(0).bytes},
      {"chrm channels beyond the tag", chrm, TagWriter("chrm").U16(3).U16(0).U32(1).U32(2).bytes},
      {"view cut short", view, shortView},
      {"mAB last curve cut short", lut, cutMab},
      {"mAB CLUT offset beyond the tag", lut, mab(24, {0, 0, 0x40, 0})},
      {"mAB grid beyond the tag", lut, mab(clutAt, {255, 255, 255})},
      {"mAB grid of one point", lut, mab(clutAt, {1})},
      {"mAB precision 3", lut, mab(clutAt + 16, {3})},
      {"mAB 16 inputs", lut, mab(8, {16})},
      {"mAB without B curves", lut, mab(12, {0, 0, 0, 0})},
      {"mAB matrix beyond the tag", lut, mab(16, {0, 0, 0x40, 0})},
      {"mAB matrix on four channels", lut, mab(9, {4})},
      {"mAB CLUT without A curves", lut, mab(28, {0, 0, 0, 0})},
      {"mAB curve of another type", lut, mab(32, {'t', 'e', 'x', 't'})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.parse(c.bytes), icc::kMalformed) << c.what;
  EXPECT_EQ(para(TagWriter("curv").U32(0).bytes), icc::kWrongType);
}

}  // namespace
