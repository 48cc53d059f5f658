#pragma once
// The device colour relation: a reference white and the CIE formulas between Lab, XYZ and LCh
// that every device model shares. Device models derive from CDCR and supply the forward model
// and the creation of their profile.

#include <memory>
#include <string_view>

#include "output/Gamut.h"

namespace icc {
class IccProfile;
}

namespace output {

struct XyzColor {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct LabColor {
  float l = 0.0f;
  float a = 0.0f;
  float b = 0.0f;
};

// Hue h in degrees.
struct LchColor {
  float l = 0.0f;
  float c = 0.0f;
  float h = 0.0f;
};

// Device values: percent (0..100) or 8-bit amounts (0..255) as each operation states;
// 0 is always no ink.
struct CmykColor {
  float c = 0.0f;
  float m = 0.0f;
  float y = 0.0f;
  float k = 0.0f;
};

class CDCR {
 public:
  CDCR() = default;
  CDCR(const CDCR&) = delete;
  CDCR& operator=(const CDCR&) = delete;
  virtual ~CDCR();

  // Builds the device's tables into the profile: 1 on success, 0 on failure. The base has no
  // tables and returns 1.
  virtual int CreateProfile(std::string_view path, icc::IccProfile& profile);
  // The forward model; returns 1. The base leaves `lab` as it is.
  virtual int CmykToLab(const CmykColor& device, LabColor& lab) const;

  // CIE Lab <-> XYZ relative to whitePoint, with the linear segment near black. Return 1.
  int LabToXyz(const LabColor& lab, XyzColor& xyz) const;
  int XyzToLab(const XyzColor& xyz, LabColor& lab) const;
  // Return 1; hue in [0, 360).
  static int LabToLch(const LabColor& lab, LchColor& lch);
  static int LchToLab(const LchColor& lch, LabColor& lab);

  // Set during output profile creation; null otherwise.
  std::unique_ptr<GamutInfo> gamutInfo;
  XyzColor whitePoint{100.0f, 100.0f, 100.0f};
};

}  // namespace output
