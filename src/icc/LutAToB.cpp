// The 'mAB ' and 'mBA ' tags: reading their elements, each at its own offset, and the CLUT
// interpolation with a grid size per input.

#include <algorithm>

#include "icc/IccNumbers.h"
#include "icc/TagParsers.h"

namespace icc {
namespace {

// The channel counts an 'mAB ' or 'mBA ' may have.
constexpr std::uint32_t kMaxChannels = 15;

// Rounds up to a multiple of 4: 14 gives 16, and 16 stays 16.
std::uint32_t PadTo4(std::uint32_t n) {
  return (n + 3) & ~3u;
}

// One curve at `offset`: a 'curv' or a 'para'; `next` receives the offset after its padding.
int ParseLutCurve(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset,
                  LutCurve& curve, std::uint32_t& next) {
  // Testing the offset first keeps the subtraction from wrapping. 12 bytes reach the end of a
  // 'curv' header, so the count at byte 8 can be read.
  if (offset > size || size - offset < 12) return kMalformed;
  const std::uint8_t* const at = data + offset;
  const std::uint32_t available = size - offset;
  const Signature type = LoadU32(at);
  std::uint32_t used = 0;
  if (type == kParametricCurveType) {
    curve.parametric = true;
    // The parser reports through `used` how many bytes this function took, which is needed to find
    // the next curve. Its own error code is replaced by kMalformed.
    if (ParseParametricCurve(at, available, curve.function, &used) != kOk) return kMalformed;
  } else if (type == kCurveType) {
    const std::uint32_t count = LoadU32(at + 8);
    // Dividing the room avoids the wrap that 2 * count could have, and the same bound keeps `used`
    // below within the tag.
    if (count > (available - 12) / 2) return kMalformed;
    curve.entries.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) curve.entries[i] = LoadU16(at + 12 + 2 * i);
    used = 12 + 2 * count;
  } else {
    return kMalformed;
  }
  // The last curve may end the tag without padding, so the step is limited to what is left. A
  // curve with one entry uses 14 bytes and moves on by 16, or by 14 if the tag ends there.
  next = offset + std::min(PadTo4(used), available);
  return kOk;
}

// Curves of one element follow one another, and the tag gives the offset of the first only. The
// same variable is passed as start and as `next`; this works because ParseLutCurve takes the start
// by value.
int ParseCurves(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset,
                std::uint32_t count, std::vector<LutCurve>& curves) {
  curves.assign(count, LutCurve{});
  for (LutCurve& curve : curves) {
    if (const int result = ParseLutCurve(data, size, offset, curve, offset); result != kOk) {
      return result;
    }
  }
  return kOk;
}

int ParseClut(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset, LutAToB& lut) {
  if (offset > size || size - offset < 20) return kMalformed;
  const std::uint8_t* const at = data + offset;
  const std::uint32_t precision = at[16];
  if (precision != 1 && precision != 2) return kMalformed;
  // Values the CLUT holds, bounded by the bytes left in the tag at every step.
  const std::uint64_t limit = (size - offset - 20) / precision;
  // With 3 outputs and three inputs of 17 points the product goes 3, 51, 867, 14739. Testing it
  // after each factor keeps it small enough for 64 bits and bounds the resize below by the tag's
  // real contents.
  std::uint64_t values = lut.outputChannels;
  for (std::uint32_t i = 0; i < lut.inputChannels; ++i) {
    lut.gridPoints[i] = at[i];
    // Interpolation needs two nodes per input; ClutAt subtracts 2 from this number.
    if (at[i] < 2) return kMalformed;
    values *= at[i];
    if (values > limit) return kMalformed;
  }
  lut.precision = precision;
  lut.clut.resize(values);
  for (std::uint64_t i = 0; i < values; ++i) {
    // The factor 257 maps the 8-bit range exactly onto the 16-bit one: 255 becomes 65535 and 128
    // becomes 0x8080.
    lut.clut[i] =
        precision == 1 ? static_cast<std::uint16_t>(at[20 + i] * 257) : LoadU16(at + 20 + 2 * i);
  }
  return kOk;
}

}  // namespace

int ParseLutAToB(const std::uint8_t* data, std::uint32_t size, LutAToB& lut) {
  if (size < 4) return kWrongType;
  const Signature type = LoadU32(data);
  if (type != kLutAToBType && type != kLutBToAType) return kWrongType;
  if (size < 32) return kMalformed;
  // From here on the caller's record is overwritten, and a later failure leaves it partly filled.
  // With kWrongType it is still untouched.
  lut = LutAToB{};
  lut.type = type;
  lut.inputChannels = data[8];
  lut.outputChannels = data[9];
  // Offsets count from the start of the tag, and 0 marks an absent element. The B curves are the
  // one element that must be present.
  const std::uint32_t bOffset = LoadU32(data + 12);
  const std::uint32_t matrixOffset = LoadU32(data + 16);
  const std::uint32_t mOffset = LoadU32(data + 20);
  const std::uint32_t clutOffset = LoadU32(data + 24);
  const std::uint32_t aOffset = LoadU32(data + 28);
  const bool toConnection = type == kLutAToBType;
  // The channel limit also keeps indexes inside the 16-element arrays used for the grid and in
  // ClutAt.
  if (lut.inputChannels == 0 || lut.outputChannels == 0 || lut.inputChannels > kMaxChannels ||
      lut.outputChannels > kMaxChannels || bOffset == 0) {
    return kMalformed;
  }
  // The matrix and M curves work on three channels at the connection-space side. (A tag
  // without a CLUT whose channel counts differ is read, but cannot be evaluated.)
  const std::uint32_t deviceChannels = toConnection ? lut.inputChannels : lut.outputChannels;
  // B and M curves are counted by the connection-space side and A curves by the device side,
  // whichever of the two is the input.
  const std::uint32_t connectionChannels = toConnection ? lut.outputChannels : lut.inputChannels;
  if ((matrixOffset != 0 || mOffset != 0) && connectionChannels != 3) return kMalformed;
  // A curves and CLUT come together or not at all.
  if ((aOffset != 0) != (clutOffset != 0)) return kMalformed;

  if (const int r = ParseCurves(data, size, bOffset, connectionChannels, lut.bCurves); r != kOk) {
    return r;
  }
  if (matrixOffset != 0) {
    // 12 numbers of 4 bytes make 48: the 3 x 3 part and the three offsets.
    if (matrixOffset > size || size - matrixOffset < 48) return kMalformed;
    lut.hasMatrix = true;
    for (int i = 0; i < 12; ++i) {
      lut.matrix[i] = DecodeS15Fixed16(LoadU32(data + matrixOffset + 4 * i));
    }
  }
  if (mOffset != 0) {
    if (const int r = ParseCurves(data, size, mOffset, connectionChannels, lut.mCurves); r != kOk) {
      return r;
    }
  }
  if (clutOffset != 0) {
    // ParseClut takes its dimensions from the channel counts already stored in `lut`.
    if (const int r = ParseClut(data, size, clutOffset, lut); r != kOk) return r;
    if (const int r = ParseCurves(data, size, aOffset, deviceChannels, lut.aCurves); r != kOk) {
      return r;
    }
  }
  return kOk;
}

// Needs a CLUT, since without one the grid sizes are 0 and the subtractions below would wrap. `in`
// is read completely before `out` is written.
void LutAToB::ClutAt(const double* in, double* out) const {
  const std::uint32_t inputs = inputChannels;
  const std::uint32_t outputs = outputChannels;
  std::size_t strides[16] = {};
  std::size_t stride = outputs;
  // Strides are built from the last input back, as that one varies fastest. Grids of 3 and 4
  // points with 3 outputs give strides 12 and 3.
  for (std::uint32_t a = inputs; a-- > 0;) {
    strides[a] = stride;
    stride *= gridPoints[a];
  }
  std::size_t base = 0;
  double fractions[16] = {};
  for (std::uint32_t a = 0; a < inputs; ++a) {
    const double position = std::clamp(in[a], 0.0, 1.0) * (gridPoints[a] - 1);
    // The limit keeps an upper neighbour available at the top edge: with 5 points, 1.0 gives
    // position 4, cell 3 and fraction 1, while 0.6 gives position 2.4, cell 2 and fraction 0.4.
    const std::uint32_t cell = std::min(static_cast<std::uint32_t>(position), gridPoints[a] - 2);
    fractions[a] = position - cell;
    base += cell * strides[a];
  }
  std::fill(out, out + outputs, 0.0);
  // Every corner of the cell, weighted by the product of its fractions.
  for (std::uint32_t corner = 0; corner < (1u << inputs); ++corner) {
    // Bit a of `corner` picks the upper or lower node on input a, so three inputs visit 8 corners.
    // The weights of a cell add up to 1.
    double weight = 1.0;
    std::size_t at = base;
    for (std::uint32_t a = 0; a < inputs; ++a) {
      const bool upper = (corner >> a) & 1u;
      weight *= upper ? fractions[a] : 1.0 - fractions[a];
      if (upper) at += strides[a];
    }
    // Inputs that fall on a node make many weights zero, and those corners add nothing.
    if (weight == 0.0) continue;
    for (std::uint32_t o = 0; o < outputs; ++o) out[o] += weight * clut[at + o];
  }
  for (std::uint32_t o = 0; o < outputs; ++o) out[o] /= 65535.0;
}

}  // namespace icc
