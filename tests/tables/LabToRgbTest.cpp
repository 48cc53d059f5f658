// Lab -> RGB by computation, and the duotone ink model. Expected curve indices are worked out by
// hand from XYZ = (((L* + 16) / 116)^3 through the cube root, a*, b*) with white
// (0.9642, 1, 0.8249) and an identity display matrix, so that linear RGB = XYZ:
//   Lab (255, 128, 128): L* 100, XYZ (0.9642, 1, 0.8249) -> indices 245, 255, 210
//   Lab (254, 128, 128): L* 99 (truncated), Y = (115 / 116)^3 = 0.97436 -> 239, 248, 204
//   Lab (235, 128, 128): L* 92, Y = (108 / 116)^3 = 0.80704 -> 198, 205, 169
//   Lab (46, 128, 128):  L* 18, Y = (34 / 116)^3 = 0.025180 -> 6, 6, 5

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tables/DuotoneInkModel.h"
#include "tables/LabToRgbKernels.h"

namespace {

using tables::KernelLayout;

struct Display {
  std::vector<std::uint16_t> curves = std::vector<std::uint16_t>(768);
  std::uint8_t parameters[92] = {};
  float divisor = 1.0f;

  // Red and blue curves are the identity, green is offset by 300 (its low byte is what shows).
  Display() {
    for (int i = 0; i < 256; ++i) {
      curves[i] = static_cast<std::uint16_t>(i);
      curves[256 + i] = static_cast<std::uint16_t>(300 + i);
      curves[512 + i] = static_cast<std::uint16_t>(i);
    }
    SetMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1}, 1.0f);
  }
  void SetMatrix(std::vector<float> m, float d) {
    std::memcpy(parameters + 36, m.data(), 36);
    divisor = d;
  }
  tables::LabToRgbDisplay View() const { return {curves.data(), parameters, divisor}; }
};

std::vector<std::uint8_t> Convert(const Display& display, const std::vector<std::uint8_t>& lab,
                                  KernelLayout layout = KernelLayout::kPix2Pix,
                                  tables::ConversionTable table = {},
                                  const std::uint8_t* gamma = nullptr) {
  const std::uint32_t width = static_cast<std::uint32_t>(lab.size() / 3);
  std::vector<std::uint8_t> rgb(lab.size(), 0xEE);
  const bool planeIn = layout == KernelLayout::kPlane2Plane || layout == KernelLayout::kPlane2Pix;
  const bool planeOut = layout == KernelLayout::kPlane2Plane || layout == KernelLayout::kPix2Plane;
  const tables::KernelArgs args{lab.data(),
                                rgb.data(),
                                nullptr,
                                nullptr,
                                planeIn ? width : 3 * width,
                                planeOut ? width : 3 * width,
                                width,
                                1,
                                gamma};
  tables::LabToRgbKernel(layout, table, args, display.View());
  return rgb;
}

TEST(LabToRgb, CurveIndicesFromTheLabBytes) {
  const Display display;
  const std::vector<std::uint8_t> lab = {255, 128, 128, 254, 128, 128, 235, 128, 128, 46, 128, 128};
  // Green shows the low byte of 300 + index.
  const std::vector<std::uint8_t> expected = {245, 43, 210, 239, 36, 204, 198, 249, 169, 6, 50, 5};
  EXPECT_EQ(Convert(display, lab), expected);
}

TEST(LabToRgb, GapsInTheCurvesTakeTheNearestEntryBelow) {
  Display display;
  for (int i = 200; i <= 210; ++i) display.curves[256 + i] = tables::kNoDeviceValue;
  display.curves[256 + 199] = 777;  // low byte 9
  for (int i = 0; i <= 10; ++i) display.curves[512 + i] = tables::kNoDeviceValue;
  // Green index 205 falls in the gap; blue index 5 has nothing below it: 65533 & 255 = 253.
  EXPECT_EQ(Convert(display, {235, 128, 128}), (std::vector<std::uint8_t>{198, 9, 169}));
  EXPECT_EQ(Convert(display, {46, 128, 128}), (std::vector<std::uint8_t>{6, 50, 253}));
}

TEST(LabToRgb, NegativeDeterminantStaysOnTheCurve) {
  Display display;
  display.SetMatrix({-1, 0, 0, 0, -1, 0, 0, 0, -1}, -1.0f);
  for (int k = 0; k < 3; ++k) display.curves[256 * k] = static_cast<std::uint16_t>(17 + k);
  EXPECT_EQ(Convert(display, {255, 128, 128}), (std::vector<std::uint8_t>{17, 18, 19}));
  // Red and green swapped (determinant -1): white, X 0.9642 Y 1 Z 0.8249, is r = Y, g = X,
  // b = Z, through identity curves trunc(255 x each): 255, 245, 210.
  Display swapped;
  swapped.SetMatrix({0, 1, 0, 1, 0, 0, 0, 0, 1}, -1.0f);
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 256; ++i) swapped.curves[256 * k + i] = static_cast<std::uint16_t>(i);
  }
  EXPECT_EQ(Convert(swapped, {255, 128, 128}), (std::vector<std::uint8_t>{255, 245, 210}));
}

TEST(LabToRgb, LayoutsReverseAndGamma) {
  const Display display;
  const std::vector<std::uint8_t> pixels = {255, 128, 128, 254, 128, 128};
  const std::vector<std::uint8_t> planes = {255, 254, 128, 128, 128, 128};
  tables::ConversionTable reverse;
  reverse.reverseOutput = 1;
  // Reversed even into planes: blue's plane first.
  EXPECT_EQ(Convert(display, planes, KernelLayout::kPlane2Plane, reverse),
            (std::vector<std::uint8_t>{210, 204, 43, 36, 245, 239}));
  EXPECT_EQ(Convert(display, pixels, KernelLayout::kPix2Plane),
            (std::vector<std::uint8_t>{245, 239, 43, 36, 210, 204}));
  EXPECT_EQ(Convert(display, planes, KernelLayout::kPlane2Pix),
            (std::vector<std::uint8_t>{245, 43, 210, 239, 36, 204}));
  std::vector<std::uint8_t> gamma(768);
  for (int i = 0; i < 768; ++i) gamma[i] = static_cast<std::uint8_t>(255 - i % 256);
  tables::ConversionTable withGamma;
  withGamma.applyGamma = 1;
  EXPECT_EQ(Convert(display, {255, 128, 128}, KernelLayout::kPix2Pix, withGamma, gamma.data()),
            (std::vector<std::uint8_t>{10, 212, 45}));
}

// Lab bytes of the duotone model, worked out from the primaries' Lab.
TEST(DuotoneInkModel, PaperBlackAndCyan) {
  const tables::DuotoneInkModel model;
  std::uint8_t lab[3];
  const std::uint8_t none[4] = {0, 0, 0, 0};
  model.InksToLab(none, none, lab);
  EXPECT_EQ(lab[0], 255);  // L* 100 -> 255
  EXPECT_EQ(lab[1], 128);
  EXPECT_EQ(lab[2], 128);

  // Layer A all inks: the black primary (17, 9, -5) -> bytes 43, 137, 123, within the
  // truncations' one unit, whatever layer B holds.
  const std::uint8_t full[4] = {255, 255, 255, 255};
  const std::uint8_t some[4] = {10, 200, 0, 77};
  for (const std::uint8_t* b : {none, some, full}) {
    model.InksToLab(full, b, lab);
    EXPECT_NEAR(lab[0], 17 * 255 / 100, 3);
    EXPECT_NEAR(lab[1], 128 + 9, 1);
    EXPECT_NEAR(lab[2], 128 - 5, 1);
  }

  // Cyan alone: the cyan primary (62, -31, -48).
  const std::uint8_t cyan[4] = {255, 0, 0, 0};
  model.InksToLab(cyan, none, lab);
  EXPECT_NEAR(lab[0], 62 * 255 / 100, 3);
  EXPECT_NEAR(lab[1], 128 - 31, 1);
  EXPECT_NEAR(lab[2], 128 - 48, 1);
}

TEST(DuotoneInkModel, LayersPrintIndependently) {
  // Cyan 128 in both layers covers 1 - (127/255)^2 = 0.7519 of the paper, which is what cyan
  // 191.7 in one layer covers: the two must land within a unit of each other.
  const tables::DuotoneInkModel model;
  const std::uint8_t half[4] = {128, 0, 0, 0};
  const std::uint8_t none[4] = {0, 0, 0, 0};
  const std::uint8_t single[4] = {192, 0, 0, 0};
  std::uint8_t both[3], one[3];
  model.InksToLab(half, half, both);
  model.InksToLab(single, none, one);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(both[k], one[k], 1) << k;
  std::uint8_t alone[3];
  model.InksToLab(half, none, alone);
  EXPECT_GT(alone[0], both[0]);  // one layer of half cyan is lighter than two
}

}  // namespace
