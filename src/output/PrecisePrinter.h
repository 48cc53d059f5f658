#pragma once
// The precise printer profile: a smooth regularised fit of all 928 measured chart patches from
// CMYK to the square roots of XYZ relative to the paper (in which inks mix nearly linearly),
// in double precision, written as 16-bit tables. "A2B0" (shared by all intents) samples the fit
// as Lab; "B2A0" (shared with saturation) and "B2A1" invert it numerically with the black
// generation of the separation settings and the ink limits that they imply. Colours the printer
// cannot reach go to the nearest reproducible colour of the same hue ("B2A0") or the nearest
// reproducible colour ("B2A1").

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fit/RegularisedGrid.h"
#include "output/BlackGeneration.h"
#include "output/SeparationSettings.h"

namespace icc {
class IccProfile;
}

namespace output {

class PrecisePrinter {
 public:
  static constexpr int kFitPoints = 13;
  static constexpr int kA2bPoints = 33;
  static constexpr int kB2aPoints = 33;
  // Of the squared second differences of the fit's nodes against its squared errors.
  static constexpr double kSmoothness = 0.01;

  struct Patch {
    std::array<double, 4> cmyk{};  // 0..1
    std::array<double, 3> xyz{};   // as measured, white Y near 100
  };

  // Reads and checks the measurements as the standard printer model does (its messages and
  // MeasurementProblem) and pairs them with the chart's inks. 1 on success, 0 on failure.
  int LoadMeasurements(std::string_view path);
  // Fits the patches (measured XYZ and chart inks); paper white is the mean of the patches
  // without ink.
  void Fit(const std::vector<Patch>& patches);
  // Lab relative to the paper (D50) of C, M, Y, K in 0..1.
  std::array<double, 3> CmykToLab(const std::array<double, 4>& cmyk) const;
  // The inks (0..1) of a Lab colour relative to the paper: `hueKept` maps colours the printer
  // cannot reach to the nearest one of equal hue, otherwise to the nearest one.
  std::array<double, 4> LabToCmyk(const std::array<double, 3>& lab, bool hueKept) const;

  // Whether the printer reaches the colour (within 1 CIE76 unit).
  bool Reaches(const std::array<double, 3>& lab) const;

  // Loads, fits and adds the description, 'wtpt', 'cprt', the tables of all three intents and
  // 'gamt' to the profile, with the progress texts and failure messages of the standard
  // creation.
  int CreateProfile(std::string_view path, icc::IccProfile& profile);

  const std::string& MeasurementProblem() const { return measurementProblem_; }
  const std::array<double, 3>& PaperXyz() const { return paper_; }
  // The largest C + M + Y + K (0..4) and the largest K (0..1) the separation uses: those of
  // the standard separation of full grey.
  double InkLimit() const { return inkLimit_; }
  double BlackLimit() const { return blackLimit_; }

  SeparationSettings separationSettings;
  // Threads computing the tables (0: one per core); any number gives the same bytes.
  unsigned threads = 0;

 private:
  void PrepareSeparation();

  std::vector<Patch> patches_;
  std::unique_ptr<fit::RegularisedGrid> grid_;
  std::array<double, 3> paper_{};
  BlackGeneration black_;
  double inkLimit_ = 4.0;
  double blackLimit_ = 1.0;
  std::string measurementProblem_;
};

}  // namespace output
