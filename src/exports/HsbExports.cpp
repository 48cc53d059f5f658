// RGB bytes <-> HSB floats (hue in degrees, saturation and brightness 0 to 100), no table.

#include <cmath>
#include <cstdint>

#include "pravex.h"

namespace {

// Hue brought into 0 <= H < 360 by whole turns. A hue too large for whole turns to change it
// (or not a number) would never get there, so it is reduced by the remainder first.
double TurnHue(double h) {
  if (!std::isfinite(h)) return 0.0;
  if (std::fabs(h) > 1.0e6) h = std::fmod(h, 360.0);
  while (h < 0.0) h += 360.0;
  while (h >= 360.0) h -= 360.0;
  return h;
}

std::uint8_t ToByte(double value) {
  double x = value * 255.0 + 0.5;
  if (!(x >= 0.0)) x = 0.0;  // below 0, or not a number
  if (x > 255.0) x = 255.0;
  return static_cast<std::uint8_t>(x);
}

}  // namespace

extern "C" {

void HSBToRGB(const float* hsb, uint8_t* rgb, int32_t count) {
  for (int32_t i = 0; i < count; ++i, hsb += 3, rgb += 3) {
    const double h = TurnHue(hsb[0]);
    const double s = hsb[1] / 100.0;
    const double v = hsb[2] / 100.0;
    const double p = static_cast<float>((1.0 - s) * v);
    const double q = v - p;
    double r, g, b;
    switch (static_cast<int>(h / 60.0)) {
      case 0:
        r = v, g = p + q * h / 60.0, b = p;
        break;
      case 1:
        r = p + q * (120.0 - h) / 60.0, g = v, b = p;
        break;
      case 2:
        r = p, g = v, b = p + q * (h - 120.0) / 60.0;
        break;
      case 3:
        r = p, g = p + q * (240.0 - h) / 60.0, b = v;
        break;
      case 4:
        r = p + q * (h - 240.0) / 60.0, g = p, b = v;
        break;
      default:
        r = v, g = p, b = p + q * (360.0 - h) / 60.0;
        break;
    }
    rgb[0] = ToByte(r);
    rgb[1] = ToByte(g);
    rgb[2] = ToByte(b);
  }
}

void RGBToHSB(const uint8_t* rgb, float* hsb, int32_t count) {
  constexpr float kTie = 0.00001f;
  for (int32_t i = 0; i < count; ++i, rgb += 3, hsb += 3) {
    const float r = rgb[0] / 255.0f;
    const float g = rgb[1] / 255.0f;
    const float b = rgb[2] / 255.0f;
    const float max = std::fmax(r, std::fmax(g, b));
    const float min = std::fmin(r, std::fmin(g, b));
    const float delta = max - min;
    if (delta < kTie) {
      hsb[0] = 0.0f;
      hsb[1] = 0.0f;
      hsb[2] = max * 100.0f;
      continue;
    }
    const float rr = (max - r) / delta;
    const float gg = (max - g) / delta;
    const float bb = (max - b) / delta;
    // Each later match overrides an earlier one: red wins a tie with green or blue.
    float h = 0.0f;
    if (std::fabs(g - max) < kTie) h = 2.0f + rr - bb;
    if (std::fabs(b - max) < kTie) h = 4.0f + gg - rr;
    if (std::fabs(r - max) < kTie) h = 6.0f + bb - gg;
    float hue = 60.0f * h;
    while (hue < 0.0f) hue += 360.0f;
    while (hue >= 360.0f) hue -= 360.0f;
    hsb[0] = hue;
    hsb[1] = delta / max * 100.0f;
    hsb[2] = max * 100.0f;
  }
}

}  // extern "C"
