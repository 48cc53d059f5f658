#pragma once
// The model of a four-colour printer, built from one IT8.7/3 measurement file of 928 patches.
// It keeps 830 measured XYZ values in a fixed arrangement (a corner cube, four ramps and one CMY
// grid per black level), predicts the Lab colour of a CMYK combination by multilinear
// interpolation in gamma-compressed XYZ, and finds the CMY amounts that print a Lab colour at a
// given black amount by Newton iteration inside the grid cells.

#include <cstdint>
#include <string>
#include <string_view>

#include "output/Dcr.h"
#include "output/SeparationSettings.h"
#include "platform/MemoryBlock.h"

namespace output {

class CPrintDCR final : public CDCR {
 public:
  static constexpr int kSampleCount = 830;
  static constexpr int kPatchCount = 928;
  // CheckGamut results.
  static constexpr int kInGamut = 0;
  static constexpr int kOutOfGamut = 1;
  static constexpr int kTooLight = 7;
  static constexpr int kTooDark = 8;

  CPrintDCR() = default;
  ~CPrintDCR() override;

  // The output profile creation (defined with it): loads the measurements, computes the gamut
  // and adds the description, "A2B0" and "B2A0" to the profile. 1 on success, 0 on failure.
  int CreateProfile(std::string_view path, icc::IccProfile& profile) override;
  // C, M, Y, K as 0..255 to Lab; requires PrepareSamples. Returns 1.
  int CmykToLab(const CmykColor& device, LabColor& lab) const override;

  // Reads an IT8.7/3 file of 928 sets with XYZ_X, XYZ_Y and XYZ_Z into the sample table; once
  // the file has passed these checks whitePoint becomes (96.43, 100, 82.51). 1, or 0 (the
  // reader shows its own messages; no memory shows 2212). On failure the table stays as it was.
  int LoadMeasurements(std::string_view path);
  // Why the last LoadMeasurements refused a file the reader accepted ("927 sets, 928
  // needed"); empty after success or when the reader itself refused the file.
  const std::string& MeasurementProblem() const { return measurementProblem_; }
  // Gamma-compresses the sample table: X^(1/2.7), Y^(1/2.65), Z^(1/2.5).
  void PrepareSamples();

  // C, M and Y in percent (0..100) that print `lab` with black device.k percent; device.k is
  // returned as the black of the interpolation rows. The search starts from the caller's C, M
  // and Y, which stand only when no iteration improves on them. Returns 1.
  int LabToCmy(const LabColor& lab, CmykColor& device) const;
  // The same search from gamma-compressed XYZ, without the final clipping: the percentages
  // may fall below 0 or above 100.
  void LabToCmyUnclipped(const XyzColor& compressed, CmykColor& device) const;
  // Newton search for the C, M, Y fractions (fractions[0..2]) at which the 16 corners
  // interpolate to `target`; fractions[3] is the black fraction and stays. The output holds
  // the best fractions found (possibly outside 0..1). True when it converged.
  static bool SolveCell(const XyzColor& target, float (&fractions)[4],
                        const XyzColor (&corners)[16]);
  // kInGamut, kOutOfGamut, kTooLight (above the lightness range, or all three amounts far
  // below zero) or kTooDark. Needs gamutInfo's lightness range. A colour whose XYZ has a
  // negative component is out of gamut.
  int CheckGamut(const LabColor& lab) const;

  // The 830 measured XYZ values (gamma-compressed after PrepareSamples); null before
  // LoadMeasurements. Entry 0 is paper white, entry 15 all four inks at 100 %.
  XyzColor* samples = nullptr;
  float xyzGamma[3] = {2.7f, 2.65f, 2.5f};
  // The colour lookup tables of "A2B0" and "B2A0" while the profile is built.
  platform::MemoryBlock a2bTable;
  platform::MemoryBlock b2aTable;
  // The identity curves and matrix of both profile tables.
  std::uint8_t labCurves[3][256] = {};
  std::uint8_t cmykCurves[4][256] = {};
  float matrix[9] = {};
  // The gamut cache file and its companion (path + kGamutDigestSuffix).
  std::string gamutCache = "gamut4.dat";
  // The black generation and under-colour removal of the "B2A0" table; the caller stores the
  // settings of its run here before CreateProfile.
  SeparationSettings separationSettings;
  // Threads computing the gamut and the two tables (0: one per core); any number gives the same
  // bytes.
  unsigned threads = 0;

 private:
  platform::MemoryBlock samplesBlock_;
  std::string measurementProblem_;
};

}  // namespace output
