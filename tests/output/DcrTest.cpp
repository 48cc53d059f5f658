// The colour formulas of the device colour relation: Lab <-> XYZ on both sides of the linear
// segment, LCh hues in every quadrant, against hand-worked values and Little CMS.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

#include "output/Dcr.h"

namespace output_test {
namespace {

using output::CDCR;
using output::LabColor;
using output::LchColor;
using output::XyzColor;

TEST(DcrFormulas, LabToXyzGivesTheHandWorkedValues) {
  CDCR dcr;  // white (100, 100, 100)
  XyzColor xyz;
  // L 50: fy = 66 / 116, cubed 0.184187 above the threshold.
  dcr.LabToXyz({50.0f, 0.0f, 0.0f}, xyz);
  // (66 / 116)^3 = 0.184187, times the white's 100. With a and b at 0 and equal white components,
  // x and y are the same.
  EXPECT_NEAR(xyz.y, 18.41865, 1e-4);
  EXPECT_NEAR(xyz.x, 18.41865, 1e-4);
  // L 5: fy = 21 / 116 = 0.181034, cubed 0.005933 below it: (fy - 16 / 116) * 100 / 7.787.
  dcr.LabToXyz({5.0f, 0.0f, 0.0f}, xyz);
  EXPECT_NEAR(xyz.y, 0.553531, 1e-5);
  // b 100 at L 50: fz = 0.568966 - 0.5 = 0.068966, linear: (0.068966 - 0.137931) / 7.787 * 100.
  dcr.LabToXyz({50.0f, 0.0f, 100.0f}, xyz);
  // A negative Z is passed on as it is and not raised to 0.
  EXPECT_NEAR(xyz.z, -0.885649, 1e-5);
}

TEST(DcrFormulas, LabAndXyzRoundTripOnBothSidesOfTheThreshold) {
  CDCR dcr;
  dcr.whitePoint = {96.43f, 100.0f, 82.51f};
  // Some colours use both branches at once: at L 20, b 100, fy = 36 / 116 = 0.310 is cubed while
  // fz = 0.310 - 0.5 is negative and takes the linear one. L 8 gives fy = 24 / 116, the point
  // where the two branches meet.
  const LabColor cases[] = {
      {50, 0, 0},   {95, -2, 3},   {5, 0, 0},     {2, 10, -10},     {30, 120, -100}, {70, -80, 90},
      {0.5f, 1, 1}, {20, 60, 100}, {60, -128, 0}, {100, 127, -128}, {8, -5, 30},     {40, 0, 120},
  };
  for (const LabColor& lab : cases) {
    XyzColor xyz;
    LabColor back;
    EXPECT_EQ(dcr.LabToXyz(lab, xyz), 1);
    EXPECT_EQ(dcr.XyzToLab(xyz, back), 1);
    // L multiplies one f value by 116, but a multiplies a difference of two by 500, so float
    // rounding shows more strongly there and gets a wider tolerance.
    EXPECT_NEAR(back.l, lab.l, 2e-4) << lab.l << " " << lab.a << " " << lab.b;
    EXPECT_NEAR(back.a, lab.a, 2e-3) << lab.l << " " << lab.a << " " << lab.b;
    EXPECT_NEAR(back.b, lab.b, 2e-3) << lab.l << " " << lab.a << " " << lab.b;
  }
}

TEST(DcrFormulas, LabAndXyzAgreeWithLittleCms) {
  CDCR dcr;
  dcr.whitePoint = {96.42f, 100.0f, 82.49f};
  // Little CMS puts white's Y at 1 where CDCR here has 100, hence the factors of 100 below.
  const cmsCIEXYZ white{0.9642, 1.0, 0.8249};
  // The steps are exact in binary, so each loop reaches its end value: 9 * 7 * 9 = 567 colours.
  for (double l = 0; l <= 100; l += 12.5) {
    for (double a = -120; a <= 120; a += 40) {
      for (double b = -120; b <= 120; b += 30) {
        const cmsCIELab lab{l, a, b};
        cmsCIEXYZ expected;
        cmsLab2XYZ(&white, &expected, &lab);
        XyzColor xyz;
        dcr.LabToXyz({static_cast<float>(l), static_cast<float>(a), static_cast<float>(b)}, xyz);
        // The linear segment's constants are rounded (7.787 for 841 / 108).
        const double tolerance = 1e-4 + 1e-5 * std::fabs(expected.X * 100);
        // 841 / 108 is 7.787037, so the rounded constant is off by about 5 parts in a million,
        // inside the relative share of 1e-5. The fixed 1e-4 gives room near zero, where the
        // relative share vanishes.
        EXPECT_NEAR(xyz.x, expected.X * 100, tolerance) << l << " " << a << " " << b;
        EXPECT_NEAR(xyz.y, expected.Y * 100, tolerance) << l << " " << a << " " << b;
        EXPECT_NEAR(xyz.z, expected.Z * 100, 1e-4 + 1e-5 * std::fabs(expected.Z * 100))
            << l << " " << a << " " << b;
        // The way back is compared only where all three components are positive. L 50 with b 120,
        // for instance, gives fz = 0.569 - 0.6, hence a negative Z, and is left out.
        if (expected.X <= 0 || expected.Y <= 0 || expected.Z <= 0) continue;
        cmsCIELab back;
        cmsXYZ2Lab(&white, &back, &expected);
        LabColor ours;
        dcr.XyzToLab({static_cast<float>(expected.X * 100), static_cast<float>(expected.Y * 100),
                      static_cast<float>(expected.Z * 100)},
                     ours);
        EXPECT_NEAR(ours.l, back.L, 2e-3) << l << " " << a << " " << b;
        EXPECT_NEAR(ours.a, back.a, 5e-3) << l << " " << a << " " << b;
        EXPECT_NEAR(ours.b, back.b, 5e-3) << l << " " << a << " " << b;
      }
    }
  }
}

TEST(DcrFormulas, LchHueInEveryQuadrantAndOnTheAxes) {
  struct Case {
    float a, b, chroma, hue;
  };
  // A neutral colour has no angle of its own; it is expected to give 90, like a = 0 with b above
  // 0.
  const Case cases[] = {
      {0, -20, 20, 270},
      {20, -20, 28.284271f, 315},
      {-20, 0, 20, 180},
      {20, 20, 28.284271f, 45},
      {-20, 20, 28.284271f, 135},
      {-20, -20, 28.284271f, 225},
      {0, 20, 20, 90},
      {0, 0, 0, 90},
      {30, 0, 30, 0},
      {3, 4, 5, 53.130102f},
      {1, -1e-9f, 1, 0},  // a hue a hair below 360 is hue 0
  };
  for (const Case& c : cases) {
    LchColor lch;
    EXPECT_EQ(CDCR::LabToLch({50, c.a, c.b}, lch), 1);
    EXPECT_EQ(lch.l, 50.0f);
    EXPECT_NEAR(lch.c, c.chroma, 1e-5) << c.a << " " << c.b;
    EXPECT_NEAR(lch.h, c.hue, 1e-4) << c.a << " " << c.b;
    EXPECT_GE(lch.h, 0.0f);
    // Hue lies in [0, 360), with 360 itself excluded. For b = -1e-9 the angle is about 6e-8
    // degrees below 360, closer than a float can express, so it rounds to 360 and has to become 0.
    EXPECT_LT(lch.h, 360.0f);
  }
}

TEST(DcrFormulas, LchRoundTripsAndAgreesWithLittleCms) {
  for (float a = -127; a <= 127; a += 12.7f) {
    // Steps of 15 from -128 pass from -8 to 7, so b is never 0 and chroma is at least 7. This
    // keeps the neutral colour, whose hue is a convention, out of the comparison with Little CMS.
    for (float b = -128; b <= 127; b += 15) {
      LchColor lch;
      CDCR::LabToLch({40, a, b}, lch);
      const cmsCIELab lab{40, a, b};
      cmsCIELCh expected;
      cmsLab2LCh(&expected, &lab);
      EXPECT_NEAR(lch.c, expected.C, 1e-4 * expected.C + 1e-5);
      EXPECT_NEAR(lch.h, expected.h, 1e-3) << a << " " << b;
      LabColor back;
      EXPECT_EQ(CDCR::LchToLab(lch, back), 1);
      EXPECT_EQ(back.l, 40.0f);
      // An error in the angle moves a and b in proportion to chroma, so the tolerance grows with
      // it: about 0.01 at chroma 100. L passes through both conversions unchanged and is compared
      // exactly.
      EXPECT_NEAR(back.a, a, 1e-4 * std::fabs(lch.c) + 1e-5);
      EXPECT_NEAR(back.b, b, 1e-4 * std::fabs(lch.c) + 1e-5);
    }
  }
}

}  // namespace
}  // namespace output_test
