// The lookup-table half of the profile model: loading 'mft1' and 'mft2' tags onto the
// 0 ... 255 scale, and evaluating them forward and inverse. Tags with an XYZ connection space
// are sampled onto the same tables (ProfileLutAToB.cpp).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "icc/IccLutLayout.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"
#include "system/ProfileLutTables.h"
#include "system/ProfileModel.h"
#include "system/ProfileModelNumbers.h"

namespace colour_system {

namespace {

constexpr icc::Signature kRgbSpace = icc::MakeSignature("RGB ");
constexpr icc::Signature kLabSpace = icc::MakeSignature("Lab ");
constexpr icc::Signature kXyzSpace = icc::MakeSignature("XYZ ");
// The model's one-dimensional tables have this length whatever the tag holds, so that a value 0
// ... 255 is itself the index and channel c starts at entry 256 * c.
constexpr int kLutEntries = 256;

void ShowNoMemory() {
  platform::ShowMessage(resources::kNoEnoughMemory, platform::Icon::kStop, platform::Buttons::kOk);
}

// a* or b* of a 16-bit Lab value: the high byte less 128, and the low byte as a fraction
// that moves the number away from zero.
double DecodeLabChroma(std::uint16_t value) {
  const int high = (value >> 8) - 128;
  const double fraction = (value & 0xFF) / 256.0;
  return high >= 0 ? high + fraction : high - fraction;
}

// The branches meet at the threshold, where both give about 0.2069. The linear one keeps the slope
// finite near zero, and its constant, 16 / 116, makes L* zero for Y = 0.
double CieF(double t) {
  return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 0.13793103;
}

// Rounds half away from zero and limits the number before 128 is added: 1.5 becomes 2 and then
// 130, -1.5 becomes -2 and then 126, and 200 is held at 127 and becomes 255.
std::uint16_t ChromaByte(double v) {
  const double rounded = v >= 0.0 ? v + 0.5 : v - 0.5;
  return static_cast<std::uint16_t>(TruncateLimited(rounded, -128, 127) + 128);
}

// Hands the nodes of `grid`, `samples` 16-bit values each, to the sink as rows of low bytes.
void EmitRows(const std::uint16_t* values, GridShape grid, int samples, const RowSink& sink) {
  if (!sink) return;
  const ResultShape shape{grid.nodesPerRow, grid.rows, samples};
  std::vector<std::uint8_t> row(static_cast<std::size_t>(grid.nodesPerRow) * samples);
  for (int y = 0; y < shape.height; ++y) {
    const std::uint16_t* const from = values + static_cast<std::size_t>(y) * row.size();
    // The one row buffer is refilled for each call of the sink. Values must lie within 0 ... 255,
    // as the cast keeps the low byte alone and 256 would come out as 0.
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(from[i]);
    sink(shape, y, row);
  }
}

// An 'mft1' or 'mft2' tag as the steps of an 'mAB ' (forward: input tables, CLUT, output
// tables) or an 'mBA ' (inverse: the matrix, which applies to XYZ input, then the same). Lut8
// values are widened to 16 bits.
template <typename Counts, typename Value>
int ReadLutAsAToB(icc::IccProfile& profile, icc::Signature tag, const Counts& counts,
                  std::uint32_t inputEntries, std::uint32_t outputEntries, bool forward,
                  icc::LutAToB& lut) {
  // 255 * 257 = 65535, so a full byte widens to a full 16-bit value and 0 stays 0.
  constexpr unsigned kWiden = sizeof(Value) == 1 ? 257 : 1;
  lut.type = forward ? icc::kLutAToBType : icc::kLutBToAType;
  lut.inputChannels = counts.inputChannels;
  lut.outputChannels = counts.outputChannels;
  std::vector<Value> values(std::max(inputEntries, outputEntries));
  const auto readCurves = [&](std::uint32_t channels, std::uint32_t entries, bool input,
                              std::vector<icc::LutCurve>& curves) {
    curves.assign(channels, icc::LutCurve{});
    for (std::uint32_t c = 0; c < channels; ++c) {
      const int read = input ? profile.GetLutInputTable(tag, counts, c, values.data())
                             : profile.GetLutOutputTable(tag, counts, c, values.data());
      if (read != 0) return false;
      curves[c].entries.resize(entries);
      for (std::uint32_t k = 0; k < entries; ++k) curves[c].entries[k] = values[k] * kWiden;
    }
    return true;
  };
  // An 'mAB ' runs its A curves before the CLUT and its B curves last; an 'mBA ' runs the matrix,
  // the M curves, the CLUT and then the A curves. The tag's input tables therefore become A curves
  // forward and M curves inverse, its output tables B or A curves.
  if (!readCurves(counts.inputChannels, inputEntries, true, forward ? lut.aCurves : lut.mCurves) ||
      !readCurves(counts.outputChannels, outputEntries, false,
                  forward ? lut.bCurves : lut.aCurves)) {
    return -1;
  }
  // With 17 grid points, three inputs and three outputs this comes to 17 * 17 * 17 * 3 = 14739.
  // The callers have checked that the table fits its tag, which bounds the allocation.
  std::uint64_t clutValues = counts.outputChannels;
  for (std::uint32_t i = 0; i < counts.inputChannels; ++i) {
    lut.gridPoints[i] = counts.gridPoints;
    clutValues *= counts.gridPoints;
  }
  std::vector<Value> clut(clutValues);
  if (profile.GetLutClut(tag, counts, clut.data()) != 0) return -1;
  lut.precision = sizeof(Value);
  lut.clut.assign(clut.begin(), clut.end());
  for (std::uint16_t& v : lut.clut) v = static_cast<std::uint16_t>(v * kWiden);
  if (!forward) {
    float matrix[9];
    if (profile.GetLutMatrix(tag, matrix) != 0) return -1;
    lut.hasMatrix = true;
    std::copy(matrix, matrix + 9, lut.matrix);
  }
  return 0;
}

}  // namespace

// Resamples a 16-bit curve to 256 entries on the 0 ... 255 scale, where 65535 / 257 = 255. An
// equal length is scaled, a longer curve is read at the nearest entry, and a shorter one is filled
// in whole steps between its points. It needs at least two values, since the last case divides by
// n - 1.
void ExpandLut16Table(std::span<const std::uint16_t> values, std::span<std::uint16_t, 256> table) {
  const int n = static_cast<int>(values.size());
  if (n == kLutEntries) {
    for (int k = 0; k < kLutEntries; ++k) table[k] = values[k] / 257;
    return;
  }
  if (n > kLutEntries) {
    for (int k = 0; k < kLutEntries; ++k) {
      // Spreads k over the whole curve: with n = 1024, k = 128 reads entry 514 and k = 255 reads
      // 1023, the last one.
      const int index = static_cast<int>((n - 1) * static_cast<double>(k) / 255.0 + 0.5);
      table[k] = values[index] / 257;
    }
    return;
  }
  const int step = kLutEntries / (n - 1);
  for (int k = 1; k < n; ++k) {
    const int s = step * (k - 1);
    const int e = step * k;
    const int p = values[k - 1];
    const int q = values[k];
    if (e - s - 1 == 0) {
      // One entry per segment: no slope to divide.
      table[s] = static_cast<std::uint16_t>(p / 257);
      continue;
    }
    // The divisor is the distance from the segment's first entry to its last. The two values 0 and
    // 65535 make one segment of 256 entries with slope 65535 / 257 / 255 = 1, so that table[k] =
    // k.
    const int slope = (q - p) / 257 / (e - s - 1);
    for (int j = s; j < e; ++j) table[j] = static_cast<std::uint16_t>(p / 257 + slope * (j - s));
  }
  // 256 is not always a multiple of n - 1: the entries past the last step take the last value.
  for (int j = step * (n - 1); j < kLutEntries; ++j) table[j] = values[n - 1] / 257;
}

// Takes X, Y and Z on the scale where the D50 white is 96.42, 100 and 82.49; that white gives L* =
// 100 and a* = b* = 0.
void CieLab(double x, double y, double z, double (&lab)[3]) {
  const double fx = CieF(x / 96.42);
  const double fy = CieF(y / 100.0);
  const double fz = CieF(z / 82.49);
  lab[0] = 116.0 * fy - 16.0;
  lab[1] = 500.0 * (fx - fy);
  lab[2] = 200.0 * (fy - fz);
}

// L* is stretched from 0 ... 100 to 0 ... 255 and the chroma is offset by 128: L* = 60, a* = -20
// and b* = 0 become 153, 108 and 128.
void LabToLabBytes(const double (&lab)[3], std::uint16_t (&bytes)[3]) {
  bytes[0] = static_cast<std::uint16_t>(TruncateLimited(2.55 * lab[0] + 0.5, 0, 255));
  bytes[1] = ChromaByte(lab[1]);
  bytes[2] = ChromaByte(lab[2]);
}

bool ClutNodeToLabBytes(icc::Signature connectionSpace, const std::uint16_t (&node)[3],
                        std::uint16_t (&lab)[3]) {
  double cie[3];
  if (connectionSpace == kLabSpace) {
    cie[0] = node[0] * 100.0 / 65535.0;
    cie[1] = DecodeLabChroma(node[1]);
    cie[2] = DecodeLabChroma(node[2]);
  } else if (connectionSpace == kXyzSpace) {
    CieLab(node[0] / 32768.0 * 100.0, node[1] / 32768.0 * 100.0, node[2] / 32768.0 * 100.0, cie);
  } else {
    return false;
  }
  LabToLabBytes(cie, lab);
  return true;
}

bool ProfileModel::FourInputs() const {
  return WalksCmykGrid(mode) && parameters.colourSpace != kRgbSpace;
}

// The shapes flatten a cube of nodes into rows: 17 * 289 = 4913 = 17^3, 33 * 1089 = 35937 = 33^3
// and 289 * 289 = 83521 = 17^4.
GridShape ProfileModel::LutShape() const {
  if (direction == Direction::kForward) {
    // Four inputs walk the 17^4 grid; three inputs 17^3 in mode 0, else 33^3.
    if (FourInputs()) return {289, 289};
    return mode == TableMode::kRgbToDisplay ? GridShape{17, 289} : GridShape{33, 1089};
  }
  return parameters.colourSpace != kRgbSpace && mode == TableMode::kCmykToDevice
             ? GridShape{289, 289}
             : GridShape{33, 1089};
}

// The connection space side has three components; the device side can have four. LoadLut16 and
// LoadLut8 refuse a tag with other counts, because the evaluation steps through its node arrays by
// these numbers.
std::uint32_t ProfileModel::EvaluationInputs() const {
  if (direction == Direction::kInverse) return 3;
  return FourInputs() ? 4 : 3;
}

std::uint32_t ProfileModel::EvaluationOutputs() const {
  if (direction == Direction::kForward) return 3;
  return parameters.colourSpace == kRgbSpace ? 3 : 4;
}

// The type stored in the tag, not its signature, chooses the loader. Gives 0 on success and -1
// when the tag is absent, has another type or is refused by its loader.
int ProfileModel::LoadLut(icc::IccProfile& profile) {
  const icc::Signature tag = LutTag(direction, parameters.renderingIntent);
  const int index = profile.FindTag(tag);
  if (index < 0) return -1;
  const icc::Signature type = profile.GetTagTypeAt(index);
  if (type == icc::kLut16Type) return LoadLut16(profile, tag);
  if (type == icc::kLut8Type) return LoadLut8(profile, tag);
  if (type == icc::kLutAToBType || type == icc::kLutBToAType) return LoadLutAToB(profile, tag);
  return -1;
}

// parameters.lutCounts must be set beforehand: the inputs at 0, the outputs at 2 and the grid
// points at 4 decide the sizes. Earlier tables are released first, and when one of the blocks
// cannot be had, all three are given back.
int ProfileModel::AllocateLut() {
  ReleaseLut();
  const std::uint32_t* const counts = parameters.lutCounts;
  std::uint64_t clutValues = counts[2];
  for (std::uint32_t i = 0; i < counts[0]; ++i) clutValues *= counts[4];
  inputTablesBlock_ = platform::MemoryBlock::Allocate(std::size_t{2} * kLutEntries * counts[0]);
  outputTablesBlock_ = platform::MemoryBlock::Allocate(std::size_t{2} * kLutEntries * counts[2]);
  clutBlock_ = platform::MemoryBlock::Allocate(2 * clutValues);
  inputTables_ = static_cast<std::uint16_t*>(inputTablesBlock_.Lock());
  outputTables_ = static_cast<std::uint16_t*>(outputTablesBlock_.Lock());
  clut_ = static_cast<std::uint16_t*>(clutBlock_.Lock());
  if (inputTables_ == nullptr || outputTables_ == nullptr || clut_ == nullptr) {
    ReleaseLut();
    ShowNoMemory();
    return -1;
  }
  lutLoaded = true;
  return 0;
}

void ProfileModel::ReleaseLut() {
  inputTablesBlock_.Free();
  outputTablesBlock_.Free();
  clutBlock_.Free();
  inputTables_ = outputTables_ = clut_ = nullptr;
  lutLoaded = false;
}

// Checks the counts, sends XYZ tables to LoadSampledLut, and reads the others straight into the
// model's blocks, where they are brought onto the 0 ... 255 scale. The counts are stored before
// AllocateLut, which takes its sizes from them.
int ProfileModel::LoadLut16(icc::IccProfile& profile, icc::Signature tag) {
  icc::Lut16Counts counts;
  if (profile.GetLutCounts(tag, counts) != 0) return -1;
  // Tables the evaluation would read past, or tables that do not fit the tag, are unusable.
  std::uint32_t tagSize = 0;
  profile.GetTagBlock(tag, &tagSize);
  const auto layout = icc::Lut16Layout(counts);
  // A grid of one point has no cell to interpolate in, and a curve of one entry would make
  // ExpandLut16Table divide by zero.
  if (counts.inputChannels != EvaluationInputs() || counts.outputChannels != EvaluationOutputs() ||
      counts.gridPoints < 2 || counts.inputEntries < 2 || counts.outputEntries < 2 || !layout ||
      layout->end > tagSize) {
    return -1;
  }
  if (parameters.connectionSpace == kXyzSpace) {
    icc::LutAToB lut;
    if (ReadLutAsAToB<icc::Lut16Counts, std::uint16_t>(profile, tag, counts, counts.inputEntries,
                                                      counts.outputEntries,
                                                      direction == Direction::kForward,
                                                      lut) != 0) {
      return -1;
    }
    return LoadSampledLut(lut);
  }
  parameters.lutCounts[0] = counts.inputChannels;
  parameters.lutCounts[1] = counts.inputEntries;
  parameters.lutCounts[2] = counts.outputChannels;
  parameters.lutCounts[3] = counts.outputEntries;
  parameters.lutCounts[4] = counts.gridPoints;
  if (AllocateLut() != 0) return -1;
  if (profile.GetLutMatrix(tag, lutMatrix) != 0) return -1;

  platform::MemoryBlock entriesBlock = platform::MemoryBlock::Allocate(
      std::size_t{2} * std::max(counts.inputEntries, counts.outputEntries));
  auto* const entries = static_cast<std::uint16_t*>(entriesBlock.Lock());
  if (entries == nullptr) {
    ShowNoMemory();
    return -1;
  }
  for (std::uint32_t c = 0; c < counts.inputChannels; ++c) {
    if (profile.GetLutInputTable(tag, counts, c, entries) != 0) return -1;
    ExpandLut16Table(std::span<const std::uint16_t>(entries, counts.inputEntries),
                     std::span<std::uint16_t, 256>(inputTables_ + kLutEntries * c, 256));
  }
  for (std::uint32_t c = 0; c < counts.outputChannels; ++c) {
    if (profile.GetLutOutputTable(tag, counts, c, entries) != 0) return -1;
    ExpandLut16Table(std::span<const std::uint16_t>(entries, counts.outputEntries),
                     std::span<std::uint16_t, 256>(outputTables_ + kLutEntries * c, 256));
  }

  if (profile.GetLutClut(tag, counts, clut_) != 0) return -1;
  const std::size_t clutValues = layout->clutValues;
  // An inverse CLUT holds device values, which need scaling alone; a forward one holds nodes of
  // three components that are encoded differently and so are converted together.
  if (direction == Direction::kInverse) {
    for (std::size_t i = 0; i < clutValues; ++i) clut_[i] /= 257;
    return 0;
  }
  for (std::size_t i = 0; i + 3 <= clutValues; i += 3) {
    const std::uint16_t node[3] = {clut_[i], clut_[i + 1], clut_[i + 2]};
    std::uint16_t lab[3];
    if (!ClutNodeToLabBytes(parameters.connectionSpace, node, lab)) return -1;
    std::memcpy(clut_ + i, lab, sizeof lab);
  }
  return 0;
}

int ProfileModel::LoadLut8(icc::IccProfile& profile, icc::Signature tag) {
  icc::Lut8Counts counts;
  if (profile.GetLutCounts(tag, counts) != 0) return -1;
  std::uint32_t tagSize = 0;
  profile.GetTagBlock(tag, &tagSize);
  const auto layout = icc::Lut8Layout(counts);
  if (counts.inputChannels != EvaluationInputs() || counts.outputChannels != EvaluationOutputs() ||
      counts.gridPoints < 2 || !layout || layout->end > tagSize) {
    return -1;
  }
  if (parameters.connectionSpace == kXyzSpace) {
    icc::LutAToB lut;
    if (ReadLutAsAToB<icc::Lut8Counts, std::uint8_t>(profile, tag, counts, kLutEntries,
                                                    kLutEntries, direction == Direction::kForward,
                                                    lut) != 0) {
      return -1;
    }
    return LoadSampledLut(lut);
  }
  parameters.lutCounts[0] = counts.inputChannels;
  parameters.lutCounts[1] = kLutEntries;
  parameters.lutCounts[2] = counts.outputChannels;
  parameters.lutCounts[3] = kLutEntries;
  parameters.lutCounts[4] = counts.gridPoints;
  if (AllocateLut() != 0) return -1;
  if (profile.GetLutMatrix(tag, lutMatrix) != 0) return -1;

  // The bytes are the values, whatever the direction and connection space.
  std::uint8_t bytes[kLutEntries];
  for (std::uint32_t c = 0; c < counts.inputChannels; ++c) {
    if (profile.GetLutInputTable(tag, counts, c, bytes) != 0) return -1;
    std::copy(bytes, bytes + kLutEntries, inputTables_ + kLutEntries * c);
  }
  for (std::uint32_t c = 0; c < counts.outputChannels; ++c) {
    if (profile.GetLutOutputTable(tag, counts, c, bytes) != 0) return -1;
    std::copy(bytes, bytes + kLutEntries, outputTables_ + kLutEntries * c);
  }
  // The CLUT bytes are read into the front of its own block and widened from the back, so
  // that no byte is overwritten before it is widened.
  auto* const clutBytes = reinterpret_cast<std::uint8_t*>(clut_);
  if (profile.GetLutClut(tag, counts, clutBytes) != 0) return -1;
  for (std::size_t i = layout->clutValues; i-- > 0;) clut_[i] = clutBytes[i];
  return 0;
}

// Replaces each value, in place, by the entry of its channel's table. lowerBlack takes 3 from the
// fourth channel and stops at 0, so 10 becomes 7 and 2 becomes 0; it needs four channels, as
// node[3] would otherwise belong to the next node.
void ProfileModel::PassThroughTables(std::uint16_t* values, int nodes, int channels,
                                     const std::uint16_t* tables, bool lowerBlack) {
  for (int n = 0; n < nodes; ++n) {
    std::uint16_t* const node = values + static_cast<std::size_t>(n) * channels;
    for (int c = 0; c < channels; ++c) node[c] = tables[kLutEntries * c + LimitIndex(node[c])];
    if (lowerBlack) node[3] = node[3] > 3 ? node[3] - 3 : 0;
  }
}

// Tetrahedral interpolation, extended to four inputs. From the lower corner of the node's grid
// cell the walk steps along one axis after another, largest fraction first, and adds the change of
// each step weighted by that axis's fraction. It reads 4 of the cell's 8 corners for three inputs
// and 5 of 16 for four.
void ProfileModel::InterpolateClut(const std::uint16_t* in, int nodes, int inputs,
                                   std::uint16_t* out, int outputs) const {
  const int g = static_cast<int>(parameters.lutCounts[4]);
  // The last input varies fastest. The CLUT fits its tag, so every stride fits 32 bits.
  std::uint32_t strides[4] = {};
  std::uint64_t stride = outputs;
  for (int a = inputs - 1; a >= 0; --a) {
    // With 17 points, three inputs and three outputs the strides are 867, 51 and 3 values.
    strides[a] = static_cast<std::uint32_t>(stride);
    stride *= g;
  }
  // The base node's offset along each axis; the base index never exceeds g - 2.
  const int perAxis = inputs == 4 ? g - 1 : g;
  std::vector<std::uint32_t> axisOffsets(static_cast<std::size_t>(perAxis) * inputs);
  for (int a = 0; a < inputs; ++a) {
    for (int i = 0; i < perAxis; ++i) axisOffsets[a * perAxis + i] = i * strides[a];
  }

  for (int n = 0; n < nodes; ++n) {
    const std::uint16_t* const node = in + static_cast<std::size_t>(n) * inputs;
    int fractions[4] = {};
    int order[4] = {0, 1, 2, 3};
    std::size_t base = 0;
    for (int a = 0; a < inputs; ++a) {
      // With g = 17 the value 200 gives p = 3200, which is cell 12 and fraction 128 of 256. The
      // largest value, 255, gives 4080, cell 15 and fraction 240, so the node one step further
      // still exists.
      const int p = LimitIndex(node[a]) * (g - 1);
      base += axisOffsets[a * perAxis + p / 256];
      fractions[a] = p % 256;
    }
    // Axes by decreasing fraction.
    for (int i = 1; i < inputs; ++i) {
      for (int j = i; j > 0 && fractions[order[j]] > fractions[order[j - 1]]; --j) {
        std::swap(order[j], order[j - 1]);
      }
    }
    int sums[4] = {};
    std::size_t at = base;
    for (int i = 0; i < inputs; ++i) {
      const int a = order[i];
      const std::size_t next = at + strides[a];
      // Fractions of 192, 64 and 0 weight the base node by 64, the next by 128 and the third by 64
      // parts of 256.
      for (int o = 0; o < outputs; ++o) sums[o] += (clut_[next + o] - clut_[at + o]) * fractions[a];
      at = next;
    }
    std::uint16_t* const result = out + static_cast<std::size_t>(n) * outputs;
    for (int o = 0; o < outputs; ++o) {
      result[o] =
          static_cast<std::uint16_t>(std::clamp(clut_[base + o] + (sums[o] + 128) / 256, 0, 65535));
    }
  }
}

// Turns device nodes into connection space values. source, with three or four values a node as
// FourInputs tells, is overwritten through the input tables; result holds three a node, first as
// Lab bytes and, except in kCmykToDevice, as XYZ words at the end.
void ProfileModel::ForwardLut(std::span<std::uint16_t> source, std::span<std::uint16_t> result,
                              GridShape shape, const EvaluationHooks& hooks) {
  const bool fourInputs = FourInputs();
  const int inputs = fourInputs ? 4 : 3;
  const int nodes = shape.Nodes();
  PassThroughTables(source.data(), nodes, inputs, inputTables_, false);
  InterpolateClut(source.data(), nodes, inputs, result.data(), 3);
  PassThroughTables(result.data(), nodes, 3, outputTables_, false);
  // The hook must run here, while result still holds Lab bytes; the loop below overwrites them.
  if (mode == TableMode::kCmykToDisplay && fourInputs && hooks.lab)
    hooks.lab(result.first(3 * static_cast<std::size_t>(nodes)));
  if (mode == TableMode::kCmykToDevice) return;
  // Lab bytes to XYZ words, without the linear segment near black.
  for (int n = 0; n < nodes; ++n) {
    std::uint16_t* const node = &result[3 * static_cast<std::size_t>(n)];
    const int l = node[0] * 100 / 255;
    const int a = node[1] - 128;
    const int b = node[2] - 128;
    const double y = std::pow((l + 16) / 116.0, 3);
    const float f = static_cast<float>(std::cbrt(y));
    const double x = std::pow(f + a / 500.0, 3) * 0.9642;
    const double z = std::pow(f - b / 200.0, 3) * 0.8249;
    // Dark, saturated colours can leave the range: l = 0 and b = 127 make f - b / 200 about -0.497
    // and z negative, which the clamp raises to 0 before the word is formed.
    node[0] = XyzWord(std::clamp(x, 0.0, 2.0));
    node[1] = XyzWord(std::clamp(y, 0.0, 2.0));
    node[2] = XyzWord(std::clamp(z, 0.0, 2.0));
  }
}

void ProfileModel::InverseLutPass(std::uint16_t* lab, int nodes, std::uint16_t* result,
                                  int outputs) const {
  if (parameters.lutCounts[0] == 3) {
    for (int n = 0; n < nodes; ++n) {
      std::uint16_t* const node = lab + static_cast<std::size_t>(n) * 3;
      // Each matrix row needs all three old values, while node[i] is replaced row by row; hence
      // the copy.
      const double v[3] = {static_cast<double>(node[0]), static_cast<double>(node[1]),
                           static_cast<double>(node[2])};
      for (int i = 0; i < 3; ++i) {
        const double sum =
            lutMatrix[3 * i] * v[0] + lutMatrix[3 * i + 1] * v[1] + lutMatrix[3 * i + 2] * v[2];
        // The value indexes a table next: it is kept to 0 ... 255.
        node[i] = static_cast<std::uint16_t>(TruncateLimited(sum, 0, 255));
      }
    }
  }
  PassThroughTables(lab, nodes, 3, inputTables_, false);
  InterpolateClut(lab, nodes, 3, result, outputs);
  PassThroughTables(result, nodes, outputs, outputTables_, outputs == 4);
}

// The main result is made from resultGrid and the second from sourceGrid. A grid that is evaluated
// is overwritten on the way, and the results leave through the hooks. Gives 1 on success and 0
// without memory, unlike the loaders' 0 and -1.
int ProfileModel::InverseLut(std::span<std::uint16_t> sourceGrid,
                             std::span<std::uint16_t> resultGrid, GridShape shape,
                             const EvaluationHooks& hooks) {
  const bool rgb = parameters.colourSpace == kRgbSpace;
  const int outputs = rgb ? 3 : 4;
  const int nodes = shape.Nodes();
  platform::MemoryBlock block = platform::MemoryBlock::Allocate(std::size_t{2} * outputs * nodes);
  auto* const values = static_cast<std::uint16_t*>(block.Lock());
  if (values == nullptr) {
    ShowNoMemory();
    return 0;
  }
  InverseLutPass(resultGrid.data(), nodes, values, outputs);
  EmitRows(values, shape, outputs, hooks.mainResult);
  if (!rgb && hooks.secondResult) {
    // The main rows have been handed on by now, so this pass can reuse the same buffer.
    InverseLutPass(sourceGrid.data(), nodes, values, outputs);
    EmitRows(values, shape, outputs, hooks.secondResult);
  }
  return 1;
}

}  // namespace colour_system
