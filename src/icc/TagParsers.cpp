/*
 * Decodes single ICC profile tags into host-form records and evaluates the curves found in them. A
 * parser first passes its tag through CheckType, which settles the type and the smallest usable
 * size, then checks the counts and offsets the tag itself supplies, and only then reads the
 * contents. Output is left alone until those checks have passed. Multi-localized text has two
 * routes, one decoding all records and one just the description; both rely on the same layout
 * check, and the record decoder must not run before it.
 */
#include "icc/TagParsers.h"

#include <algorithm>
#include <cmath>

#include "icc/IccNumbers.h"

namespace icc {
namespace {

// Four signature bytes and four more that are not looked at here; a tag's contents start at offset
// 8.
constexpr std::uint32_t kTagHeaderSize = 8;

// The type check every parser starts with.
int CheckType(const std::uint8_t* data, std::uint32_t size, Signature type, std::uint32_t minimum) {
  // A tag too short to hold a signature counts as another type, not as a damaged one. After kOk
  // the caller may read any offset below `minimum` without a further check.
  if (size < 4 || LoadU32(data) != type) return kWrongType;
  return size < minimum ? kMalformed : kOk;
}

double S15(const std::uint8_t* bytes) {
  return DecodeS15Fixed16(LoadU32(bytes));
}

void ReadXyz(const std::uint8_t* bytes, double (&xyz)[3]) {
  for (int i = 0; i < 3; ++i) xyz[i] = S15(bytes + 4 * i);
}

// Expects a code point up to 0x10FFFF that is no surrogate, which Utf16ToUtf8 ensures. The lead
// byte takes the top bits and each following byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& text, std::uint32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// X >= -b/a, without dividing: a = 0 reaches the root only when -b/a is minus infinity.
bool AtOrAboveRoot(double x, double a, double b) {
  // Multiplying X >= -b/a by a negative a turns the comparison round, hence the two directions.
  // With a = 2, b = -1 the root is 0.5, and x = 0.5 itself counts as reached.
  if (a > 0.0) return a * x + b >= 0.0;
  if (a < 0.0) return a * x + b <= 0.0;
  return b > 0.0;
}

// A two-character language or country code; zero bytes (no country) are left out.
std::string CodeText(const std::uint8_t* bytes) {
  std::string code;
  for (int i = 0; i < 2; ++i) {
    if (bytes[i] != 0) code += static_cast<char>(bytes[i]);
  }
  return code;
}

}  // namespace

// The count includes g. ParseParametricCurve takes the 0 of an unknown type as its sign to reject
// the tag.
int ParametricCurve::ParameterCount(std::uint16_t function) {
  static const int kCounts[] = {1, 3, 4, 5, 7};
  return function < 5 ? kCounts[function] : 0;
}

double ParametricCurve::Evaluate(double x) const {
  const double g = parameters[0], a = parameters[1], b = parameters[2], c = parameters[3],
               d = parameters[4], e = parameters[5], f = parameters[6];
  switch (function) {
    case 0:
      return std::pow(x, g);
    case 1:
      return AtOrAboveRoot(x, a, b) ? std::pow(a * x + b, g) : 0.0;
    case 2:
      return AtOrAboveRoot(x, a, b) ? std::pow(a * x + b, g) + c : c;
    // From here on c is the slope of the linear part, not the offset it is in function 2. With c =
    // 1/12.92 and d = 0.04045, x = 0.02 lies below d and gives about 0.00155.
    case 3:
      return x >= d ? std::pow(a * x + b, g) : c * x;
    case 4:
      return x >= d ? std::pow(a * x + b, g) + e : c * x + f;
    default:
      return 0.0;
  }
}

double LutCurve::Evaluate(double x) const {
  x = std::clamp(x, 0.0, 1.0);
  double y = x;
  if (parametric) {
    y = function.Evaluate(x);
  } else if (entries.size() == 1) {
    // A lone entry is a gamma, not a sample: 0x0200 means 2.0, so x = 0.5 gives 0.25.
    y = std::pow(x, DecodeU8Fixed8(entries[0]));
  } else if (entries.size() > 1) {
    const double position = x * static_cast<double>(entries.size() - 1);
    // The cap matters at x = 1, where position is the last index and low + 1 would lie past the
    // end. With entries 0, 16384, 65535, x = 1 gives low 1 and fraction 1, the last entry; x =
    // 0.75 gives position 1.5 and y of about 0.625.
    const std::size_t low = std::min(static_cast<std::size_t>(position), entries.size() - 2);
    const double fraction = position - static_cast<double>(low);
    y = (entries[low] + (entries[low + 1] - entries[low]) * fraction) / 65535.0;
  }
  // NaN (a parameter set undefined at x) counts as 0.
  return y > 0.0 ? std::min(y, 1.0) : 0.0;
}

int ParseParametricCurve(const std::uint8_t* data, std::uint32_t size, ParametricCurve& curve,
                         std::uint32_t* used) {
  if (const int result = CheckType(data, size, kParametricCurveType, 12); result != kOk) {
    return result;
  }
  const std::uint16_t function = LoadU16(data + 8);
  const int count = ParametricCurve::ParameterCount(function);
  if (count == 0) return kMalformed;
  // Function 3 stores five parameters and so needs 12 + 20 = 32 bytes. The tag may be longer;
  // `used` reports this figure, not `size`, so that a caller can find where the curve ends.
  const std::uint32_t needed = 12 + 4 * static_cast<std::uint32_t>(count);
  if (size < needed) return kMalformed;
  // Clears what an earlier curve left behind, since parameters the function does not store must
  // read as 0.
  curve = ParametricCurve{};
  curve.function = function;
  for (int i = 0; i < count; ++i) curve.parameters[i] = S15(data + 12 + 4 * i);
  if (used != nullptr) *used = needed;
  return kOk;
}

std::string Utf16ToUtf8(const std::uint16_t* units, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && units[i] != 0; ++i) {
    std::uint32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      // Only this one unit is replaced; the next is decoded on its own.
      c = 0xFFFD;
    }
    AppendUtf8(text, c);
  }
  return text;
}

namespace {

// The checked layout of an 'mluc' tag: its record count and size.
int CheckRecords(const std::uint8_t* data, std::uint32_t size, std::uint32_t& count,
                 std::uint32_t& recordSize) {
  if (const int result = CheckType(data, size, kMultiLocalizedType, 16); result != kOk) {
    return result;
  }
  count = LoadU32(data + 8);
  recordSize = LoadU32(data + 12);
  // The first test keeps the division from dividing by zero and makes sure each record holds its
  // codes, length and offset. Dividing instead of multiplying count by recordSize avoids overflow:
  // 40 bytes with 12-byte records leave room for (40 - 16) / 12 = 2. Larger records are accepted
  // and their extra bytes skipped.
  if (recordSize < 12 || count > (size - 16) / recordSize) return kMalformed;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* const record = data + 16 + std::size_t{i} * recordSize;
    const std::uint32_t length = LoadU32(record + 4);
    const std::uint32_t offset = LoadU32(record + 8);
    // Offsets count from the start of the tag. Testing offset first keeps size - offset from
    // wrapping below zero.
    if (offset > size || length > size - offset) return kMalformed;
  }
  return kOk;
}

// Reads at the record's offset without checking it, so CheckRecords must have accepted the tag.
LocalizedText DecodeRecord(const std::uint8_t* data, const std::uint8_t* record) {
  const std::uint32_t length = LoadU32(record + 4);
  const std::uint32_t offset = LoadU32(record + 8);
  // The length is in bytes; an odd last byte is dropped, so 7 bytes give 3 units.
  std::vector<std::uint16_t> units(length / 2);
  for (std::size_t u = 0; u < units.size(); ++u) units[u] = LoadU16(data + offset + 2 * u);
  LocalizedText text;
  text.language = CodeText(record);
  text.country = CodeText(record + 2);
  text.text = Utf16ToUtf8(units.data(), units.size());
  return text;
}

}  // namespace

int ParseMultiLocalized(const std::uint8_t* data, std::uint32_t size,
                        std::vector<LocalizedText>& records) {
  std::uint32_t count = 0, recordSize = 0;
  if (const int result = CheckRecords(data, size, count, recordSize); result != kOk) {
    return result;
  }
  // Records may share their text, so a small tag could describe far more text than it holds:
  // all records together may decode to a few times the tag's own bytes.
  const std::uint64_t budget = kMultiLocalizedTextBudget * std::uint64_t{size} + 65536;
  std::uint64_t decoded = 0;
  records.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* const record = data + 16 + std::size_t{i} * recordSize;
    // Added before decoding, so the record that breaks the budget is never expanded. A 1000-byte
    // tag may reach 4 * 1000 + 65536 = 69536 bytes of UTF-16 in total.
    decoded += LoadU32(record + 4);
    if (decoded > budget) {
      records.clear();
      return kMalformed;
    }
    records.push_back(DecodeRecord(data, record));
  }
  return kOk;
}

// Country plays no part, so of two English records the earlier wins. The pointer refers into
// `records` and lasts only as long as that vector stays unchanged.
const LocalizedText* DescriptionRecord(const std::vector<LocalizedText>& records) {
  for (const LocalizedText& record : records) {
    if (record.language == "en") return &record;
  }
  return records.empty() ? nullptr : &records.front();
}

// Needs no text budget, because it decodes one record and CheckRecords keeps that record's length
// within the tag.
int ParseLocalizedDescription(const std::uint8_t* data, std::uint32_t size, std::string& text) {
  std::uint32_t count = 0, recordSize = 0;
  if (const int result = CheckRecords(data, size, count, recordSize); result != kOk) {
    return result;
  }
  // Only the record used is decoded: the first English one, else the first.
  text.clear();
  if (count == 0) return kOk;
  std::uint32_t chosen = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* const record = data + 16 + std::size_t{i} * recordSize;
    // Compares the raw code bytes, which must lead to the same choice as DescriptionRecord makes
    // on decoded records.
    if (record[0] == 'e' && record[1] == 'n') {
      chosen = i;
      break;
    }
  }
  text = DecodeRecord(data, data + 16 + std::size_t{chosen} * recordSize).text;
  return kOk;
}

int ParseS15Fixed16Array(const std::uint8_t* data, std::uint32_t size,
                         std::vector<double>& values) {
  if (const int result = CheckType(data, size, kS15Fixed16ArrayType, kTagHeaderSize);
      result != kOk) {
    return result;
  }
  // One to three bytes left over at the end are ignored. A 44-byte tag gives (44 - 8) / 4 = 9
  // values.
  values.resize((size - kTagHeaderSize) / 4);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = S15(data + 8 + 4 * i);
  return kOk;
}

int ParseSignatureTag(const std::uint8_t* data, std::uint32_t size, Signature& value) {
  if (const int result = CheckType(data, size, kSignatureType, 12); result != kOk) return result;
  value = LoadU32(data + 8);
  return kOk;
}

int ParseViewingConditions(const std::uint8_t* data, std::uint32_t size,
                           ViewingConditions& conditions) {
  // The 36 bytes end exactly after the last field read: 8 + 12 + 12 + 4.
  if (const int result = CheckType(data, size, kViewingConditionsType, 36); result != kOk) {
    return result;
  }
  ReadXyz(data + 8, conditions.illuminant);
  ReadXyz(data + 20, conditions.surround);
  conditions.illuminantType = LoadU32(data + 32);
  return kOk;
}

int ParseMeasurement(const std::uint8_t* data, std::uint32_t size, Measurement& measurement) {
  if (const int result = CheckType(data, size, kMeasurementType, 36); result != kOk) {
    return result;
  }
  measurement.observer = LoadU32(data + 8);
  ReadXyz(data + 12, measurement.backing);
  measurement.geometry = LoadU32(data + 24);
  // Unsigned, unlike the backing values: 0x00010000 is 1.0 and no bit is a sign.
  measurement.flare = DecodeU16Fixed16(LoadU32(data + 28));
  measurement.illuminantType = LoadU32(data + 32);
  return kOk;
}

int ParseChromaticity(const std::uint8_t* data, std::uint32_t size, Chromaticity& chromaticity) {
  if (const int result = CheckType(data, size, kChromaticityType, 12); result != kOk) {
    return result;
  }
  const std::uint16_t channels = LoadU16(data + 8);
  // Each channel takes two 4-byte numbers, so three channels need 12 + 24 = 36 bytes. The minimum
  // of 12 checked above keeps the subtraction from wrapping.
  if (channels > (size - 12) / 8) return kMalformed;
  chromaticity.colorant = LoadU16(data + 10);
  chromaticity.channels.clear();
  for (std::uint16_t c = 0; c < channels; ++c) {
    const std::uint8_t* const at = data + 12 + 8 * std::size_t{c};
    chromaticity.channels.emplace_back(DecodeU16Fixed16(LoadU32(at)),
                                       DecodeU16Fixed16(LoadU32(at + 4)));
  }
  return kOk;
}

}  // namespace icc
