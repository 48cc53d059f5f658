#pragma once
// The settings a display profile is made from: the phosphors' and the white's
// chromaticities, the white luminance (the ambient light), and one tone curve per channel,
// given by a gamma or by five control points. Also the named presets of the display page.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace create {

struct Chromaticity {
  float x = 0.0f;
  float y = 0.0f;
};

struct PhosphorPreset {
  std::string_view name;
  Chromaticity red;
  Chromaticity green;
  Chromaticity blue;
};

struct WhitePointPreset {
  std::string_view name;
  Chromaticity white;
};

// In the order of the display page's boxes.
inline constexpr std::array<PhosphorPreset, 6> kPhosphorPresets = {{
    {"Barco", {0.617f, 0.349f}, {0.291f, 0.601f}, {0.152f, 0.066f}},
    {"Hitachi EBU", {0.624f, 0.339f}, {0.285f, 0.604f}, {0.150f, 0.065f}},
    {"Hitachi/Ikegami", {0.610f, 0.342f}, {0.298f, 0.588f}, {0.151f, 0.064f}},
    {"NTSC", {0.640f, 0.330f}, {0.290f, 0.710f}, {0.140f, 0.080f}},
    {"Radius Pivot", {0.604f, 0.341f}, {0.309f, 0.588f}, {0.151f, 0.068f}},
    {"Trinitron", {0.625f, 0.340f}, {0.280f, 0.595f}, {0.155f, 0.070f}},
}};
inline constexpr std::size_t kDefaultPhosphors = 5;  // "Trinitron"

inline constexpr std::array<WhitePointPreset, 11> kWhitePointPresets = {{
    {"Flourescent(3-Band)4100k", {0.3761f, 0.3740f}},
    {"Cool White Flourescent 4300k", {0.3681f, 0.3687f}},
    {"Std.Illuminant B 4874k", {0.3488f, 0.3545f}},
    {"Std.Illuminant D(50) 5000k", {0.3451f, 0.3516f}},
    {"Xenon 5290k", {0.3375f, 0.3454f}},
    {"Paper White Point 5500k", {0.3325f, 0.3411f}},
    {"Xenon Camera Flash 6000k", {0.3221f, 0.3318f}},
    {"Metal Nalide Mercury 6430k", {0.3147f, 0.3248f}},
    {"Average Daylight 6500k", {0.3135f, 0.3237f}},
    {"North Skylight 7500k", {0.3004f, 0.3103f}},
    {"High Dynamic Range 9300k", {0.2850f, 0.2934f}},
}};
inline constexpr std::size_t kDefaultWhitePoint = 3;  // "Std.Illuminant D(50) 5000k"

// The preset of that name, if any.
std::optional<PhosphorPreset> FindPhosphorPreset(std::string_view name);
std::optional<WhitePointPreset> FindWhitePointPreset(std::string_view name);

// The ambient light choices and the white luminance each gives.
enum class AmbientLight { kLow, kMedium, kHigh };
float AmbientLuminance(AmbientLight light);
inline constexpr int kMaxCustomAmbient = 20000;
// The custom ambient light v (0 ... 20000; limited to it): 0.95 + (v - 10000) / 200000.
float CustomAmbientLuminance(int value);

inline constexpr int kGammaMode = 1;
inline constexpr int kPointMode = 5;
inline constexpr float kMaxGamma = 10.0f;

using ToneCurve = std::array<std::uint16_t, 256>;
using ControlValues = std::array<std::uint16_t, 5>;
// The inputs of the five control points.
inline constexpr std::array<int, 5> kControlPositions = {0, 63, 127, 191, 255};

// curve[i] = trunc((i x 257 / 65535)^gamma x 65535 + 0.5).
ToneCurve GammaCurve(float gamma);
// The degree-four Lagrange curve through the control points, truncated; negative results
// become 0, results of 65535 or more 65534.
ToneCurve PointCurve(const ControlValues& values);
// The curve's values at the control positions.
ControlValues ControlValuesOf(const ToneCurve& curve);

// The square curve graph of point mode, with `side` its width in pixels plus one: the height
// of a control value's handle above the bottom, value x side / 65535 + 0.5, and the control
// value of a handle dragged to a height, (height limited to 0 ... side - 1) x 65535 / side.
int HandleHeight(std::uint16_t value, int side);
std::uint16_t DraggedControlValue(int height, int side);

struct DisplaySettings {
  Chromaticity red = kPhosphorPresets[kDefaultPhosphors].red;
  Chromaticity green = kPhosphorPresets[kDefaultPhosphors].green;
  Chromaticity blue = kPhosphorPresets[kDefaultPhosphors].blue;
  Chromaticity white = kWhitePointPresets[kDefaultWhitePoint].white;
  float whiteLuminance = 0.95f;
  std::array<float, 3> gamma = {2.0f, 2.0f, 2.0f};  // red, green, blue
  int curveMode = kGammaMode;                       // kGammaMode or kPointMode
  std::array<ControlValues, 3> points{};            // point mode: red, green, blue

  void SetPhosphors(const PhosphorPreset& preset);
  // Point mode, with each channel's control values taken from its current gamma curve.
  void EnterPointMode();
  // The three tone curves of the current mode.
  std::array<ToneCurve, 3> ToneCurves() const;
  // Chromaticities within 0 ... 1 with a y above 0 (the colours divide by it), gammas within
  // 0 ... 10.
  bool Valid() const;
};

}  // namespace create
