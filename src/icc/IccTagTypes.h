#pragma once
// Type signatures and host-form records of the tag types the system reads and builds.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "icc/IccSignature.h"

namespace icc {

inline constexpr Signature kCurveType = MakeSignature("curv");
inline constexpr Signature kXyzType = MakeSignature("XYZ ");
inline constexpr Signature kTextType = MakeSignature("text");
inline constexpr Signature kDescriptionType = MakeSignature("desc");
inline constexpr Signature kLut8Type = MakeSignature("mft1");
inline constexpr Signature kLut16Type = MakeSignature("mft2");
inline constexpr Signature kParametricCurveType = MakeSignature("para");
inline constexpr Signature kMultiLocalizedType = MakeSignature("mluc");
inline constexpr Signature kS15Fixed16ArrayType = MakeSignature("sf32");
inline constexpr Signature kLutAToBType = MakeSignature("mAB ");
inline constexpr Signature kLutBToAType = MakeSignature("mBA ");
inline constexpr Signature kSignatureType = MakeSignature("sig ");
inline constexpr Signature kViewingConditionsType = MakeSignature("view");
inline constexpr Signature kMeasurementType = MakeSignature("meas");
inline constexpr Signature kChromaticityType = MakeSignature("chrm");

// The parts of a 'desc' tag; a part that does not lie inside the tag is 0.
struct DescriptionParts {
  std::uint32_t asciiCount = 0;
  std::uint32_t unicodeCode = 0;
  std::uint32_t unicodeCount = 0;
  std::uint16_t scriptCode = 0;
  std::uint8_t scriptCount = 0;
};

// Dimensions of an 'mft1' tag; its tables always have 256 entries.
struct Lut8Counts {
  std::uint32_t inputChannels = 0;
  std::uint32_t outputChannels = 0;
  std::uint32_t gridPoints = 0;
  bool operator==(const Lut8Counts&) const = default;
};

// Dimensions of an 'mft2' tag.
struct Lut16Counts {
  std::uint32_t inputChannels = 0;
  std::uint32_t outputChannels = 0;
  std::uint32_t gridPoints = 0;
  std::uint32_t inputEntries = 0;
  std::uint32_t outputEntries = 0;
  bool operator==(const Lut16Counts&) const = default;
};

// A 'para' curve: function type 0 ... 4 and its parameters g, a, b, c, d, e, f (those the
// function does not use are 0). Y = X^g (0); (aX + b)^g from X >= -b/a, else 0 (1); the same
// plus c, else c (2); (aX + b)^g from X >= d, else cX (3); (aX + b)^g + e from X >= d, else
// cX + f (4).
struct ParametricCurve {
  std::uint16_t function = 0;
  double parameters[7] = {};
  // Y at X (0 ... 1); not limited, and NaN where the function is undefined.
  double Evaluate(double x) const;
  // The number of parameters the function type stores, 0 for an unknown type.
  static int ParameterCount(std::uint16_t function);
};

// A curve inside an 'mAB ' or 'mBA ' tag: 'curv' entries, or a 'para' function.
struct LutCurve {
  bool parametric = false;
  ParametricCurve function;
  std::vector<std::uint16_t> entries;  // 0 entries identity, 1 a u8Fixed8 gamma
  // 0 ... 1 to 0 ... 1; sampled curves are linear between entries.
  double Evaluate(double x) const;
};

// One record of an 'mluc' tag, its text turned from UTF-16 into UTF-8.
struct LocalizedText {
  std::string language;  // two characters, "en"
  std::string country;   // two characters, "US"
  std::string text;
};

// An 'mAB ' (device to connection space: A curves, CLUT, M curves, matrix, B curves) or an
// 'mBA ' (connection space to device: B curves, matrix, M curves, CLUT, A curves) tag. An
// absent element has no curves, no matrix or no CLUT.
struct LutAToB {
  Signature type = 0;
  std::uint32_t inputChannels = 0;
  std::uint32_t outputChannels = 0;
  std::vector<LutCurve> aCurves, mCurves, bCurves;
  bool hasMatrix = false;
  double matrix[12] = {};             // 3 x 3 row by row, then the three offsets
  std::uint32_t gridPoints[16] = {};  // per input, the first input varying slowest
  std::uint32_t precision = 0;        // bytes per CLUT value, 1 or 2; 0 without a CLUT
  std::vector<std::uint16_t> clut;    // values on the 16-bit scale (8-bit values x 257)
  bool HasClut() const { return precision != 0; }
  // The CLUT's outputs at `in` (inputChannels values, 0 ... 1), multilinear between nodes,
  // on the 0 ... 1 scale.
  void ClutAt(const double* in, double* out) const;
};

struct ViewingConditions {
  double illuminant[3] = {};
  double surround[3] = {};
  std::uint32_t illuminantType = 0;
};

struct Measurement {
  std::uint32_t observer = 0;
  double backing[3] = {};
  std::uint32_t geometry = 0;
  double flare = 0.0;
  std::uint32_t illuminantType = 0;
};

struct Chromaticity {
  std::uint16_t colorant = 0;
  std::vector<std::pair<double, double>> channels;  // x, y of each channel
};

}  // namespace icc
