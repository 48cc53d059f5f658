/*
 * Turns the display page's choices into numbers: presets into chromaticities, ambient light into a
 * white luminance, and gammas or control points into 256-entry tone curves. DisplaySettings holds
 * the choices, and ToneCurves picks GammaCurve or PointCurve by the current mode. EnterPointMode
 * samples the gamma curves at the control positions, so that editing starts near the curve shown
 * before.
 */
#include "create/DisplaySettings.h"

#include <algorithm>
#include <cmath>

namespace create {
namespace {

// The whole part of a value limited to 0 ... limit (NaN gives 0).
std::uint16_t TruncateTo(double value, double limit) {
  if (!(value > 0.0)) return 0;
  return static_cast<std::uint16_t>(std::min(value, limit));
}

bool InUnitRange(float value) {
  // Both comparisons are false for NaN, so Valid refuses it.
  return value >= 0.0f && value <= 1.0f;
}

bool ValidChromaticity(const Chromaticity& c) {
  return InUnitRange(c.x) && InUnitRange(c.y) && c.y > 0.0f;
}

}  // namespace

std::optional<PhosphorPreset> FindPhosphorPreset(std::string_view name) {
  for (const PhosphorPreset& preset : kPhosphorPresets) {
    if (preset.name == name) return preset;
  }
  return std::nullopt;
}

std::optional<WhitePointPreset> FindWhitePointPreset(std::string_view name) {
  for (const WhitePointPreset& preset : kWhitePointPresets) {
    if (preset.name == name) return preset;
  }
  return std::nullopt;
}

float AmbientLuminance(AmbientLight light) {
  switch (light) {
    case AmbientLight::kLow:
      return 0.9f;
    case AmbientLight::kHigh:
      return 1.0f;
    default:
      return 0.95f;
  }
}

float CustomAmbientLuminance(int value) {
  const int v = std::clamp(value, 0, kMaxCustomAmbient);
  // The range runs from the low to the high choice: 0 gives 0.9, 10000 the medium 0.95 and 20000
  // gives 1.0.
  return static_cast<float>(0.95 + (v - 10000) / 200000.0);
}

ToneCurve GammaCurve(float gamma) {
  ToneCurve curve{};
  for (int i = 0; i < 256; ++i) {
    // The factor 257 spreads 0 ... 255 over the whole word range, as 255 x 257 = 65535. With gamma
    // 2, i = 51 gives 0.2 squared x 65535 + 0.5 = 2621.9, stored as 2621.
    const double v = i * 257;
    curve[i] =
        TruncateTo(std::pow(v / 65535.0, static_cast<double>(gamma)) * 65535.0 + 0.5, 65535.0);
  }
  return curve;
}

ToneCurve PointCurve(const ControlValues& values) {
  ToneCurve curve{};
  for (int i = 0; i < 256; ++i) {
    double sum = 0.0;
    for (std::size_t k = 0; k < kControlPositions.size(); ++k) {
      double numerator = 1.0;
      double denominator = 1.0;
      for (std::size_t j = 0; j < kControlPositions.size(); ++j) {
        if (j == k) continue;
        numerator *= i - kControlPositions[j];
        denominator *= kControlPositions[k] - kControlPositions[j];
      }
      // At a control position the weight is 1 for that point and 0 for the others, so the curve
      // passes through it. Between points the polynomial can overshoot the word range, hence the
      // limits below.
      sum += values[k] * (numerator / denominator);
    }
    // 65535 and above are held at 65534.
    curve[i] = TruncateTo(sum, 65534.0);
  }
  return curve;
}

ControlValues ControlValuesOf(const ToneCurve& curve) {
  ControlValues values{};
  for (std::size_t k = 0; k < kControlPositions.size(); ++k) {
    values[k] = curve[kControlPositions[k]];
  }
  return values;
}

int HandleHeight(std::uint16_t value, int side) {
  return static_cast<int>(value * static_cast<double>(side) / 65535.0 + 0.5);
}

std::uint16_t DraggedControlValue(int height, int side) {
  // Without this, the clamp would get an upper bound below its lower one, and a side of 0 would be
  // a divisor.
  if (side <= 0) return 0;
  const int limited = std::clamp(height, 0, side - 1);
  // The product is formed in long long because it exceeds a 32-bit int once the height passes
  // 32768. With side 256, height 128 gives 32767, which HandleHeight maps back to 128; the top
  // height 255 gives 65279.
  return static_cast<std::uint16_t>(static_cast<long long>(limited) * 65535 / side);
}

void DisplaySettings::SetPhosphors(const PhosphorPreset& preset) {
  red = preset.red;
  green = preset.green;
  blue = preset.blue;
}

void DisplaySettings::EnterPointMode() {
  // Replaces whatever control values were there, including ones edited earlier.
  for (int c = 0; c < 3; ++c) points[c] = ControlValuesOf(GammaCurve(gamma[c]));
  curveMode = kPointMode;
}

std::array<ToneCurve, 3> DisplaySettings::ToneCurves() const {
  std::array<ToneCurve, 3> curves;
  for (int c = 0; c < 3; ++c) {
    // Channels of one gamma, as most are, share its curve.
    curves[c] = curveMode == kPointMode                  ? PointCurve(points[c])
                : c > 0 && gamma[c] == gamma[c - 1] ? curves[c - 1]
                                                         : GammaCurve(gamma[c]);
  }
  return curves;
}

bool DisplaySettings::Valid() const {
  for (const Chromaticity& c : {red, green, blue, white}) {
    if (!ValidChromaticity(c)) return false;
  }
  return std::all_of(gamma.begin(), gamma.end(),
                     [](float g) { return g >= 0.0f && g <= kMaxGamma; });
}

}  // namespace create
