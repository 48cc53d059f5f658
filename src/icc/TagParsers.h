#pragma once
// Parsers of the tag types that today's profiles carry besides the classic ones: each takes
// a whole tag (its type signature first) of `size` bytes, treats every count and offset in it
// as hostile, and returns kOk, kWrongType for another type or kMalformed for data that does
// not fit the tag.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "icc/IccResult.h"
#include "icc/IccSignature.h"
#include "icc/IccTagTypes.h"

namespace icc {

// `used`, when given, receives the bytes the curve occupies (before padding).
int ParseParametricCurve(const std::uint8_t* data, std::uint32_t size, ParametricCurve& curve,
                         std::uint32_t* used = nullptr);
// All records; kMalformed when they would decode to more than kMultiLocalizedTextBudget times
// the tag's size (plus 64 KiB), as records that share one text can.
inline constexpr std::uint32_t kMultiLocalizedTextBudget = 4;
int ParseMultiLocalized(const std::uint8_t* data, std::uint32_t size,
                        std::vector<LocalizedText>& records);
int ParseS15Fixed16Array(const std::uint8_t* data, std::uint32_t size, std::vector<double>& values);
int ParseSignatureTag(const std::uint8_t* data, std::uint32_t size, Signature& value);
int ParseViewingConditions(const std::uint8_t* data, std::uint32_t size,
                           ViewingConditions& conditions);
int ParseMeasurement(const std::uint8_t* data, std::uint32_t size, Measurement& measurement);
int ParseChromaticity(const std::uint8_t* data, std::uint32_t size, Chromaticity& chromaticity);
// 'mAB ' or 'mBA '.
int ParseLutAToB(const std::uint8_t* data, std::uint32_t size, LutAToB& lut);

// The record a description is taken from: the first English one, else the first; nullptr
// for no records.
const LocalizedText* DescriptionRecord(const std::vector<LocalizedText>& records);

// The description text of an 'mluc' tag: its DescriptionRecord, empty without records.
int ParseLocalizedDescription(const std::uint8_t* data, std::uint32_t size, std::string& text);

// UTF-16 code units (host order) up to the first zero unit as UTF-8; an unpaired surrogate
// becomes U+FFFD.
std::string Utf16ToUtf8(const std::uint16_t* units, std::size_t count);

}  // namespace icc
