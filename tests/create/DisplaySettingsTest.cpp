// The display settings: presets, ambient light, and the tone curves in gamma and five-point
// mode. Expected curve values are worked out by hand from the curve formulas.

#include "create/DisplaySettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using create::ControlValues;
using create::ToneCurve;

// The floats are compared exactly: the defaults must be these values themselves, not results that
// come close to them.
TEST(DisplaySettingsTest, DefaultsAreTrinitronD50MediumAndGammaTwo) {
  const create::DisplaySettings settings;
  EXPECT_EQ(settings.red.x, 0.625f);
  EXPECT_EQ(settings.red.y, 0.340f);
  EXPECT_EQ(settings.green.x, 0.280f);
  EXPECT_EQ(settings.green.y, 0.595f);
  EXPECT_EQ(settings.blue.x, 0.155f);
  EXPECT_EQ(settings.blue.y, 0.070f);
  EXPECT_EQ(settings.white.x, 0.3451f);
  EXPECT_EQ(settings.white.y, 0.3516f);
  EXPECT_EQ(settings.whiteLuminance, 0.95f);
  EXPECT_EQ(settings.gamma, (std::array<float, 3>{2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(settings.curveMode, create::kGammaMode);
  EXPECT_TRUE(settings.Valid());

  ASSERT_TRUE(create::FindPhosphorPreset("NTSC"));
  EXPECT_EQ(create::FindPhosphorPreset("NTSC")->green.y, 0.710f);
  // "Custom..." is not a preset, so the lookup gives an empty result, as it does for "D65" below.
  // Callers have to test the result before using it.
  EXPECT_FALSE(create::FindPhosphorPreset("Custom..."));
  ASSERT_TRUE(create::FindWhitePointPreset("High Dynamic Range 9300k"));
  EXPECT_EQ(create::FindWhitePointPreset("High Dynamic Range 9300k")->white.x, 0.2850f);
  EXPECT_FALSE(create::FindWhitePointPreset("D65"));
}

TEST(DisplaySettingsTest, AmbientLightGivesTheWhiteLuminance) {
  EXPECT_EQ(create::AmbientLuminance(create::AmbientLight::kLow), 0.9f);
  EXPECT_EQ(create::AmbientLuminance(create::AmbientLight::kMedium), 0.95f);
  EXPECT_EQ(create::AmbientLuminance(create::AmbientLight::kHigh), 1.0f);
  // The scale runs in a straight line from 0.9 at 0 to 1.0 at 20000, so 5000, a quarter of the
  // way, gives 0.9 + 0.1 / 4 = 0.925. Values outside are held at the nearer end.
  const std::pair<int, float> cases[] = {{0, 0.9f},      {10000, 0.95f}, {20000, 1.0f},
                                         {5000, 0.925f}, {-7, 0.9f},     {90000, 1.0f}};
  for (const auto& [value, luminance] : cases) {
    EXPECT_EQ(create::CustomAmbientLuminance(value), luminance) << value;
  }
}

TEST(DisplaySettingsTest, GammaCurves) {
  const ToneCurve linear = create::GammaCurve(1.0f);
  // The factor 257 spreads 8 bits over 16 without a gap at the top: 255 x 257 = 65535.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(linear[i], i * 257) << i;
  const ToneCurve square = create::GammaCurve(2.0f);
  EXPECT_EQ(square[0], 0);
  // 32896^2 / 65535 = 16512.502; with 0.5 added and the fraction cut off this gives 16513.
  EXPECT_EQ(square[128], 16513);
  EXPECT_EQ(square[255], 65535);
  // (i x 257 / 65535)^2 x 65535 + 0.5 at the control positions.
  EXPECT_EQ(create::ControlValuesOf(square), (ControlValues{0, 4000, 16256, 36767, 65535}));
  // Gamma 0 makes every entry 65535 (0^0 = 1); NaN gives entries inside the range.
  EXPECT_EQ(create::GammaCurve(0.0f)[0], 65535);
  // Converting NaN to an integer is undefined in C++, so the curve has to deal with it before the
  // conversion.
  const ToneCurve nan = create::GammaCurve(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(nan[100], 0);
}

TEST(DisplaySettingsTest, EachChannelHasTheCurveOfItsOwnGamma) {
  // At 128: gamma 1 gives 128 x 257 = 32896, gamma 2 gives 16513 (above).
  const std::pair<std::array<float, 3>, std::array<int, 3>> cases[] = {
      {{2.0f, 2.0f, 1.0f}, {16513, 16513, 32896}},
      {{1.0f, 2.0f, 2.0f}, {32896, 16513, 16513}},
      {{2.0f, 1.0f, 2.0f}, {16513, 32896, 16513}},
  };
  // The channel with gamma 1 is blue, then red, then green, so a curve shared between two channels
  // fails in at least one case.
  for (const auto& [gamma, expected] : cases) {
    create::DisplaySettings settings;
    settings.gamma = gamma;
    const auto curves = settings.ToneCurves();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(curves[c][128], expected[c]) << gamma[0] << " " << c;
  }
}

TEST(DisplaySettingsTest, FivePointCurvesPassTheirPointsAndAreCapped) {
  struct Case {
    ControlValues points;
    std::vector<std::pair<int, int>> expected;  // input, curve value
  };
  // In the last case only the first point is not 0, so the curve is 65535 (1 - x/63)(1 - x/127)(1
  // - x/191)(1 - x/255). At 30 that is 19500.7, cut to 19500; at 80 the first factor turns
  // negative and the result is held at 0.
  const Case cases[] = {
      // Passes its points; between them the degree-four curve, truncated.
      {{1000, 20000, 30000, 40000, 50000},
       {{0, 1000}, {10, 5257}, {63, 20000}, {100, 26112}, {200, 41522}, {255, 50000}}},
      // Overshoot above 65535 (67904.7 at 100) and the point 65535 itself give 65534.
      {{0, 65535, 65535, 65535, 65535},
       {{0, 0}, {10, 19290}, {30, 46034}, {63, 65534}, {100, 65534}, {240, 65534}, {255, 65534}}},
      // Undershoot below 0 (-2610.1 at 80, -832.5 at 200) gives 0.
      {{65535, 0, 0, 0, 0}, {{0, 65534}, {30, 19500}, {80, 0}, {150, 1448}, {200, 0}}},
  };
  for (const Case& c : cases) {
    const ToneCurve curve = create::PointCurve(c.points);
    for (const auto& [input, value] : c.expected) EXPECT_EQ(curve[input], value) << input;
    // The cap applies to the whole curve, not only to the inputs listed in the case.
    for (int i = 0; i < 256; ++i) EXPECT_LE(curve[i], 65534) << i;
  }
}

TEST(DisplaySettingsTest, PointModeStartsFromTheGammaCurves) {
  create::DisplaySettings settings;
  settings.gamma = {1.0f, 2.0f, 1.0f};
  // Takes the five points from the gamma curves as they are now, so gamma has to be set before
  // this call. Changing the mode this way keeps the curves close to their former shape.
  settings.EnterPointMode();
  EXPECT_EQ(settings.curveMode, create::kPointMode);
  // With gamma 1 each point is its input times 257, for example 191 x 257 = 49087.
  EXPECT_EQ(settings.points[0], (ControlValues{0, 16191, 32639, 49087, 65535}));
  EXPECT_EQ(settings.points[1], (ControlValues{0, 4000, 16256, 36767, 65535}));
  // ToneCurves now builds from the points. Gamma mode would give 65535 as the last entry of red,
  // so the 65534 below also shows which mode was used.
  const auto curves = settings.ToneCurves();
  // The straight line through the gamma 1 points, held at 65534 at the top.
  EXPECT_EQ(curves[0][63], 16191);
  EXPECT_EQ(curves[0][255], 65534);
  EXPECT_EQ(curves[1][127], 16256);
}

TEST(DisplaySettingsTest, HandlesOfTheCurveGraph) {
  // side 101: 65535 x 101 / 65535 + 0.5 = 101.5; 16256 x 101 / 65535 + 0.5 = 25.55.
  EXPECT_EQ(create::HandleHeight(65535, 101), 101);
  // The fraction is cut off after the 0.5 is added, so 25.55 becomes 25.
  EXPECT_EQ(create::HandleHeight(16256, 101), 25);
  EXPECT_EQ(create::HandleHeight(0, 101), 0);
  // 50 x 65535 / 101 = 32443.1; the top is held at side - 1: 100 x 65535 / 101 = 64886.1.
  const std::pair<int, int> drags[] = {{50, 32443}, {100, 64886}, {500, 64886}, {-3, 0}, {0, 0}};
  // Drags beyond the graph are held at its edges, so 500 gives the same value as 100, and -3 the
  // same as 0. The highest value a drag can give is 64886, not 65535.
  for (const auto& [height, value] : drags) {
    EXPECT_EQ(create::DraggedControlValue(height, 101), value) << height;
  }
}

TEST(DisplaySettingsTest, ValidityOfTheFields) {
  // Each change starts from fresh default settings, which are valid, so the changed field alone
  // decides the result.
  const auto check = [](auto change, bool valid) {
    create::DisplaySettings settings;
    change(settings);
    EXPECT_EQ(settings.Valid(), valid);
  };
  // The upper limits belong to the valid range: 1.0 for a chromaticity and 10.0 for a gamma. A y
  // of 0 is refused because the conversion to XYZ divides by it.
  check([](create::DisplaySettings& s) { s.red.x = 1.0f; }, true);
  check([](create::DisplaySettings& s) { s.red.x = 1.01f; }, false);
  check([](create::DisplaySettings& s) { s.white.y = 0.0f; }, false);
  check([](create::DisplaySettings& s) { s.blue.y = -0.1f; }, false);
  check([](create::DisplaySettings& s) { s.gamma[2] = 10.0f; }, true);
  check([](create::DisplaySettings& s) { s.gamma[2] = 10.5f; }, false);
  // Every ordered comparison with NaN is false, so the range check must ask whether the value lies
  // inside. Asking whether it lies below or above the limits would let NaN pass.
  check([](create::DisplaySettings& s) { s.gamma[0] = std::nanf(""); }, false);
}

}  // namespace
