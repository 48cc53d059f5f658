// The readers of today's tag types: each locks its tag and hands it to its parser.

#include "icc/IccProfile.h"
#include "icc/TagParsers.h"

namespace icc {

// Finds and locks a tag, passes its bytes and usable size to a parser, and returns the parser's
// result. The getters below differ in the parser and the record they supply; checking the type and
// the bounds is left to the parser, as LockAnyTag does neither. The view lives until the parser
// has returned, so the bytes stay locked while they are read. A failed lock is reported as
// kNoSuchTag.
template <typename Parsed>
int IccProfile::ParseTag(Signature signature,
                         int (*parser)(const std::uint8_t*, std::uint32_t, Parsed&),
                         Parsed& parsed) {
  TagView tag;
  if (const int result = LockAnyTag(signature, tag); result != kOk) {
    return result == kNoMemory ? kNoSuchTag : result;
  }
  return parser(tag.data, tag.size, parsed);
}

int IccProfile::GetParametricCurve(Signature signature, ParametricCurve& curve) {
  // ParseParametricCurve has a further parameter, so its address does not fit ParseTag's
  // three-parameter pointer; the lambda narrows it.
  const auto parser = [](const std::uint8_t* data, std::uint32_t size, ParametricCurve& parsed) {
    return ParseParametricCurve(data, size, parsed);
  };
  // The record type is named because a lambda cannot be used to deduce a function pointer's
  // parameter.
  return ParseTag<ParametricCurve>(signature, parser, curve);
}

int IccProfile::GetMultiLocalized(Signature signature, std::vector<LocalizedText>& records) {
  return ParseTag(signature, ParseMultiLocalized, records);
}

int IccProfile::GetS15Fixed16Array(Signature signature, std::vector<double>& values) {
  return ParseTag(signature, ParseS15Fixed16Array, values);
}

int IccProfile::GetSignatureValue(Signature signature, Signature& value) {
  return ParseTag(signature, ParseSignatureTag, value);
}

int IccProfile::GetViewingConditions(Signature signature, ViewingConditions& conditions) {
  return ParseTag(signature, ParseViewingConditions, conditions);
}

int IccProfile::GetMeasurement(Signature signature, Measurement& measurement) {
  return ParseTag(signature, ParseMeasurement, measurement);
}

int IccProfile::GetChromaticity(Signature signature, Chromaticity& chromaticity) {
  return ParseTag(signature, ParseChromaticity, chromaticity);
}

int IccProfile::GetLutAToB(Signature signature, LutAToB& lut) {
  return ParseTag(signature, ParseLutAToB, lut);
}

}  // namespace icc
