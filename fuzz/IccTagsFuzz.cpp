// Feeds any bytes, as one whole tag, to every parser of today's tag types, then uses what a
// parser accepted as the profile model would: curves evaluated across their range, the text
// of a description, the CLUT of a table interpolated at its corners and between them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "icc/TagParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  const auto n = static_cast<std::uint32_t>(size);

  icc::ParametricCurve curve;
  if (icc::ParseParametricCurve(data, n, curve) == icc::kOk) {
    for (int i = 0; i <= 16; ++i) curve.Evaluate(i / 16.0);
  }
  std::vector<icc::LocalizedText> records;
  if (icc::ParseMultiLocalized(data, n, records) == icc::kOk) icc::DescriptionRecord(records);
  std::string description;
  icc::ParseLocalizedDescription(data, n, description);
  std::vector<double> values;
  icc::ParseS15Fixed16Array(data, n, values);
  icc::Signature signature;
  icc::ParseSignatureTag(data, n, signature);
  icc::ViewingConditions view;
  icc::ParseViewingConditions(data, n, view);
  icc::Measurement measurement;
  icc::ParseMeasurement(data, n, measurement);
  icc::Chromaticity chromaticity;
  icc::ParseChromaticity(data, n, chromaticity);

  icc::LutAToB lut;
  if (icc::ParseLutAToB(data, n, lut) != icc::kOk) return 0;
  for (const auto* curves : {&lut.aCurves, &lut.mCurves, &lut.bCurves}) {
    for (const icc::LutCurve& c : *curves) {
      for (int i = 0; i <= 16; ++i) c.Evaluate(i / 16.0);
    }
  }
  // The model interpolates CLUTs of up to four inputs.
  if (lut.HasClut() && lut.inputChannels <= 4) {
    std::vector<double> out(lut.outputChannels);
    for (const double at : {0.0, 0.37, 1.0}) {
      const double in[4] = {at, 1.0 - at, at, at};
      lut.ClutAt(in, out.data());
    }
  }
  return 0;
}
