// The black curve, black from CMY and under-colour removal, against values worked out by hand
// from the curve's formula.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "output/BlackGeneration.h"

namespace output {
namespace {

BlackGeneration Curve(SeparationSettings settings) {
  BlackGeneration generation = MakeBlackGeneration(settings);
  ComputeBlackCurve(generation);
  return generation;
}

int Black(const BlackGeneration& generation, int c, int m, int y) {
  return 255 - BlackFromCmy(generation, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(m),
                            static_cast<std::uint8_t>(y));
}

TEST(BlackGenerationTest, DefaultCurve) {
  const BlackGeneration g = Curve({});
  EXPECT_EQ(g.greyDivisor, 15);
  // Start 0 % and linear limit 100 %: the whole curve is 255 - trunc((i' / 255)^5 * 166 + 0.5)
  // with i' = 255 - i; maximal black 65 % is the inverted level 89.
  EXPECT_EQ(g.curve[0], 89);
  EXPECT_EQ(g.curve[55], 206);   // (200/255)^5 * 166 = 49.27
  EXPECT_EQ(g.curve[85], 233);   // (170/255)^5 * 166 = 21.86
  EXPECT_EQ(g.curve[128], 250);  // (127/255)^5 * 166 = 5.09
  EXPECT_EQ(g.curve[255], 255);

  EXPECT_EQ(Black(g, 255, 255, 255), 166);
  EXPECT_EQ(Black(g, 0, 0, 0), 0);
  EXPECT_EQ(Black(g, 200, 200, 200), 49);
  // Saturated colours get less black: (200, 200, 170) adds (200 - 170) / 15 = 2 to level 233.
  EXPECT_EQ(Black(g, 200, 170, 200), 20);
  // A pure ink: 255 + 255 / 15 is limited to 255, no black.
  EXPECT_EQ(Black(g, 255, 0, 0), 0);
}

TEST(BlackGenerationTest, NoBlackForLevelZeroOrStartHundred) {
  SeparationSettings noK;
  noK.levelK = 0.0f;
  SeparationSettings late;
  late.startPoint = 100;
  late.levelK = 10.0f;
  for (const SeparationSettings& settings : {noK, late}) {
    const BlackGeneration g = Curve(settings);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(g.curve[i], 255) << i;
    EXPECT_EQ(Black(g, 255, 255, 255), 0);
  }
}

TEST(BlackGenerationTest, ShapedCurves) {
  struct Case {
    SeparationSettings settings;
    int index;
    int expected;
  };
  SeparationSettings straight;  // k 10: exponent 1
  straight.levelK = 10.0f;
  SeparationSettings half;  // start 50 %: S = 127, step = 255 / 127
  half.startPoint = 50;
  SeparationSettings linear;  // linear limit 80 %: N = 51, span = 204
  linear.linearLimit = 80;
  SeparationSettings floor;  // black floor 10 %: F = 229
  floor.blackFloor = 10;
  const Case cases[] = {
      {straight, 0, 89}, {straight, 100, 154},  // 155 / 255 * 166 = 100.90
      {half, 0, 89},     {half, 63, 250},       // ((255 - 63 * 255/127) / 255)^5 * 166 = 5.39
      {half, 126, 255},  {half, 127, 255},     {half, 255, 255},   {linear, 0, 0},  // i * 89 / 51
      {linear, 50, 87},  {linear, 51, 89},     {linear, 153, 250},  // (102 / 204)^5 * 166 = 5.19
      {floor, 0, 89},    {floor, 255, 229},    {floor, 128, 225},   // 229 - trunc((127/255)^5 * 140
                                                                    // + 0.5) = 229 - 4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Curve(c.settings).curve[c.index], c.expected)
        << "start " << c.settings.startPoint << " linear " << c.settings.linearLimit << " floor "
        << c.settings.blackFloor << " k " << c.settings.levelK << " index " << c.index;
  }
}

TEST(BlackGenerationTest, UnderColourRemoval) {
  struct Case {
    std::array<int, 3> start, amount, in, out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {8, 8, 8}, {200, 200, 200}, {184, 184, 184}},
      {{0, 0, 0}, {0, 0, 0}, {200, 200, 200}, {200, 200, 200}},
      // grey 100 - (200 - 100) / 5 = 80; 80 * 8 / 100 = 6 from every ink
      {{0, 0, 0}, {8, 8, 8}, {200, 150, 100}, {194, 144, 94}},
      // start 50 %: threshold 128, excess 200 - 128 = 72, 72 * 8 / 100 = 5
      {{50, 50, 50}, {8, 8, 8}, {200, 200, 200}, {195, 195, 195}},
      // grey 80 lies below the threshold 128: nothing removed
      {{50, 50, 50}, {8, 8, 8}, {200, 200, 100}, {200, 200, 100}},
      // each ink has its own start and amount; magenta never exceeds 255
      {{0, 100, 0}, {100, 50, 25}, {200, 200, 200}, {0, 200, 150}},
  };
  for (const Case& c : cases) {
    SeparationSettings settings;
    settings.ucrStart = c.start;
    settings.ucrAmount = c.amount;
    const UcrSettings ucr = MakeUcrSettings(settings);
    EXPECT_EQ(ucr.rangeDivisor, 5);
    std::uint8_t cyan = static_cast<std::uint8_t>(c.in[0]);
    std::uint8_t magenta = static_cast<std::uint8_t>(c.in[1]);
    std::uint8_t yellow = static_cast<std::uint8_t>(c.in[2]);
    ApplyUcr(ucr, cyan, magenta, yellow);
    EXPECT_EQ((std::array<int, 3>{cyan, magenta, yellow}), c.out)
        << c.in[0] << " " << c.in[1] << " " << c.in[2] << " start " << c.start[0];
  }
}

}  // namespace
}  // namespace output
