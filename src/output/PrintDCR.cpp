#include "output/PrintDCR.h"

#include <algorithm>
#include <cmath>

#include "measure/MeasurementSet.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace output {
namespace {

// One block of the sample table: the CMY grid printed at one black level.
struct BlackRow {
  int first;      // first entry of the block
  int intervals;  // level intervals per channel; intervals + 1 points
  float levels[6];
  int lowerIndex[6];  // index of each level in the row below (the row of the next lower black)
};

constexpr BlackRow kRows[6] = {
    {76, 5, {0, 10, 20, 40, 70, 100}, {0, 0, 0, 0, 0, 0}},
    {292, 5, {0, 10, 20, 40, 70, 100}, {0, 1, 2, 3, 4, 5}},
    {508, 4, {0, 20, 40, 70, 100}, {0, 2, 3, 4, 5}},
    {633, 4, {0, 20, 40, 70, 100}, {0, 1, 2, 3, 4}},
    {758, 3, {0, 40, 70, 100}, {0, 2, 3, 4}},
    {822, 1, {0, 100}, {0, 3}},
};
constexpr int kBlackRows = 6;
constexpr float kBlackStep = 20.0f;  // black percent between rows

// Entry of the grid point (iC, iM, iY) of a block: yellow slowest, magenta fastest.
constexpr int Entry(const BlackRow& row, int iC, int iM, int iY) {
  const int n = row.intervals + 1;
  return row.first + iY * n * n + iC * n + iM;
}

// IT8.7/3 sample number (1-based) of every entry of the sample table.
constexpr int kCornerSamples[16] = {26, 1, 2, 4, 3, 5, 6, 7, 25, 18, 19, 21, 20, 22, 23, 24};
constexpr int kRampStarts[4] = {1, 2, 4, 25};
constexpr int kRampRuns[4] = {27, 40, 53, 66};
constexpr int kFullBlackSamples[8] = {25, 19, 18, 21, 20, 23, 22, 24};
constexpr int kFirstGridSample = 183;

int SampleNumber(int entry) {
  if (entry < 16) return kCornerSamples[entry];
  if (entry < 76) {
    const int ramp = (entry - 16) / 15;
    const int step = (entry - 16) % 15;
    if (step == 0) return kRampStarts[ramp];
    if (step == 14) return 26;
    return kRampRuns[ramp] + step - 1;
  }
  if (entry < 822) return kFirstGridSample + entry - 76;
  return kFullBlackSamples[entry - 822];
}

// The black rows around a black percentage: the upper row is the first whose black exceeds
// it (the last when none does).
struct BlackSpan {
  int upper;
  float fraction;
};

BlackSpan LocateBlack(float percent) {
  int upper = kBlackRows - 1;
  for (int u = 1; u < kBlackRows; ++u) {
    if (kBlackStep * static_cast<float>(u) > percent) {
      upper = u;
      break;
    }
  }
  return {upper, (percent - kBlackStep * static_cast<float>(upper - 1)) / kBlackStep};
}

// The interval index (1..intervals, the upper end) of a channel percentage within a row.
int LocateLevel(const BlackRow& row, float percent) {
  for (int i = 1; i < row.intervals; ++i) {
    if (row.levels[i] > percent) return i;
  }
  return row.intervals;
}

float Fraction(const BlackRow& row, int index, float percent) {
  const float lower = row.levels[index - 1];
  return (percent - lower) / (row.levels[index] - lower);
}

// The cell corners: bit 0 of the corner number picks the lower or upper C index, bit 1 M,
// bit 2 Y; corners 0..7 come from the lower black row, 8..15 from the upper one.
void GatherCorners(const XyzColor* samples, int upper, const int (&index)[3],
                   XyzColor (&corners)[16]) {
  const BlackRow& rowU = kRows[upper];
  const BlackRow& rowL = kRows[upper - 1];
  for (int n = 0; n < 8; ++n) {
    const int c = index[0] - 1 + (n & 1);
    const int m = index[1] - 1 + ((n >> 1) & 1);
    const int y = index[2] - 1 + ((n >> 2) & 1);
    corners[n] = samples[Entry(rowL, rowU.lowerIndex[c], rowU.lowerIndex[m], rowU.lowerIndex[y])];
    corners[8 + n] = samples[Entry(rowU, c, m, y)];
  }
}

// X, Y, Z (and an unused lane) of one corner. Each lane does exactly the single-precision
// operations the scalar formulas do on that component, so results are the same bits.
using Lanes = float __attribute__((vector_size(16)));

inline Lanes Load(const XyzColor& c) {
  return Lanes{c.x, c.y, c.z, 0.0f};
}

template <int kCorners>
void LoadCorners(const XyzColor* corners, Lanes (&out)[kCorners]) {
  for (int n = 0; n < kCorners; ++n) out[n] = Load(corners[n]);
}

// The weights of one point of a cell: w[axis][bit] is 1 - fraction for bit 0 and the fraction
// for bit 1 (axes C, M, Y, black); corner weights are ((wC * wM) * wY) * wK in that order.
// With kCorners 8 the black weight is left out: that is the 16-corner form at black fraction 0,
// whose upper corners weigh exactly 0 and whose lower ones exactly 1 times their CMY weight.
// Partial products are shared between corners; each corner's product keeps its order.
template <int kCorners>
struct CellWeights {
  float corner[kCorners];
  // The weight of a corner without the channel's own axis: [channel][corner].
  float other[3][kCorners];

  explicit CellWeights(const float (&f)[4]) {
    float w[4][2];
    for (int i = 0; i < 4; ++i) {
      w[i][0] = 1.0f - f[i];
      w[i][1] = f[i];
    }
    float cm[4], cy[4], my[4];
    for (int i = 0; i < 4; ++i) {
      cm[i] = w[0][i & 1] * w[1][i >> 1];
      cy[i] = w[0][i & 1] * w[2][i >> 1];
      my[i] = w[1][i & 1] * w[2][i >> 1];
    }
#pragma GCC unroll 16
    for (int n = 0; n < kCorners; ++n) {
      corner[n] = cm[n & 3] * w[2][(n >> 2) & 1];
      other[0][n] = my[(n >> 1) & 3];
      other[1][n] = cy[(n & 1) | ((n >> 1) & 2)];
      other[2][n] = cm[n & 3];
      if constexpr (kCorners == 16) {
        const float wk = w[3][n >> 3];
        corner[n] = corner[n] * wk;
        for (auto& o : other) o[n] = o[n] * wk;
      }
    }
  }
};

// The multilinear interpolation: the weighted corners summed in corner order.
template <int kCorners>
Lanes Interpolate(const Lanes (&corners)[kCorners], const CellWeights<kCorners>& cw) {
  Lanes sum = {0.0f, 0.0f, 0.0f, 0.0f};
#pragma GCC unroll 16
  for (int n = 0; n < kCorners; ++n) sum = sum + cw.corner[n] * corners[n];
  return sum;
}

constexpr int kSolveIterations = 30;
constexpr float kStartError = 100.0f;
constexpr float kConverged = 1e-06f;
constexpr float kDiverged = 1e+20f;

template <int kCorners>
bool Solve(const XyzColor& target, float (&fractions)[4], const XyzColor* cornerValues) {
  Lanes corners[kCorners];
  LoadCorners(cornerValues, corners);
  const Lanes goal = Load(target);
  float f[4] = {0.5f, 0.5f, 0.5f, fractions[3]};
  float best = kStartError;
  for (int iteration = 0; iteration < kSolveIterations; ++iteration) {
    const CellWeights<kCorners> cw(f);
    const Lanes residual = goal - Interpolate(corners, cw);
    const float r0 = residual[0];
    const float r1 = residual[1];
    const float r2 = residual[2];
    const float error = r0 * r0 + r1 * r1 + r2 * r2;
    if (error < best) {
      best = error;
      fractions[0] = f[0];
      fractions[1] = f[1];
      fractions[2] = f[2];
    }
    if (best <= kConverged || error >= kDiverged) return true;

    // Partial derivatives with respect to each channel's fraction: the corners signed by the
    // channel's bit, weighted by the other axes. column[channel][component].
    Lanes column[3] = {};
#pragma GCC unroll 16
    for (int n = 0; n < kCorners; ++n) {
#pragma GCC unroll 3
      for (int ch = 0; ch < 3; ++ch) {
        const Lanes term = corners[n] * cw.other[ch][n];
        column[ch] = (n >> ch) & 1 ? column[ch] + term : column[ch] - term;
      }
    }
    const float j00 = column[0][0], j01 = column[1][0], j02 = column[2][0];
    const float j10 = column[0][1], j11 = column[1][1], j12 = column[2][1];
    const float j20 = column[0][2], j21 = column[1][2], j22 = column[2][2];
    // Cramer's rule for j * step = residual.
    const float m0 = j11 * j22 - j12 * j21;
    const float m1 = j10 * j22 - j12 * j20;
    const float m2 = j10 * j21 - j11 * j20;
    const float det = j00 * m0 - j01 * m1 + j02 * m2;
    // A flat cell gives no step; the best fractions so far stand.
    if (det == 0.0f) return false;
    const float dC = (r0 * m0 - j01 * (r1 * j22 - j12 * r2) + j02 * (r1 * j21 - j11 * r2)) / det;
    const float dM = (j00 * (r1 * j22 - j12 * r2) - r0 * m1 + j02 * (j10 * r2 - r1 * j20)) / det;
    const float dY = (j00 * (j11 * r2 - r1 * j21) - j01 * (j10 * r2 - r1 * j20) + r0 * m2) / det;
    f[0] += dC;
    f[1] += dM;
    f[2] += dY;
  }
  return false;
}

// At black fraction 0 only the first eight corners count.
bool SolveAnyBlack(const XyzColor& target, float (&fractions)[4], const XyzColor* corners) {
  return fractions[3] == 0.0f ? Solve<8>(target, fractions, corners)
                              : Solve<16>(target, fractions, corners);
}

constexpr int kMaxMoves = 10;

// The cells of C, M and Y that hold a colour at a black percentage, searched from an estimate
// of the fractions over the corner cube: the interval of each channel in the upper black row,
// moved down or up while the solved fraction falls outside it; at most ten moves, each followed
// by a solve, so that the fractions always belong to the cells that are returned. At black 0
// the cells of row 0 (the largest level not above the truncated estimate, first and last cell
// kept) are the same as these intervals of row 1, whose levels are row 0's.
struct CellSearch {
  BlackSpan black;
  int index[3];
  float fractions[4];
};

CellSearch SearchCells(const XyzColor* samples, const XyzColor& target, float (&estimate)[4],
                       float blackPercent) {
  SolveAnyBlack(target, estimate, samples);
  CellSearch search{LocateBlack(blackPercent), {}, {}};
  const BlackRow& row = kRows[search.black.upper];
  for (int ch = 0; ch < 3; ++ch) {
    search.index[ch] = LocateLevel(row, estimate[ch] * 100.0f);
    search.fractions[ch] = estimate[ch];
  }
  search.fractions[3] = search.black.fraction;
  XyzColor corners[16];
  for (int moves = 0;; ++moves) {
    GatherCorners(samples, search.black.upper, search.index, corners);
    SolveAnyBlack(target, search.fractions, corners);
    if (moves == kMaxMoves) break;
    bool moved = false;
    for (int ch = 0; ch < 3; ++ch) {
      if (search.fractions[ch] < 0.0f && search.index[ch] >= 2) {
        --search.index[ch];
        moved = true;
      } else if (search.fractions[ch] > 1.0f && search.index[ch] < row.intervals) {
        ++search.index[ch];
        moved = true;
      }
    }
    if (!moved) break;
  }
  return search;
}

// X^(1/gamma) for each component.
XyzColor Compress(const XyzColor& xyz, const float (&gamma)[3]) {
  return {std::pow(xyz.x, 1.0f / gamma[0]), std::pow(xyz.y, 1.0f / gamma[1]),
          std::pow(xyz.z, 1.0f / gamma[2])};
}

// Percentages from the cells; the black of the rows.
void ToPercent(const CellSearch& search, bool clip, CmykColor& device) {
  const BlackRow& row = kRows[search.black.upper];
  float* out[3] = {&device.c, &device.m, &device.y};
  for (int ch = 0; ch < 3; ++ch) {
    float f = search.fractions[ch];
    if (clip) f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    const float lower = row.levels[search.index[ch] - 1];
    *out[ch] = lower + f * (row.levels[search.index[ch]] - lower);
  }
  device.k =
      search.black.fraction * kBlackStep + kBlackStep * static_cast<float>(search.black.upper - 1);
}

}  // namespace

CPrintDCR::~CPrintDCR() = default;

int CPrintDCR::LoadMeasurements(std::string_view path) {
  measurementProblem_.clear();
  measure::MeasurementSet set;
  set.SetType("IT8.7/3");
  if (!set.Read("IT8.7/3", path)) return 0;
  const int fieldCount = set.GetFieldCount();
  if (set.GetSetCount() != kPatchCount) {
    measurementProblem_ = std::to_string(set.GetSetCount()) + " sets, " +
                          std::to_string(kPatchCount) + " needed";
    return 0;
  }
  int fields[3];
  const char* names[3] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};
  for (int i = 0; i < 3; ++i) {
    fields[i] = set.FindField(names[i]);
    if (fields[i] < 1 || fields[i] > fieldCount) {
      measurementProblem_ = std::string("no ") + names[i] + " field";
      return 0;
    }
  }
  whitePoint = {96.43f, 100.0f, 82.51f};
  platform::MemoryBlock block = platform::MemoryBlock::Allocate(kSampleCount * sizeof(XyzColor));
  auto* table = static_cast<XyzColor*>(block ? block.Lock() : nullptr);
  if (table == nullptr) {
    platform::ShowMessage(resources::kNoEnoughMemory, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
    return 0;
  }
  for (int e = 0; e < kSampleCount; ++e) {
    const int set1 = SampleNumber(e) - 1;
    table[e] = {set.GetValue(set1, fields[0] - 1), set.GetValue(set1, fields[1] - 1),
                set.GetValue(set1, fields[2] - 1)};
  }
  // Patches that all measure one colour (all zero, say) describe no printer: the model has no
  // slope to follow.
  const bool varies = std::any_of(table + 1, table + kSampleCount, [&](const XyzColor& xyz) {
    return xyz.x != table[0].x || xyz.y != table[0].y || xyz.z != table[0].z;
  });
  if (!varies) {
    measurementProblem_ = "every patch measures the same colour";
    return 0;
  }
  samplesBlock_ = std::move(block);
  samples = table;
  return 1;
}

void CPrintDCR::PrepareSamples() {
  const float gx = 1.0f / xyzGamma[0];
  const float gy = 1.0f / xyzGamma[1];
  const float gz = 1.0f / xyzGamma[2];
  for (int e = 0; e < kSampleCount; ++e) {
    samples[e].x = std::pow(samples[e].x, gx);
    samples[e].y = std::pow(samples[e].y, gy);
    samples[e].z = std::pow(samples[e].z, gz);
  }
}

int CPrintDCR::CmykToLab(const CmykColor& device, LabColor& lab) const {
  const BlackSpan black = LocateBlack(device.k / 2.55f);
  const BlackRow& row = kRows[black.upper];
  const float percent[3] = {device.c / 2.55f, device.m / 2.55f, device.y / 2.55f};
  int index[3];
  float f[4];
  for (int ch = 0; ch < 3; ++ch) {
    index[ch] = LocateLevel(row, percent[ch]);
    f[ch] = Fraction(row, index[ch], percent[ch]);
  }
  f[3] = black.fraction;
  XyzColor corners[16];
  GatherCorners(samples, black.upper, index, corners);
  Lanes lanes[16];
  LoadCorners(corners, lanes);
  const Lanes compressed = Interpolate(lanes, CellWeights<16>(f));
  const XyzColor xyz{std::pow(compressed[0], xyzGamma[0]), std::pow(compressed[1], xyzGamma[1]),
                     std::pow(compressed[2], xyzGamma[2])};
  return XyzToLab(xyz, lab);
}

bool CPrintDCR::SolveCell(const XyzColor& target, float (&fractions)[4],
                          const XyzColor (&corners)[16]) {
  return Solve<16>(target, fractions, corners);
}

int CPrintDCR::LabToCmy(const LabColor& lab, CmykColor& device) const {
  XyzColor xyz;
  LabToXyz(lab, xyz);
  const XyzColor compressed = Compress(xyz, xyzGamma);
  float estimate[4] = {device.c / 100.0f, device.m / 100.0f, device.y / 100.0f, device.k / 100.0f};
  ToPercent(SearchCells(samples, compressed, estimate, device.k), true, device);
  return 1;
}

void CPrintDCR::LabToCmyUnclipped(const XyzColor& compressed, CmykColor& device) const {
  float estimate[4] = {device.c / 100.0f, device.m / 100.0f, device.y / 100.0f, device.k / 100.0f};
  ToPercent(SearchCells(samples, compressed, estimate, device.k), false, device);
}

int CPrintDCR::CheckGamut(const LabColor& lab) const {
  if (lab.l > gamutInfo->maxLightness) return kTooLight;
  if (lab.l < gamutInfo->minLightness) return kTooDark;
  XyzColor xyz;
  LabToXyz(lab, xyz);
  // No ink mixture gives a negative tristimulus value (and its gamma compression has no value).
  if (xyz.x < 0.0f || xyz.y < 0.0f || xyz.z < 0.0f) return kOutOfGamut;
  const XyzColor compressed = Compress(xyz, xyzGamma);
  CmykColor device;
  LabToCmyUnclipped(compressed, device);
  int above = 0;
  int below = 0;
  for (float percent : {device.c, device.m, device.y}) {
    if (percent > 105.0f) ++above;
    if (percent < -2.0f) ++below;
  }
  if (below == 3) return kTooLight;
  return below > 0 || above > 0 ? kOutOfGamut : kInGamut;
}

}  // namespace output
