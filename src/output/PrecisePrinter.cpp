#include "output/PrecisePrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "fit/LabEncoding.h"
#include "icc/IccProfile.h"
#include "icc/IccResult.h"
#include "icc/IccSignature.h"
#include "image/SamplePatches.h"
#include "measure/MeasurementSet.h"
#include "output/ParallelRows.h"
#include "output/PrintDCR.h"
#include "output/ProfileNotice.h"
#include "platform/FrontEnd.h"
#include "platform/ProgressWindow.h"
#include "resources/StringTable.h"

namespace output {
namespace {


constexpr std::array<double, 3> kD50{0.9642, 1.0, 0.8249};
// How much more a hue error weighs than a lightness or chroma error when "B2A0" maps a colour
// the printer cannot reach.
constexpr double kHueWeight = 4.0;
// A colour counts as reached at this distance (CIE76) from its target; the gamut tag counts
// the colours within kInGamut of a reproducible one.
constexpr double kReached = 0.2;
constexpr double kInGamut = 1.0;
// The ink sum beyond the limit weighs as this many Lab units per unit of ink.
constexpr double kInkPenalty = 100.0;

using Inks = std::array<double, 4>;
using Lab = std::array<double, 3>;

double Distance(const Lab& a, const Lab& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// Solves the n x n system m x = v in place (Gaussian elimination with partial pivoting);
// false when it is singular.
bool SolveSmall(int n, double (&m)[4][4], double (&v)[4]) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row) {
      if (std::abs(m[row][col]) > std::abs(m[pivot][col])) pivot = row;
    }
    if (!(std::abs(m[pivot][col]) > 1e-300)) return false;
    std::swap(m[pivot], m[col]);
    std::swap(v[pivot], v[col]);
    for (int row = col + 1; row < n; ++row) {
      const double f = m[row][col] / m[col][col];
      for (int k = col; k < n; ++k) m[row][k] -= f * m[col][k];
      v[row] -= f * v[col];
    }
  }
  for (int row = n - 1; row >= 0; --row) {
    for (int k = row + 1; k < n; ++k) v[row] -= m[row][k] * v[k];
    v[row] /= m[row][row];
  }
  return true;
}

// The inks nearest to a target in Lab (hue errors weighted or not), within 0..1 each and the
// ink limit, with black fixed or free: Levenberg-Marquardt on the free inks, pinning an ink at
// its bound while the descent points outwards.
class InkSearch {
 public:
  InkSearch(const PrecisePrinter& printer, const Lab& target, bool hueKept, bool blackFree)
      : printer_(printer), target_(target), free_(blackFree ? 4 : 3) {
    const double chroma = std::hypot(target[1], target[2]);
    if (hueKept && chroma > 1.0) {
      hue_[0] = target[1] / chroma;
      hue_[1] = target[2] / chroma;
      weighted_ = true;
    }
  }

  // The best inks from `start` and their squared error.
  double Minimise(Inks& inks) const {
    double r[4];
    double cost = Residual(inks, r);
    double damping = 1e-3;
    for (int iteration = 0; iteration < 60 && cost > 1e-12; ++iteration) {
      double jacobian[4][4];  // [residual][ink]
      for (int k = 0; k < free_; ++k) {
        Inks moved = inks;
        const double step = inks[k] > 0.5 ? -1e-5 : 1e-5;
        moved[k] += step;
        double rk[4];
        Residual(moved, rk);
        for (int i = 0; i < 4; ++i) jacobian[i][k] = (rk[i] - r[i]) / step;
      }
      double gradient[4] = {};
      for (int k = 0; k < free_; ++k) {
        for (int i = 0; i < 4; ++i) gradient[k] += jacobian[i][k] * r[i];
      }
      int active[4];
      int n = 0;
      for (int k = 0; k < free_; ++k) {
        const bool pinned =
            (inks[k] <= 0.0 && gradient[k] > 0.0) || (inks[k] >= Upper(k) && gradient[k] < 0.0);
        if (!pinned) active[n++] = k;
      }
      if (n == 0) break;
      bool improved = false;
      while (!improved && damping < 1e10) {
        double m[4][4] = {};
        double v[4] = {};
        for (int a = 0; a < n; ++a) {
          for (int b = 0; b < n; ++b) {
            for (int i = 0; i < 4; ++i) m[a][b] += jacobian[i][active[a]] * jacobian[i][active[b]];
          }
          m[a][a] += damping * (m[a][a] + 1e-9);
          v[a] = -gradient[active[a]];
        }
        if (!SolveSmall(n, m, v)) {
          damping *= 10.0;
          continue;
        }
        Inks trial = inks;
        for (int a = 0; a < n; ++a) {
          trial[active[a]] = std::clamp(trial[active[a]] + v[a], 0.0, Upper(active[a]));
        }
        double rt[4];
        const double trialCost = Residual(trial, rt);
        if (trialCost < cost) {
          const double gain = cost - trialCost;
          inks = trial;
          std::copy(rt, rt + 4, r);
          cost = trialCost;
          damping = std::max(damping / 4.0, 1e-9);
          improved = true;
          if (gain < 1e-12 * (1.0 + cost)) return cost;
        } else {
          damping *= 4.0;
        }
      }
      if (!improved) break;
    }
    return cost;
  }

 private:
  double Upper(int ink) const { return ink == 3 ? printer_.BlackLimit() : 1.0; }
  double Residual(const Inks& inks, double (&r)[4]) const {
    const Lab lab = printer_.CmykToLab(inks);
    const double dl = lab[0] - target_[0], da = lab[1] - target_[1], db = lab[2] - target_[2];
    r[0] = dl;
    if (weighted_) {
      r[1] = da * hue_[0] + db * hue_[1];
      r[2] = kHueWeight * (db * hue_[0] - da * hue_[1]);
    } else {
      r[1] = da;
      r[2] = db;
    }
    const double excess = inks[0] + inks[1] + inks[2] + inks[3] - printer_.InkLimit();
    r[3] = excess > 0.0 ? kInkPenalty * excess : 0.0;
    return r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3];
  }

  const PrecisePrinter& printer_;
  Lab target_;
  int free_;
  bool weighted_ = false;
  double hue_[2] = {};
};

// Where the searches over all four inks start.
const std::initializer_list<Inks> kFourInkStarts = {
    Inks{0.5, 0.5, 0.5, 0.0}, Inks{0.5, 0.5, 0.5, 0.5}, Inks{0.1, 0.1, 0.1, 0.0},
    Inks{0.9, 0.9, 0.9, 0.9}};

// The best of several starts.
double MinimiseFrom(const InkSearch& search, std::initializer_list<Inks> starts, Inks& best) {
  double bestCost = std::numeric_limits<double>::infinity();
  for (Inks inks : starts) {
    const double cost = search.Minimise(inks);
    if (cost < bestCost) {
      bestCost = cost;
      best = inks;
    }
  }
  return bestCost;
}

std::uint8_t InkByteOf(double fraction) {
  return static_cast<std::uint8_t>(std::clamp(fraction * 100.0 * 2.55 + 0.5, 0.0, 255.0));
}

// The Lab colour of a grid node of a 16-bit Lab input table (L* 0..100 on 0..65280, a* and b*
// -128..127 on 0..65280, 256 units each).
Lab NodeLab(int iL, int ia, int ib, int points) {
  const auto encoded = [points](int i) { return 65535.0 * i / (points - 1); };
  return {encoded(iL) * 100.0 / 65280.0, encoded(ia) / 256.0 - 128.0, encoded(ib) / 256.0 - 128.0};
}

}  // namespace

int PrecisePrinter::LoadMeasurements(std::string_view path) {
  CPrintDCR checked;
  if (checked.LoadMeasurements(path) == 0) {
    measurementProblem_ = checked.MeasurementProblem();
    return 0;
  }
  measurementProblem_.clear();
  measure::MeasurementSet set;
  set.SetType("IT8.7/3");
  if (!set.Read("IT8.7/3", path)) return 0;
  const int fields[3] = {set.FindField("XYZ_X"), set.FindField("XYZ_Y"), set.FindField("XYZ_Z")};
  image::SamplePatches chart;
  image::GeneratePatches(chart);
  std::vector<Patch> patches(CPrintDCR::kPatchCount);
  for (int s = 0; s < CPrintDCR::kPatchCount; ++s) {
    const image::SamplePatch& inks = chart[s + 1];
    patches[s].cmyk = {inks.cyan / 100.0, inks.magenta / 100.0, inks.yellow / 100.0,
                       inks.black / 100.0};
    for (int i = 0; i < 3; ++i) patches[s].xyz[i] = set.GetValue(s, fields[i] - 1);
  }
  patches_ = std::move(patches);
  return 1;
}

void PrecisePrinter::Fit(const std::vector<Patch>& patches) {
  patches_ = patches;
  paper_ = {0.0, 0.0, 0.0};
  int blank = 0;
  for (const Patch& p : patches_) {
    if (p.cmyk == Inks{}) {
      for (int i = 0; i < 3; ++i) paper_[i] += p.xyz[i];
      ++blank;
    }
  }
  for (double& v : paper_) v /= std::max(blank, 1);

  std::vector<fit::Sample> samples;
  samples.reserve(patches_.size());
  for (const Patch& p : patches_) {
    fit::Sample sample;
    sample.in = p.cmyk;
    for (int i = 0; i < 3; ++i) sample.out[i] = std::sqrt(std::max(p.xyz[i] / paper_[i], 0.0));
    samples.push_back(sample);
  }
  grid_ = std::make_unique<fit::RegularisedGrid>(4, kFitPoints, 3);
  grid_->Fit(samples, kSmoothness);
  PrepareSeparation();
}

void PrecisePrinter::PrepareSeparation() {
  black_ = MakeBlackGeneration(separationSettings);
  ComputeBlackCurve(black_);
  // The inks the standard separation puts on the darkest grey: full C, M and Y, the black of
  // the curve, then under-colour removal.
  std::uint8_t c = 255, m = 255, y = 255;
  const int blackInk = 255 - BlackFromCmy(black_, c, m, y);
  ApplyUcr(MakeUcrSettings(separationSettings), c, m, y);
  inkLimit_ = (c + m + y + blackInk) / 255.0;
  blackLimit_ = blackInk / 255.0;
}

std::array<double, 3> PrecisePrinter::CmykToLab(const std::array<double, 4>& cmyk) const {
  double root[3];
  grid_->Evaluate(cmyk.data(), root);
  std::array<double, 3> xyz;
  for (int i = 0; i < 3; ++i) xyz[i] = std::max(root[i], 0.0) * std::max(root[i], 0.0) * kD50[i];
  return fit::XyzToLab(xyz, kD50);
}

std::array<double, 4> PrecisePrinter::LabToCmyk(const std::array<double, 3>& lab,
                                                bool hueKept) const {
  // The reproducible colour to aim at: the nearest the four inks reach.
  Inks full{};
  MinimiseFrom(InkSearch(*this, lab, hueKept, true), kFourInkStarts, full);
  full[3] = std::min(full[3], blackLimit_);
  const Lab aim = CmykToLab(full);

  // Black from the curve over the black-free separation of that colour.
  Inks noBlack{};
  MinimiseFrom(InkSearch(*this, aim, false, false),
               {Inks{full[0], full[1], full[2], 0.0}, Inks{0.5, 0.5, 0.5, 0.0}}, noBlack);
  const int inverted =
      BlackFromCmy(black_, InkByteOf(noBlack[0]), InkByteOf(noBlack[1]), InkByteOf(noBlack[2]));
  const double curveBlack = (255 - inverted) / 255.0;

  const InkSearch exact(*this, aim, false, false);
  const auto at = [&](double black, Inks& inks) {
    MinimiseFrom(
        exact,
        {Inks{full[0], full[1], full[2], black}, Inks{noBlack[0], noBlack[1], noBlack[2], black}},
        inks);
    return Distance(CmykToLab(inks), aim);
  };
  Inks inks{};
  if (at(curveBlack, inks) <= kReached) return inks;
  // The curve's black cannot print the colour: the black nearest the curve's that can, between
  // it and the black of the four-ink solution.
  Inks reached = full;
  double low = 0.0, high = 1.0;
  for (int step = 0; step < 8; ++step) {
    const double t = (low + high) / 2.0;
    Inks trial{};
    if (at(curveBlack + t * (full[3] - curveBlack), trial) <= kReached) {
      high = t;
      reached = trial;
    } else {
      low = t;
    }
  }
  return reached;
}

bool PrecisePrinter::Reaches(const std::array<double, 3>& lab) const {
  Inks inks{};
  MinimiseFrom(InkSearch(*this, lab, false, true), kFourInkStarts, inks);
  return Distance(CmykToLab(inks), lab) <= kInGamut;
}

int PrecisePrinter::CreateProfile(std::string_view path, icc::IccProfile& profile) {
  if (LoadMeasurements(path) == 0) return 0;
  platform::ProgressWindow progress(platform::LoadText(resources::kCreatingCmykToLabText), 0,
                                    kA2bPoints * kA2bPoints, 0, 20);
  progress.Create();
  Fit(patches_);

  // Cyan varies slowest, black fastest; one row a (C, M) pair.
  constexpr std::size_t kA2bRow = std::size_t{kA2bPoints} * kA2bPoints * 3;
  std::vector<std::uint16_t> a2b(kA2bRow * kA2bPoints * kA2bPoints);
  ForEachRow(
      kA2bPoints * kA2bPoints, threads,
      [&](int row) {
        Inks inks{static_cast<double>(row / kA2bPoints) / (kA2bPoints - 1),
                  static_cast<double>(row % kA2bPoints) / (kA2bPoints - 1), 0.0, 0.0};
        std::uint16_t* node = &a2b[row * kA2bRow];
        for (int iY = 0; iY < kA2bPoints; ++iY) {
          inks[2] = static_cast<double>(iY) / (kA2bPoints - 1);
          for (int iK = 0; iK < kA2bPoints; ++iK, node += 3) {
            inks[3] = static_cast<double>(iK) / (kA2bPoints - 1);
            fit::EncodeLab(CmykToLab(inks), node);
          }
        }
      },
      [&](int row) { progress.SetPosition(static_cast<std::uint16_t>(row + 1)); });

  // One line an (L, a) pair; the gamut tag's nodes follow the table's.
  constexpr int kLines = kB2aPoints * kB2aPoints;
  constexpr std::size_t kNodes = std::size_t{kLines} * kB2aPoints;
  constexpr int kGamutPoints = 33;
  std::vector<std::uint16_t> perceptual(kNodes * 4), colorimetric(kNodes * 4);
  std::vector<std::uint8_t> gamut(std::size_t{kGamutPoints} * kGamutPoints * kGamutPoints);
  progress.Change(platform::LoadText(resources::kCreatingLabToCmykText), 0, kLines, 0, 50);
  ForEachRow(
      kLines, threads,
      [&](int line) {
        const int iL = line / kB2aPoints, ia = line % kB2aPoints;
        for (int ib = 0; ib < kB2aPoints; ++ib) {
          const Lab lab = NodeLab(iL, ia, ib, kB2aPoints);
          const std::size_t node = (static_cast<std::size_t>(line) * kB2aPoints + ib) * 4;
          const Inks mapped = LabToCmyk(lab, true);
          const Inks clipped = LabToCmyk(lab, false);
          for (int k = 0; k < 4; ++k) {
            perceptual[node + k] = fit::Word(mapped[k] * 65535.0);
            colorimetric[node + k] = fit::Word(clipped[k] * 65535.0);
          }
        }
        // The gamut tag's grid over Lab bytes (L* = byte / 2.55, a* and b* = byte - 128): 0
        // where the printer reaches the colour, 255 where it does not.
        if (iL >= kGamutPoints || ia >= kGamutPoints) return;
        constexpr double kByte = 255.0 / (kGamutPoints - 1);
        for (int ib = 0; ib < kGamutPoints; ++ib) {
          const Lab lab{iL * kByte / 2.55, ia * kByte - 128.0, ib * kByte - 128.0};
          gamut[(iL * kGamutPoints + ia) * kGamutPoints + ib] = Reaches(lab) ? 0 : 255;
        }
      },
      [&](int line) { progress.SetPosition(static_cast<std::uint16_t>(line + 1)); });

  const auto& identity = fit::kIdentityCurves;
  const auto& matrix = fit::kIdentityMatrix;
  const auto fail = [] {
    platform::ShowMessage(resources::kCreateOutputProfileFailed, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
    return 0;
  };
  if (!SetOutputDescription(profile)) return fail();
  profile.SetHeaderIlluminant(static_cast<float>(kD50[0]), static_cast<float>(kD50[1]),
                              static_cast<float>(kD50[2]));
  // The tables are relative to the paper, which is therefore the media white.
  if (profile.AddXyz(icc::MakeSignature("wtpt"), static_cast<float>(paper_[0] / 100.0),
                     static_cast<float>(paper_[1] / 100.0),
                     static_cast<float>(paper_[2] / 100.0)) != icc::kOk) {
    return fail();
  }
  if (profile.AddTable(icc::MakeSignature("A2B0"), false, matrix, 4, 2, 3, 2, kA2bPoints, identity,
                       identity, a2b.data()) != icc::kOk ||
      profile.AddTable(icc::MakeSignature("B2A0"), false, matrix, 3, 2, 4, 2, kB2aPoints, identity,
                       identity, perceptual.data()) != icc::kOk ||
      profile.AddTable(icc::MakeSignature("B2A1"), false, matrix, 3, 2, 4, 2, kB2aPoints, identity,
                       identity, colorimetric.data()) != icc::kOk) {
    return fail();
  }
  // Every intent's device-to-Lab table is the fit; saturation separates as perceptual. The file
  // stores each shared table once.
  for (const auto& [signature, existing] :
       {std::pair{"A2B1", "A2B0"}, std::pair{"A2B2", "A2B0"}, std::pair{"B2A2", "B2A0"}}) {
    if (profile.ShareTag(icc::MakeSignature(signature), icc::MakeSignature(existing)) !=
        icc::kOk) {
      return fail();
    }
  }
  std::uint8_t byteCurves[3][256];
  for (auto& curve : byteCurves) {
    for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(i);
  }
  if (profile.AddTable(icc::MakeSignature("gamt"), true, matrix, 3, 256, 1, 256, kGamutPoints,
                       byteCurves, byteCurves, gamut.data()) != icc::kOk) {
    return fail();
  }
  if (!AddOutputNotice(profile)) return fail();
  progress.Destroy();
  return 1;
}

}  // namespace output
