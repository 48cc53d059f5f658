#include "lut/LutTag.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace lut {
namespace {

// Reads the tag through the readers of its type: Counts is Lut8Counts or Lut16Counts, Value
// the stored value's type.
template <typename Counts, typename Value>
bool Read(icc::IccProfile& profile, LutTag& tag, LutPart part) {
  Counts counts;
  if (profile.GetLutCounts(tag.signature, counts) != icc::kOk) return false;
  if (profile.GetLutMatrix(tag.signature, tag.matrix) != icc::kOk) return false;
  tag.inputChannels = counts.inputChannels;
  tag.outputChannels = counts.outputChannels;
  tag.gridPoints = counts.gridPoints;
  // Decided at compile time, so Lut8Counts needs no entry-count members.
  if constexpr (std::is_same_v<Counts, icc::Lut16Counts>) {
    tag.inputEntries = counts.inputEntries;
    tag.outputEntries = counts.outputEntries;
  } else {
    tag.inputEntries = tag.outputEntries = 256;
  }
  const auto readTables = [&](bool input, std::vector<std::vector<std::uint16_t>>& tables) {
    const std::uint32_t channels = input ? counts.inputChannels : counts.outputChannels;
    // One buffer of the stored type serves all channels; copying it into `tables` widens 8-bit
    // values without scaling, so 255 stays 255.
    std::vector<Value> buffer(input ? tag.inputEntries : tag.outputEntries);
    for (std::uint32_t c = 0; c < channels; ++c) {
      const int result = input ? profile.GetLutInputTable(tag.signature, counts, c, buffer.data())
                               : profile.GetLutOutputTable(tag.signature, counts, c, buffer.data());
      if (result != icc::kOk) return false;
      tables.emplace_back(buffer.begin(), buffer.end());
    }
    return true;
  };
  if (part == LutPart::kInputTables) return readTables(true, tag.inputTables);
  if (part == LutPart::kOutputTables) return readTables(false, tag.outputTables);
  if (part == LutPart::kClut) {
    // One value per output for each grid node: 3 inputs, 9 grid points and 4 outputs give 4 * 9 *
    // 9 * 9 = 2916 values.
    std::size_t values = counts.outputChannels;
    for (std::uint32_t i = 0; i < counts.inputChannels; ++i) values *= counts.gridPoints;
    std::vector<Value> buffer(values);
    if (profile.GetLutClut(tag.signature, counts, buffer.data()) != icc::kOk) return false;
    tag.clut.assign(buffer.begin(), buffer.end());
  }
  return true;
}

// A value on the 0 ... 1 scale as a 16-bit table value.
std::uint16_t Value16(double v) {
  return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}

void ApplyCurves(const std::vector<icc::LutCurve>& curves, double* values) {
  for (std::size_t c = 0; c < curves.size(); ++c) values[c] = curves[c].Evaluate(values[c]);
}

void ApplyMatrix(const icc::LutAToB& lut, double* v) {
  if (!lut.hasMatrix) return;
  double out[3];
  for (int r = 0; r < 3; ++r)
    out[r] = lut.matrix[3 * r] * v[0] + lut.matrix[3 * r + 1] * v[1] +
             lut.matrix[3 * r + 2] * v[2] + lut.matrix[9 + r];
  std::copy(out, out + 3, v);
}

// The grid the rest of the pipeline is sampled on: the CLUT's own when every axis has the same
// size, else its largest size; 17 without a CLUT. At most 33^4 nodes: a tag's small CLUT with
// one long axis must not make a huge one.
std::uint32_t SampledGrid(const icc::LutAToB& lut) {
  std::uint32_t g = 17;
  if (lut.HasClut()) g = *std::max_element(lut.gridPoints, lut.gridPoints + lut.inputChannels);
  const auto nodes = [&](std::uint32_t size) {
    std::uint64_t n = 1;
    for (std::uint32_t a = 0; a < lut.inputChannels; ++a) n *= size;
    return n;
  };
  constexpr std::uint64_t kMaxNodes = 33ull * 33 * 33 * 33;
  while (g > 2 && nodes(g) > kMaxNodes) --g;
  return std::max<std::uint32_t>(g, 2);
}

// An 'mAB ' or 'mBA ' tag as the editor's 16-bit tables: the device-side (mAB ') or
// connection-side ('mBA ') curves as the input tables, every later step sampled at the nodes of
// one CLUT, identity output tables and matrix. Values keep the tag's own encoding.
bool ReadAToB(icc::IccProfile& profile, LutTag& tag, LutPart part) {
  icc::LutAToB lut;
  if (profile.GetLutAToB(tag.signature, lut) != icc::kOk) return false;
  // The CLUT page shows up to four inputs and four outputs.
  if (lut.inputChannels < 1 || lut.inputChannels > 4 || lut.outputChannels > 4) return false;
  const bool toConnection = lut.type == icc::kLutAToBType;
  tag.inputChannels = lut.inputChannels;
  tag.outputChannels = lut.outputChannels;
  tag.gridPoints = SampledGrid(lut);
  tag.inputEntries = tag.outputEntries = 256;
  tag.matrix[0] = tag.matrix[4] = tag.matrix[8] = 1.0f;
  const std::vector<icc::LutCurve>& first = toConnection ? lut.aCurves : lut.bCurves;
  if (part == LutPart::kInputTables || part == LutPart::kOutputTables) {
    const bool input = part == LutPart::kInputTables;
    for (std::uint32_t c = 0; c < (input ? tag.inputChannels : tag.outputChannels); ++c) {
      std::vector<std::uint16_t> table(256);
      for (int k = 0; k < 256; ++k)
        table[static_cast<std::size_t>(k)] = input && c < first.size()
                                                 ? Value16(first[c].Evaluate(k / 255.0))
                                                 : static_cast<std::uint16_t>(257 * k);
      (input ? tag.inputTables : tag.outputTables).push_back(std::move(table));
    }
  }
  if (part != LutPart::kClut) return true;
  const std::uint32_t g = tag.gridPoints;
  std::size_t nodes = 1;
  for (std::uint32_t a = 0; a < tag.inputChannels; ++a) nodes *= g;
  tag.clut.resize(nodes * tag.outputChannels);
  for (std::size_t n = 0; n < nodes; ++n) {
    // The node's position, the first input varying slowest.
    double v[16] = {};
    std::size_t rest = n;
    for (std::uint32_t a = tag.inputChannels; a-- > 0;) {
      v[a] = static_cast<double>(rest % g) / (g - 1);
      rest /= g;
    }
    if (toConnection) {
      if (lut.HasClut()) {
        double in[16];
        std::copy(v, v + 16, in);
        lut.ClutAt(in, v);
      }
      ApplyCurves(lut.mCurves, v);
      ApplyMatrix(lut, v);
      ApplyCurves(lut.bCurves, v);
    } else {
      ApplyMatrix(lut, v);
      ApplyCurves(lut.mCurves, v);
      if (lut.HasClut()) {
        double in[16];
        std::copy(v, v + 16, in);
        lut.ClutAt(in, v);
      }
      ApplyCurves(lut.aCurves, v);
    }
    for (std::uint32_t k = 0; k < tag.outputChannels; ++k)
      tag.clut[n * tag.outputChannels + k] = Value16(v[k]);
  }
  return true;
}

}  // namespace

LutTag ReadLutTag(icc::IccProfile& profile, int index, LutPart part) {
  LutTag tag;
  tag.signature = profile.GetTagSignatureAt(index);
  const icc::Signature type = profile.GetTagTypeAt(index);
  try {
    bool read = false;
    if (type == icc::kLut8Type) {
      tag.eightBit = true;
      read = Read<icc::Lut8Counts, std::uint8_t>(profile, tag, part);
    } else if (type == icc::kLut16Type) {
      read = Read<icc::Lut16Counts, std::uint16_t>(profile, tag, part);
    } else if (type == icc::kLutAToBType || type == icc::kLutBToAType) {
      tag.sampled = true;
      read = ReadAToB(profile, tag, part);
    }
    if (read) {
      tag.typeText = icc::SignatureText(type);
      return tag;
    }
  } catch (const std::bad_alloc&) {
    // The pages then show an empty tag, as for one that cannot be read; the user learns why.
    platform::ShowMessage(resources::kMemoryError, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
  }
  return LutTag{};
}

}  // namespace lut
