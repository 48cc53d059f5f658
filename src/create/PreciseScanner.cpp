/*
 * Fits a three-stage scanner model and writes it to the profile as one 16-bit table under three
 * signatures. AddPreciseInputTags pairs the scanned and reference patches read earlier, passes
 * them to PreciseScanner::Fit and then asks Lab for the colour at each table node. Fit must keep
 * its order: the matrix is fitted to channels already shaped by the curves, and the residual grid
 * to what curves and matrix leave over. Lab repeats that chain and adds the correction, so it
 * needs Fit to have created residual_.
 */
#include "create/PreciseScanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fit/LabEncoding.h"
#include "icc/IccResult.h"
#include "icc/IccSignature.h"
#include "platform/FrontEnd.h"
#include "platform/ProgressWindow.h"
#include "resources/StringTable.h"

namespace create {
namespace {

constexpr std::array<double, 3> kD50{96.42, 100.0, 82.49};

// The base is held at zero because a negative one with a fractional power would give NaN. With
// offset 0.1, power 2 and gain 100, a value of 51 gives 100 * (0.2 - 0.1)^2 = 1, and anything up
// to 25.5 gives 0.
double Shape(const PreciseScanner::Curve& curve, double v) {
  return curve.gain * std::pow(std::max(v / 255.0 - curve.offset, 0.0), curve.power);
}

// The offset and power (by a search over both) and the gain (by least squares) that best
// carry a channel's grey values to the greys' luminance.
PreciseScanner::Curve FitCurve(const std::vector<PreciseScanner::Pair>& greys, int channel) {
  PreciseScanner::Curve best;
  double bestError = std::numeric_limits<double>::infinity();
  // Tries offsets from 0 to 0.1 and powers from 1 to 3, 101 * 201 = 20301 curves.
  for (int o = 0; o <= 100; ++o) {
    for (int p = 0; p <= 200; ++p) {
      PreciseScanner::Curve curve{o * 0.001, 1.0 + p * 0.01, 1.0};
      double su = 0.0, sy = 0.0;
      for (const auto& g : greys) {
        const double u = Shape(curve, g.rgb[channel]);
        su += u * u;
        sy += u * g.xyz[1];
      }
      // No grey rises above this offset, so the gain would be a division by zero.
      if (!(su > 0.0)) continue;
      // Least squares in closed form: u of 0.5 and 1 against Y of 45 and 100 give (22.5 + 100) /
      // 1.25 = 98.
      curve.gain = sy / su;
      double error = 0.0;
      for (const auto& g : greys) {
        // Relative errors, so that the dark greys count as much as the light ones.
        const double d = (Shape(curve, g.rgb[channel]) - g.xyz[1]) / (g.xyz[1] + 1.0);
        error += d * d;
      }
      if (error < bestError) {
        bestError = error;
        best = curve;
      }
    }
  }
  return best;
}

// Solves the 3 x 3 system m x = v (Cramer's rule); false when it is singular.
bool Solve3(const double (&m)[3][3], const double (&v)[3], double (&x)[3]) {
  const auto det = [](const double(&a)[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  // Written so that a NaN determinant is refused too; x is then left as the caller had it.
  if (!(std::abs(d) > 0.0)) return false;
  for (int j = 0; j < 3; ++j) {
    double a[3][3];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) a[r][c] = c == j ? v[r] : m[r][c];
    }
    x[j] = det(a) / d;
  }
  return true;
}

}  // namespace

void PreciseScanner::Fit(const std::vector<Pair>& patches, const std::vector<Pair>& greys) {
  for (int c = 0; c < 3; ++c) curves_[c] = FitCurve(greys, c);

  // Each XYZ component from the three linearised channels, by least squares.
  double normal[3][3] = {};
  double right[3][3] = {};  // [output][channel]
  for (const Pair& p : patches) {
    double u[3];
    for (int c = 0; c < 3; ++c) u[c] = Shape(curves_[c], p.rgb[c]);
    // Sums the normal equations. The left side depends on the channels alone, so the three outputs
    // share it.
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) normal[r][c] += u[r] * u[c];
      for (int o = 0; o < 3; ++o) right[o][r] += u[r] * p.xyz[o];
    }
  }
  for (int o = 0; o < 3; ++o) {
    double row[3] = {};
    // After a refusal row is still all zeros, so this one entry makes the matrix the identity.
    if (!Solve3(normal, right[o], row)) row[o] = 1.0;
    std::copy(row, row + 3, matrix_[o]);
  }

  std::vector<fit::Sample> samples;
  samples.reserve(patches.size());
  for (const Pair& p : patches) {
    fit::Sample sample;
    // Lab must scale its input to 0..1 in the same way, or it would read the residual grid at the
    // wrong place.
    for (int c = 0; c < 3; ++c) sample.in[c] = p.rgb[c] / 255.0;
    const std::array<double, 3> want = fit::XyzToLab(p.xyz, kD50), got = MatrixLab(p.rgb);
    for (int i = 0; i < 3; ++i) sample.out[i] = want[i] - got[i];
    samples.push_back(sample);
  }
  residual_ = std::make_unique<fit::RegularisedGrid>(3, kResidualPoints, 3);
  residual_->Fit(samples, kSmoothness);
}

std::array<double, 3> PreciseScanner::MatrixLab(const std::array<double, 3>& rgb) const {
  double u[3];
  for (int c = 0; c < 3; ++c) u[c] = Shape(curves_[c], rgb[c]);
  std::array<double, 3> xyz;
  for (int o = 0; o < 3; ++o) {
    // Negative coefficients can push a sum below zero for some colours.
    xyz[o] = std::max(matrix_[o][0] * u[0] + matrix_[o][1] * u[1] + matrix_[o][2] * u[2], 0.0);
  }
  return fit::XyzToLab(xyz, kD50);
}

std::array<double, 3> PreciseScanner::Lab(const std::array<double, 3>& rgb) const {
  std::array<double, 3> lab = MatrixLab(rgb);
  const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
  double correction[3];
  residual_->Evaluate(in, correction);
  for (int i = 0; i < 3; ++i) lab[i] += correction[i];
  return lab;
}

bool AddPreciseInputTags(const CCreateInputProf& creation, icc::IccProfile& profile) {
  using Scan = CCreateInputProf;
  const auto pair = [](const std::uint8_t(&rgb)[3], const float(&xyz)[3]) {
    PreciseScanner::Pair p;
    for (int i = 0; i < 3; ++i) {
      p.rgb[i] = rgb[i];
      p.xyz[i] = xyz[i];
    }
    return p;
  };
  std::vector<PreciseScanner::Pair> patches, greys;
  for (int r = 0; r < Scan::kRows; ++r) {
    for (int c = 0; c < Scan::kColumns; ++c) {
      patches.push_back(pair(creation.chromaticRgb[r][c], creation.chromaticXyz[r][c]));
    }
  }
  greys.push_back(pair(creation.whiteRgb, creation.mediaWhite));
  for (int g = 0; g < Scan::kGreys; ++g)
    greys.push_back(pair(creation.greyRgb[g], creation.greyXyz[g]));
  greys.push_back(pair(creation.blackRgb, creation.mediaBlack));
  // The 24 neutral pairs join the 264 chromatic ones for the matrix and the residual grid, while
  // the curves see the neutrals alone.
  patches.insert(patches.end(), greys.begin(), greys.end());

  platform::ProgressWindow progress(platform::LoadText(resources::kCreatingProfileText), 0,
                                    PreciseScanner::kTablePoints * PreciseScanner::kTablePoints, 0,
                                    10);
  progress.Create();
  PreciseScanner scanner;
  scanner.Fit(patches, greys);

  // Red varies slowest, blue fastest; Lab in the 16-bit encoding of L* 0..100 and a*, b*
  // -128..127 on 0..65280.
  constexpr int kPoints = PreciseScanner::kTablePoints;
  std::vector<std::uint16_t> grid(std::size_t{kPoints} * kPoints * kPoints * 3);
  std::uint16_t* node = grid.data();
  for (int line = 0; line < kPoints * kPoints; ++line) {
    for (int ib = 0; ib < kPoints; ++ib, node += 3) {
      const std::array<double, 3> rgb{255.0 * (line / kPoints) / (kPoints - 1),
                                      255.0 * (line % kPoints) / (kPoints - 1),
                                      255.0 * ib / (kPoints - 1)};
      const std::array<double, 3> lab = scanner.Lab(rgb);
      // The added correction can carry L* past black or white, so it is brought back into range
      // before encoding.
      fit::EncodeLab({std::clamp(lab[0], 0.0, 100.0), lab[1], lab[2]}, node);
    }
    progress.SetPosition(static_cast<std::uint16_t>(line + 1));
  }

  const std::string description = platform::LoadText(resources::kInputProfileDescription);
  const std::string notice = platform::LoadText(resources::kInputProfileCopyright);
  const auto& identity = fit::kIdentityCurves;
  const auto& matrix = fit::kIdentityMatrix;
  bool ok = !description.empty() && !notice.empty();
  ok = ok && profile.SetDescription(static_cast<std::uint32_t>(description.size() + 1),
                                    description.c_str()) == icc::kOk;
  if (ok) profile.SetHeaderIlluminant(kD50[0] / 100, kD50[1] / 100, kD50[2] / 100);
  ok = ok && profile.AddXyz(icc::MakeSignature("wtpt"), creation.mediaWhite[0] / 100,
                            creation.mediaWhite[1] / 100, creation.mediaWhite[2] / 100) == icc::kOk;
  ok = ok && profile.AddXyz(icc::MakeSignature("bkpt"), creation.mediaBlack[0] / 100,
                            creation.mediaBlack[1] / 100, creation.mediaBlack[2] / 100) == icc::kOk;
  // The ICC tags for the perceptual, colorimetric and saturation intents get the same table.
  for (const char* signature : {"A2B0", "A2B1", "A2B2"}) {
    ok = ok && profile.AddTable(icc::MakeSignature(signature), false, matrix, 3, 2, 3, 2, kPoints,
                                identity, identity, grid.data()) == icc::kOk;
  }
  // Closed on either outcome, before a failure message can appear.
  progress.Destroy();
  if (!ok) {
    platform::ShowMessage(resources::kCreateInputProfileFailed);
    return false;
  }
  // A notice that cannot be added is not reported.
  static_cast<void>(profile.AddText(icc::MakeSignature("cprt"),
                                    static_cast<std::uint32_t>(notice.size() + 1),
                                    notice.c_str()));
  return true;
}

}  // namespace create
