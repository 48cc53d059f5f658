#include "output/Dcr.h"

#include <cmath>

namespace output {
namespace {

constexpr float kLinearLimit = 0.008856f;
constexpr float kLinearSlope = 7.787f;
constexpr float kLinearOffset = 0.13793103f;  // 16 / 116
constexpr float kCubeRoot = 0.33333334f;
constexpr float kPi = 3.1415927f;

// f(t) of the Lab formulas: the cube root above the threshold, the linear segment below it.
float LabF(float t) {
  return t > kLinearLimit ? std::pow(t, kCubeRoot) : kLinearSlope * t + kLinearOffset;
}

// The inverse of LabF times the white component.
float LabFInverse(float f, float white) {
  const float cube = f * f * f;
  return cube > kLinearLimit ? cube * white : (f - kLinearOffset) * white / kLinearSlope;
}

}  // namespace

CDCR::~CDCR() = default;

int CDCR::CreateProfile(std::string_view, icc::IccProfile&) {
  return 1;
}

int CDCR::CmykToLab(const CmykColor&, LabColor&) const {
  return 1;
}

int CDCR::LabToXyz(const LabColor& lab, XyzColor& xyz) const {
  const float fy = (lab.l + 16.0f) / 116.0f;
  const float fx = lab.a / 500.0f + fy;
  const float fz = fy - lab.b / 200.0f;
  xyz.x = LabFInverse(fx, whitePoint.x);
  xyz.y = LabFInverse(fy, whitePoint.y);
  xyz.z = LabFInverse(fz, whitePoint.z);
  return 1;
}

int CDCR::XyzToLab(const XyzColor& xyz, LabColor& lab) const {
  const float fx = LabF(xyz.x / whitePoint.x);
  const float fy = LabF(xyz.y / whitePoint.y);
  const float fz = LabF(xyz.z / whitePoint.z);
  lab.l = 116.0f * fy - 16.0f;
  lab.a = 500.0f * (fx - fy);
  lab.b = 200.0f * (fy - fz);
  return 1;
}

int CDCR::LabToLch(const LabColor& lab, LchColor& lch) {
  lch.l = lab.l;
  lch.c = std::sqrt(lab.a * lab.a + lab.b * lab.b);
  float h = lab.a != 0.0f ? std::atan(lab.b / lab.a) * 180.0f / kPi : 90.0f;
  if (lab.a < 0.0f) {
    h += 180.0f;
  } else if (lab.a == 0.0f && lab.b < 0.0f) {
    h += 180.0f;
  } else if (lab.b < 0.0f) {
    h += 360.0f;
  }
  // A hue a hair below 0 rounds to 360 when 360 is added; it is hue 0.
  if (h >= 360.0f) h -= 360.0f;
  lch.h = h;
  return 1;
}

int CDCR::LchToLab(const LchColor& lch, LabColor& lab) {
  const float angle = lch.h * kPi / 180.0f;
  lab.l = lch.l;
  lab.a = lch.c * std::cos(angle);
  lab.b = lch.c * std::sin(angle);
  return 1;
}

}  // namespace output
