// 'mAB ' and 'mBA ' tags, and 'mft1'/'mft2' tags with an XYZ connection space, brought to the
// tables the profile model evaluates: the device-side curves become the model's input
// (forward) or output (inverse) tables, and the rest of the pipeline is sampled at the nodes of
// a CLUT with one grid size on every axis. Everything then runs through the same steps, and
// gives the same encodings, as an 'mft2' tag with a Lab connection space.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "icc/TagParsers.h"
#include "system/ProfileLutTables.h"
#include "system/ProfileModel.h"
#include "system/ProfileModelNumbers.h"

namespace colour_system {
namespace {

constexpr icc::Signature kLabSpace = icc::MakeSignature("Lab ");
constexpr icc::Signature kXyzSpace = icc::MakeSignature("XYZ ");
constexpr int kLutEntries = 256;
// The grid on which a pipeline without a CLUT is sampled.
constexpr std::uint32_t kSampledGrid = 33;
// At most this many nodes when a CLUT with a grid size per axis is resampled (33^4).
constexpr std::uint64_t kMaxResampledNodes = 1185921;

// A value on the 0 ... 1 scale as the model's 0 ... 255 table value, rounded to the nearest
// (these values are computed, so they need not lose the half unit 'mft2' values lose).
std::uint16_t TableValue(double y) {
  const double limited = y > 0.0 ? std::min(y, 1.0) : 0.0;
  return static_cast<std::uint16_t>(limited * 255.0 + 0.5);
}

std::uint64_t Power(std::uint64_t base, std::uint32_t exponent) {
  std::uint64_t result = 1;
  for (std::uint32_t i = 0; i < exponent; ++i) result *= base;
  return result;
}

// The model's grid: the tag's own when every axis has the same size, else the largest size
// (kept to kMaxResampledNodes nodes); kSampledGrid without a CLUT. A table interpolated in XYZ
// is far from linear in the Lab bytes the model interpolates, so a coarse one is sampled on at
// least 17 nodes per axis (four inputs) or 33 (three).
std::uint32_t ModelGrid(const icc::LutAToB& lut, icc::Signature space) {
  if (!lut.HasClut()) return kSampledGrid;
  const std::uint32_t* const sizes = lut.gridPoints;
  const std::uint32_t largest = *std::max_element(sizes, sizes + lut.inputChannels);
  const bool uniform =
      std::all_of(sizes, sizes + lut.inputChannels, [&](std::uint32_t g) { return g == largest; });
  const std::uint32_t finest = space == kXyzSpace ? (lut.inputChannels == 4 ? 17 : 33) : 2;
  if (uniform && largest >= finest) return largest;
  std::uint32_t g = std::max(largest, finest);
  while (g > 2 && Power(g, lut.inputChannels) > kMaxResampledNodes) --g;
  return g;
}

// The CLUT at `in` (0 ... 1 each), on the 0 ... 1 scale: simplex interpolation in the cell,
// the axes taken by decreasing fraction; with four inputs linear along the first input between
// simplex interpolations of the other three, as colour engines commonly evaluate CMYK tables.
void ClutSimplexAt(const icc::LutAToB& lut, const double* in, double* out) {
  const std::uint32_t inputs = lut.inputChannels;
  const std::uint32_t outputs = lut.outputChannels;
  std::size_t strides[16] = {};
  std::size_t stride = outputs;
  for (std::uint32_t a = inputs; a-- > 0;) {
    strides[a] = stride;
    stride *= lut.gridPoints[a];
  }
  std::size_t base = 0;
  double fractions[16] = {};
  for (std::uint32_t a = 0; a < inputs; ++a) {
    const double position = std::clamp(in[a], 0.0, 1.0) * (lut.gridPoints[a] - 1);
    const std::uint32_t cell =
        std::min(static_cast<std::uint32_t>(position), lut.gridPoints[a] - 2);
    fractions[a] = position - cell;
    base += cell * strides[a];
  }
  const std::uint32_t first = inputs == 4 ? 1 : 0;
  std::uint32_t order[16];
  std::iota(order, order + inputs, 0u);
  std::stable_sort(order + first, order + inputs,
                   [&](std::uint32_t a, std::uint32_t b) { return fractions[a] > fractions[b]; });
  const auto simplex = [&](std::size_t corner, double* result) {
    for (std::uint32_t o = 0; o < outputs; ++o) result[o] = lut.clut[corner + o];
    std::size_t at = corner;
    for (std::uint32_t i = first; i < inputs; ++i) {
      const std::size_t next = at + strides[order[i]];
      for (std::uint32_t o = 0; o < outputs; ++o) {
        result[o] += (static_cast<double>(lut.clut[next + o]) - lut.clut[at + o]) *
                     fractions[order[i]];
      }
      at = next;
    }
  };
  simplex(base, out);
  if (first == 1) {
    double upper[16];
    simplex(base + strides[0], upper);
    for (std::uint32_t o = 0; o < outputs; ++o) out[o] += (upper[o] - out[o]) * fractions[0];
  }
  for (std::uint32_t o = 0; o < outputs; ++o) out[o] /= 65535.0;
}

// The 256-entry table of one curve, or the identity without curves.
void CurveTable(const std::vector<icc::LutCurve>& curves, std::uint32_t channel,
                std::uint16_t* table) {
  for (int k = 0; k < kLutEntries; ++k) {
    table[k] = curves.empty() ? static_cast<std::uint16_t>(k)
                              : TableValue(curves[channel].Evaluate(k / 255.0));
  }
}

void ApplyCurves(const std::vector<icc::LutCurve>& curves, double* values) {
  for (std::size_t c = 0; c < curves.size(); ++c) values[c] = curves[c].Evaluate(values[c]);
}

void ApplyMatrix(const icc::LutAToB& lut, double* values) {
  if (!lut.hasMatrix) return;
  const double* const m = lut.matrix;
  const double in[3] = {values[0], values[1], values[2]};
  for (int i = 0; i < 3; ++i) {
    values[i] = m[3 * i] * in[0] + m[3 * i + 1] * in[1] + m[3 * i + 2] * in[2] + m[9 + i];
  }
}

// Connection-space values of a tag (0 ... 1 each) as Lab bytes.
void ConnectionToLabBytes(icc::Signature space, const double* v, std::uint16_t (&bytes)[3]) {
  double lab[3];
  if (space == kLabSpace) {
    lab[0] = v[0] * 100.0;
    lab[1] = v[1] * 255.0 - 128.0;
    lab[2] = v[2] * 255.0 - 128.0;
  } else {
    // 1.0 stands for the 16-bit value 65535, X = value / 32768.
    const double scale = 65535.0 / 32768.0 * 100.0;
    CieLab(v[0] * scale, v[1] * scale, v[2] * scale, lab);
  }
  LabToLabBytes(lab, bytes);
}

// Lab bytes (0 ... 255 each, as 0 ... 1) as a tag's connection-space values: Lab bytes are
// the tag's Lab encoding itself; XYZ through the model's own Lab -> XYZ.
void LabBytesToConnection(icc::Signature space, double* v) {
  if (space == kLabSpace) return;
  const double l = v[0] * 100.0;
  const double a = v[1] * 255.0 - 128.0;
  const double b = v[2] * 255.0 - 128.0;
  const double fy = (l + 16.0) / 116.0;
  const double xyz[3] = {std::pow(fy + a / 500.0, 3) * 0.9642, std::pow(fy, 3),
                         std::pow(fy - b / 200.0, 3) * 0.8249};
  for (int i = 0; i < 3; ++i) v[i] = xyz[i] * 32768.0 / 65535.0;
}

// A forward node: the CLUT at the node (the node itself without one), then the M curves, the
// matrix and the B curves, as Lab bytes.
void SampleForwardNode(const icc::LutAToB& lut, icc::Signature space, const double* in,
                       std::uint16_t* node) {
  double out[4] = {in[0], in[1], in[2], in[3]};
  if (lut.HasClut()) ClutSimplexAt(lut, in, out);
  ApplyCurves(lut.mCurves, out);
  ApplyMatrix(lut, out);
  ApplyCurves(lut.bCurves, out);
  std::uint16_t lab[3];
  ConnectionToLabBytes(space, out, lab);
  std::memcpy(node, lab, sizeof lab);
}

// An inverse node at Lab-byte position `in`: through the B curves, the matrix and the M curves
// first unless the input tables hold them, then the CLUT; on the 0 ... 255 scale.
void SampleInverseNode(const icc::LutAToB& lut, icc::Signature space, bool connectionSteps,
                       const double* position, std::uint16_t* node) {
  double in[4] = {position[0], position[1], position[2], position[3]};
  if (connectionSteps) {
    LabBytesToConnection(space, in);
    ApplyCurves(lut.bCurves, in);
    ApplyMatrix(lut, in);
    ApplyCurves(lut.mCurves, in);
  }
  double out[4] = {in[0], in[1], in[2], in[3]};
  if (lut.HasClut()) ClutSimplexAt(lut, in, out);
  for (std::uint32_t o = 0; o < lut.outputChannels; ++o) node[o] = TableValue(out[o]);
}

}  // namespace

int ProfileModel::LoadLutAToB(icc::IccProfile& profile, icc::Signature tag) {
  icc::LutAToB lut;
  if (profile.GetLutAToB(tag, lut) != 0) return -1;
  const bool forward = direction == Direction::kForward;
  if (lut.type != (forward ? icc::kLutAToBType : icc::kLutBToAType)) return -1;
  return LoadSampledLut(lut);
}

int ProfileModel::LoadSampledLut(const icc::LutAToB& lut) {
  const bool forward = direction == Direction::kForward;
  const icc::Signature space = parameters.connectionSpace;
  if (lut.inputChannels != EvaluationInputs() || lut.outputChannels != EvaluationOutputs() ||
      (!lut.HasClut() && lut.inputChannels != lut.outputChannels) ||
      (space != kLabSpace && space != kXyzSpace)) {
    return -1;
  }
  const std::uint32_t inputs = lut.inputChannels;
  const std::uint32_t outputs = lut.outputChannels;
  const std::uint32_t g = ModelGrid(lut, space);
  // A grid of the tag's own nodes is sampled at those nodes; any other at the device values
  // (forward) or Lab bytes (inverse) that the model's interpolation puts at its nodes, node j
  // of g at the value 256 j / (g - 1).
  const bool ownNodes =
      lut.HasClut() && std::all_of(lut.gridPoints, lut.gridPoints + inputs,
                                   [&](std::uint32_t own) { return own == g; });
  parameters.lutCounts[0] = inputs;
  parameters.lutCounts[1] = kLutEntries;
  parameters.lutCounts[2] = outputs;
  parameters.lutCounts[3] = kLutEntries;
  parameters.lutCounts[4] = g;
  if (AllocateLut() != 0) return -1;
  std::fill(std::begin(lutMatrix), std::end(lutMatrix), 0.0f);
  lutMatrix[0] = lutMatrix[4] = lutMatrix[8] = 1.0f;

  // Inverse Lab tags without a matrix keep their B and M curves as exact input tables; other
  // connection-side steps are sampled at the nodes.
  const bool curvesAsTables = !forward && space == kLabSpace && !lut.hasMatrix;
  const std::vector<icc::LutCurve> noCurves;
  for (std::uint32_t c = 0; c < inputs; ++c) {
    std::uint16_t* const table = inputTables_ + kLutEntries * c;
    if (curvesAsTables) {
      for (int k = 0; k < kLutEntries; ++k) {
        double v[3] = {k / 255.0, k / 255.0, k / 255.0};
        ApplyCurves(lut.bCurves, v);
        ApplyCurves(lut.mCurves, v);
        table[k] = TableValue(v[c]);
      }
    } else {
      CurveTable(forward ? lut.aCurves : noCurves, c, table);
    }
  }
  for (std::uint32_t c = 0; c < outputs; ++c) {
    CurveTable(forward ? noCurves : lut.aCurves, c, outputTables_ + kLutEntries * c);
  }

  const std::uint64_t nodes = Power(g, inputs);
  for (std::uint64_t n = 0; n < nodes; ++n) {
    // The node's position, the first input varying slowest.
    double in[4] = {};
    std::uint64_t rest = n;
    for (std::uint32_t a = inputs; a-- > 0;) {
      const double j = static_cast<double>(rest % g);
      in[a] = ownNodes ? j / (g - 1) : std::min(256.0 * j / (g - 1) / 255.0, 1.0);
      rest /= g;
    }
    std::uint16_t* const node = clut_ + n * outputs;
    if (forward) {
      SampleForwardNode(lut, space, in, node);
    } else {
      SampleInverseNode(lut, space, !curvesAsTables, in, node);
    }
  }
  return 0;
}

}  // namespace colour_system
