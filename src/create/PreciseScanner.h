#pragma once
// The precise scanner profile: per channel a tone curve (offset and power) fitted to the grey
// scale, a 3 x 3 matrix from the linearised channels to XYZ fitted by least squares to all 288
// patches, and a smooth regularised 3-D grid fit of what remains in Lab. The model is sampled on
// a 33 x 33 x 33 grid of RGB and written as 16-bit RGB to Lab tables for every intent.

#include <array>
#include <memory>
#include <vector>

#include "create/InputProfile.h"
#include "fit/RegularisedGrid.h"
#include "icc/IccProfile.h"

namespace create {

class PreciseScanner {
 public:
  static constexpr int kResidualPoints = 17;
  static constexpr int kTablePoints = 33;
  // Of the squared second differences of the residual grid against its squared Lab errors.
  static constexpr double kSmoothness = 0.05;

  struct Pair {
    std::array<double, 3> rgb{};  // 0..255
    std::array<double, 3> xyz{};  // white Y near 100
  };

  // Fits the model to the pairs; the greys (in any order) set the tone curves.
  void Fit(const std::vector<Pair>& patches, const std::vector<Pair>& greys);
  // Lab (D50) of an RGB colour (0..255) through the tone curves and the matrix alone, and
  // through the whole model.
  std::array<double, 3> MatrixLab(const std::array<double, 3>& rgb) const;
  std::array<double, 3> Lab(const std::array<double, 3>& rgb) const;

  // The tone curve of a channel: gain * max(v / 255 - offset, 0)^power.
  struct Curve {
    double offset = 0.0;
    double power = 1.0;
    double gain = 1.0;
  };
  const std::array<Curve, 3>& Curves() const { return curves_; }

 private:
  std::array<Curve, 3> curves_;
  double matrix_[3][3] = {};
  std::unique_ptr<fit::RegularisedGrid> residual_;
};

// Next on the scanned-target page with the precise model: the scan and reference data that
// `creation` has read become the model, whose tables and the description, header illuminant,
// 'wtpt', 'bkpt' and 'cprt' go into the profile (with the progress and the messages of the
// standard creation). False after message 2194 when a tag cannot be set.
bool AddPreciseInputTags(const CCreateInputProf& creation, icc::IccProfile& profile);

}  // namespace create
