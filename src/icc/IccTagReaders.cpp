// The readers of the tag types: each finds its tag by signature, checks the type and that
// every count it follows stays inside the tag, and returns the contents in host form.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "icc/CurveTable.h"
#include "icc/IccLutLayout.h"
#include "icc/IccNumbers.h"
#include "icc/IccProfile.h"
#include "icc/TagParsers.h"

namespace icc {
namespace {

// A reader asks for its tag through LockTag, which uses LockAnyTag to find and lock the block and
// then compares the type signature. The TagView carries the data pointer, the usable size and the
// locked block, and the bounds checks are made against that size. Contents are then copied out in
// host byte order, so the caller keeps no pointer into the tag. The table readers lock the tag
// again on each call and compare its dimensions with the ones the caller passes. Failures come
// back as result codes.
constexpr std::uint32_t kTagHeaderSize = 8;  // type signature and 4 reserved bytes

}  // namespace

// The same index serves tagData_ and directory_, so the two must stay in step. The view is given
// the block only once the lock has succeeded. The type is not looked at here, and the view may be
// shorter than a type signature.
int IccProfile::LockAnyTag(Signature signature, TagView& view) {
  const int index = FindTag(signature);
  if (index < 0) return kNoSuchTag;
  platform::MemoryBlock& block = tagData_[index];
  const auto* data = static_cast<const std::uint8_t*>(block.Lock());
  if (data == nullptr) return kNoMemory;
  view.Hold(&block);
  // The directory size may claim more than a block handed in by a caller holds.
  view.data = data;
  // Readers compare their offsets with this minimum: a directory size of 100 over a block of 64
  // bytes gives 64.
  view.size =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(directory_[index].size, block.Size()));
  return kOk;
}

// `lockFailure` is the code the caller wants in place of kNoMemory; a missing tag stays
// kNoSuchTag. After kOk the view holds at least 4 bytes, so callers may load the type again
// without a check of their own.
int IccProfile::LockTag(Signature signature, Signature type, int lockFailure, TagView& view,
                        Signature alternative) {
  if (const int result = LockAnyTag(signature, view); result != kOk) {
    return result == kNoMemory ? lockFailure : result;
  }
  // A tag too short for a type reads as type 0. Zero is refused before the comparison, so it
  // cannot match an `alternative` of 0.
  const Signature found = view.size < 4 ? 0 : LoadU32(view.data);
  if (found == 0 || (found != type && found != alternative)) {
    // Clearing the pointer and size keeps the caller from reading contents of another type.
    view.data = nullptr;
    view.size = 0;
    return kWrongType;
  }
  return kOk;
}

// --- curv ---------------------------------------------------------------------------------

namespace {

// The entry count of a locked 'curv' tag, when its entries fit the tag.
int CurveCount(const std::uint8_t* data, std::uint32_t size, std::uint32_t& count) {
  // This test comes first because size - 12 would wrap below 12. The next check divides the room
  // instead of doubling n, since 2 * n can wrap in 32 bits. A tag of 24 bytes has room for (24 -
  // 12) / 2 = 6 entries.
  if (size < 12) return kMalformed;
  const std::uint32_t n = LoadU32(data + 8);
  if (n > (size - 12) / 2) return kMalformed;
  count = n;
  return kOk;
}

}  // namespace

// `count` is written on success only. A result of 0 means identity and 1 means that the entry is a
// gamma.
int IccProfile::GetCurveCount(Signature signature, std::uint32_t& count) {
  TagView tag;
  if (const int result = LockTag(signature, kCurveType, kNoSuchTag, tag); result != kOk) {
    return result;
  }
  return CurveCount(tag.data, tag.size, count);
}

// A buffer smaller than the curve gets the first `capacity` entries and still kOk; a larger one is
// left unchanged past the last entry. The number copied is not reported, so callers take it from
// GetCurveCount. A single entry is returned as the raw u8Fixed8 gamma.
int IccProfile::GetCurveEntries(Signature signature, std::uint16_t* buffer, std::size_t capacity) {
  TagView tag;
  std::uint32_t count = 0;
  if (const int result = LockTag(signature, kCurveType, kNoSuchTag, tag); result != kOk) {
    return result;
  }
  if (const int result = CurveCount(tag.data, tag.size, count); result != kOk) return result;
  const std::size_t n = std::min<std::size_t>(count, capacity);
  for (std::size_t i = 0; i < n; ++i) buffer[i] = LoadU16(tag.data + 12 + 2 * i);
  return kOk;
}

// Takes either curve type: 'para' is parsed and sampled, 'curv' is copied to host order and handed
// to the table function. Callers get 256 values without knowing which type the profile uses.
int IccProfile::CurveToTable(Signature signature, std::uint16_t (&table)[256]) {
  TagView tag;
  std::uint32_t count = 0;
  if (const int result = LockTag(signature, kCurveType, kNoSuchTag, tag, kParametricCurveType);
      result != kOk) {
    return result;
  }
  if (LoadU32(tag.data) == kParametricCurveType) {
    ParametricCurve curve;
    if (const int result = ParseParametricCurve(tag.data, tag.size, curve); result != kOk) {
      return result;
    }
    ParametricCurveToTable(curve, table);
    return kOk;
  }
  if (const int result = CurveCount(tag.data, tag.size, count); result != kOk) return result;
  std::vector<std::uint16_t> entries(count);
  for (std::uint32_t i = 0; i < count; ++i) entries[i] = LoadU16(tag.data + 12 + 2 * i);
  // The namespace has to be written out, as the plain name would find this member function
  // instead.
  icc::CurveToTable(entries.data(), count, table);
  return kOk;
}

// --- XYZ ----------------------------------------------------------------------------------

int IccProfile::GetXyz(Signature signature, float& x, float& y, float& z) {
  TagView tag;
  if (const int result = LockTag(signature, kXyzType, kNoSuchTag, tag); result != kOk) {
    return result;
  }
  // 8 header bytes and three 4-byte numbers make 20. A longer tag is accepted and its first triple
  // is used. x, y and z stay unchanged on failure.
  if (tag.size < 20) return kMalformed;
  x = static_cast<float>(DecodeS15Fixed16(LoadU32(tag.data + 8)));
  y = static_cast<float>(DecodeS15Fixed16(LoadU32(tag.data + 12)));
  z = static_cast<float>(DecodeS15Fixed16(LoadU32(tag.data + 16)));
  return kOk;
}

// --- text ---------------------------------------------------------------------------------

int IccProfile::GetTextLength(Signature signature, std::uint32_t& length) {
  // Set first so that a failed call also leaves a defined length.
  length = 0;
  TagView tag;
  if (const int result = LockTag(signature, kTextType, kNoSuchTag, tag); result != kOk) {
    return result;
  }
  // This is the room the tag gives the text, not the position of its first zero byte: a tag of 20
  // bytes reports 12 even if the text ends earlier. A tag of 4 to 8 bytes gives 0 instead of
  // wrapping.
  length = tag.size > kTagHeaderSize ? tag.size - kTagHeaderSize : 0;
  return kOk;
}

namespace {

// Copies the text at `from` (at most `available` bytes, ending at a zero byte) into a buffer of
// `capacity` characters, terminated.
void CopyText(const std::uint8_t* from, std::size_t available, char* buffer, std::size_t capacity) {
  // With no room even for the terminator, nothing is written. Otherwise the loop keeps one place
  // free: capacity 4 turns "Hello" into "Hel". The `available` test stands before the access, so
  // `from` may be null when `available` is 0.
  if (capacity == 0) return;
  std::size_t n = 0;
  while (n + 1 < capacity && n < available && from[n] != 0) {
    buffer[n] = static_cast<char>(from[n]);
    ++n;
  }
  buffer[n] = '\0';
}

}  // namespace

// A text longer than the buffer is cut and still returns kOk. A tag without bytes after the header
// gives an empty text.
int IccProfile::GetText(Signature signature, char* buffer, std::size_t capacity) {
  TagView tag;
  if (const int result = LockTag(signature, kTextType, kNoSuchTag, tag); result != kOk) {
    return result;
  }
  const std::size_t available = tag.size > kTagHeaderSize ? tag.size - kTagHeaderSize : 0;
  CopyText(tag.data + kTagHeaderSize, available, buffer, capacity);
  return kOk;
}

// --- desc ---------------------------------------------------------------------------------

namespace {

// Offsets of the parts of a 'desc' tag, each part taken only while it lies inside the tag.
struct DescriptionLayout {
  DescriptionParts parts;
  std::uint64_t asciiText = 12;
  // 0 means that the walk ended before this part. No part can start at 0, since the header is
  // there, and Inside takes it as absent.
  std::uint64_t unicodeText = 0;
  std::uint64_t scriptText = 0;
};

// The position of a part depends on the counts before it, so the tag is walked in order and the
// walk stops at the first field past the end. For size 40 and an ASCII count of 6, the Unicode
// code is at 18, its count at 22 and its text at 26; with a Unicode count of 0 the script code is
// also at 26, its count at 28 and its text at 29.
DescriptionLayout LayOutDescription(const std::uint8_t* data, std::uint64_t size) {
  DescriptionLayout layout;
  DescriptionParts& parts = layout.parts;
  if (size < 12) return layout;
  // Counts are kept as the tag states them, even when the text would run past the end; Inside cuts
  // them when the text is copied.
  parts.asciiCount = LoadU32(data + 8);
  // The offsets are 64-bit because a count near 2^32 would wrap a 32-bit sum and pass the checks
  // below.
  const std::uint64_t unicodeAt = 12 + std::uint64_t{parts.asciiCount};
  if (unicodeAt + 4 > size) return layout;
  parts.unicodeCode = LoadU32(data + unicodeAt);
  if (unicodeAt + 8 > size) return layout;
  parts.unicodeCount = LoadU32(data + unicodeAt + 4);
  layout.unicodeText = unicodeAt + 8;
  const std::uint64_t scriptAt = layout.unicodeText + 2 * std::uint64_t{parts.unicodeCount};
  if (scriptAt + 2 > size) return layout;
  parts.scriptCode = LoadU16(data + scriptAt);
  if (scriptAt + 3 > size) return layout;
  parts.scriptCount = data[scriptAt + 2];
  layout.scriptText = scriptAt + 3;
  return layout;
}

// Bytes of a part from `at` on that lie inside the tag, at most `count`.
std::size_t Inside(std::uint64_t at, std::uint64_t count, std::uint64_t size) {
  // The second test also keeps size - at from wrapping. From 12, a count of 100 in a tag of 40
  // bytes gives 28.
  if (at == 0 || at >= size) return 0;
  return static_cast<std::size_t>(std::min(count, size - at));
}

}  // namespace

// The length includes the terminator, so it can serve as the buffer size for GetDescription. For
// 'mluc' it counts UTF-8 bytes, not characters; for 'desc' it is the stored ASCII count.
int IccProfile::GetDescriptionLength(Signature signature, std::uint32_t& length) {
  length = 0;
  TagView tag;
  if (const int result =
          LockTag(signature, kDescriptionType, kBadArgument, tag, kMultiLocalizedType);
      result != kOk) {
    return result;
  }
  if (LoadU32(tag.data) == kMultiLocalizedType) {
    std::string text;
    if (const int result = ParseLocalizedDescription(tag.data, tag.size, text); result != kOk) {
      return result;
    }
    length = static_cast<std::uint32_t>(text.size() + 1);
    return kOk;
  }
  // A tag that ends before its count is treated as an empty description, not as an error.
  if (tag.size < 12) return kOk;
  const std::uint32_t count = LoadU32(tag.data + 8);
  // A count beyond the tag would have its callers read or allocate what is not there.
  if (count > tag.size - 12) return kMalformed;
  length = count;
  return kOk;
}

// `length` is the buffer's capacity with the terminator. A 'desc' text ends at its first zero
// byte, at length - 1 characters or at the end of the tag, whichever comes first.
int IccProfile::GetDescription(Signature signature, std::uint32_t length, char* buffer) {
  TagView tag;
  if (const int result =
          LockTag(signature, kDescriptionType, kBadArgument, tag, kMultiLocalizedType);
      result != kOk) {
    return result;
  }
  if (LoadU32(tag.data) == kMultiLocalizedType) {
    std::string text;
    if (const int result = ParseLocalizedDescription(tag.data, tag.size, text); result != kOk) {
      return result;
    }
    // Without this, length - 1 would wrap and the copy would have no limit.
    if (length == 0) return kOk;
    // A cut text ends before a character that would not fit whole.
    std::size_t n = std::min<std::size_t>(text.size(), length - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // "Aé" is 3 bytes in UTF-8. With length 3, n starts at 2, where the second byte of "é" lies,
    // and steps back to 1, so the buffer receives "A" and the terminator.
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return kOk;
  }
  CopyText(tag.data + 12, Inside(12, length, tag.size), buffer, length);
  return kOk;
}

// No alternative type is passed, so an 'mluc' tag gives kWrongType here, unlike in GetDescription.
int IccProfile::GetDescriptionParts(Signature signature, DescriptionParts& parts) {
  TagView tag;
  if (const int result = LockTag(signature, kDescriptionType, kBadArgument, tag); result != kOk) {
    return result;
  }
  parts = LayOutDescription(tag.data, tag.size).parts;
  return kOk;
}

// Capacities count the terminator, and a capacity of 0 skips that part, so its pointer is not
// used. Parts the tag lacks come out as empty texts, with kOk.
int IccProfile::GetDescriptionTexts(Signature signature, char* ascii, std::size_t asciiCapacity,
                                    std::uint16_t* unicode, std::size_t unicodeCapacity,
                                    char* script, std::size_t scriptCapacity) {
  TagView tag;
  if (const int result = LockTag(signature, kDescriptionType, kBadArgument, tag); result != kOk) {
    return result;
  }
  const DescriptionLayout layout = LayOutDescription(tag.data, tag.size);
  CopyText(tag.data + 12, Inside(12, layout.parts.asciiCount, tag.size), ascii, asciiCapacity);
  if (unicodeCapacity > 0) {
    // Inside works in bytes, hence the doubling and the halving. If 10 units are claimed but 13
    // bytes are left, 13 / 2 gives 6 whole units and the odd byte is dropped. The capacity test
    // above keeps unicodeCapacity - 1 from wrapping.
    const std::size_t units = std::min(
        Inside(layout.unicodeText, 2 * std::uint64_t{layout.parts.unicodeCount}, tag.size) / 2,
        unicodeCapacity - 1);
    for (std::size_t i = 0; i < units; ++i) {
      // These are UTF-16 code units in host order; they are not turned into UTF-8.
      unicode[i] = LoadU16(tag.data + layout.unicodeText + 2 * i);
    }
    unicode[units] = 0;
  }
  const std::size_t scriptBytes = Inside(layout.scriptText, layout.parts.scriptCount, tag.size);
  CopyText(scriptBytes > 0 ? tag.data + layout.scriptText : nullptr, scriptBytes, script,
           scriptCapacity);
  return kOk;
}

// --- mft1 and mft2 ------------------------------------------------------------------------

int IccProfile::LockLut8(Signature signature, TagView& view, Lut8Counts& counts) {
  if (const int result = LockTag(signature, kLut8Type, kNoSuchTag, view); result != kOk) {
    return result;
  }
  // The first 48 bytes hold the header, the three dimension bytes from 8 on and the matrix, so the
  // bytes read next are present.
  if (view.size < 48) return kMalformed;
  Lut8Counts read{view.data[8], view.data[9], view.data[10]};
  const std::optional<LutLayout> layout = Lut8Layout(read);
  // Checking the end of the whole layout once lets the table readers copy without further size
  // checks.
  if (!layout || layout->end > view.size) return kMalformed;
  // Assigned last, so a malformed tag leaves the caller's record as it was. The tag stays locked
  // in the caller's view.
  counts = read;
  return kOk;
}

// As LockLut8, but with 4 more bytes for the input and output table lengths at 48 and 50, hence
// 52.
int IccProfile::LockLut16(Signature signature, TagView& view, Lut16Counts& counts) {
  if (const int result = LockTag(signature, kLut16Type, kNoSuchTag, view); result != kOk) {
    return result;
  }
  if (view.size < 52) return kMalformed;
  Lut16Counts read{view.data[8], view.data[9], view.data[10], LoadU16(view.data + 48),
                   LoadU16(view.data + 50)};
  const std::optional<LutLayout> layout = Lut16Layout(read);
  if (!layout || layout->end > view.size) return kMalformed;
  counts = read;
  return kOk;
}

// The record type picks the tag type: with Lut8Counts an 'mft2' tag gives kWrongType, and the
// overload below does the same for 'mft1'.
int IccProfile::GetLutCounts(Signature signature, Lut8Counts& counts) {
  TagView tag;
  return LockLut8(signature, tag, counts);
}

int IccProfile::GetLutCounts(Signature signature, Lut16Counts& counts) {
  TagView tag;
  return LockLut16(signature, tag, counts);
}

int IccProfile::GetLutMatrix(Signature signature, float (&matrix)[9]) {
  // Both table types hold the matrix at the same place.
  const int index = FindTag(signature);
  // A missing tag falls to kLut8Type here, and LockTag then reports it as kNoSuchTag.
  const Signature type = index >= 0 && GetTagTypeAt(index) == kLut16Type ? kLut16Type : kLut8Type;
  TagView tag;
  if (const int result = LockTag(signature, type, kNoSuchTag, tag); result != kOk) return result;
  // Only the part up to the matrix has to be present; the tables are not checked, so a tag with
  // cut tables still gives its matrix.
  if (tag.size < 48) return kMalformed;
  for (int i = 0; i < 9; ++i) {
    matrix[i] = static_cast<float>(DecodeS15Fixed16(LoadU32(tag.data + 12 + 4 * i)));
  }
  return kOk;
}

namespace {

// The buffer's element type selects the overload: bytes are copied as they are, 16-bit values are
// turned into host order one by one.
void CopyValues(const std::uint8_t* from, std::uint64_t count, std::uint8_t* buffer) {
  if (count > 0) std::memcpy(buffer, from, count);
}

void CopyValues(const std::uint8_t* from, std::uint64_t count, std::uint16_t* buffer) {
  for (std::uint64_t i = 0; i < count; ++i) buffer[i] = LoadU16(from + 2 * i);
}

// Selects what CopyLutPart copies; `channel` counts for the input and output tables and is ignored
// for the CLUT.
enum class LutPart { kInput, kClut, kOutput };

// One channel's input or output table, or the whole CLUT, of a tag whose layout was checked.
template <typename Value>
int CopyLutPart(const LutLayout& layout, const std::uint8_t* data, LutPart part,
                std::uint32_t channel, std::uint32_t channels, Value* buffer) {
  switch (part) {
    case LutPart::kInput:
      if (channel >= channels) return kBadArgument;
      // sizeof(Value) equals the stored width, so it turns entries into bytes: channel 2 of a
      // 16-bit tag with 256 entries starts 2 * 256 * 2 = 1024 bytes into the tables.
      CopyValues(data + layout.inputTablesOffset + channel * layout.inputEntries * sizeof(Value),
                 layout.inputEntries, buffer);
      break;
    case LutPart::kClut:
      // The whole grid is copied at once, so the buffer must hold clutValues values.
      CopyValues(data + layout.clutOffset, layout.clutValues, buffer);
      break;
    case LutPart::kOutput:
      if (channel >= channels) return kBadArgument;
      CopyValues(data + layout.outputTablesOffset + channel * layout.outputEntries * sizeof(Value),
                 layout.outputEntries, buffer);
      break;
  }
  return kOk;
}

}  // namespace

// `counts` is what the caller sized its buffer by, normally from GetLutCounts. The buffer needs
// room for one channel's 256 bytes.
int IccProfile::GetLutInputTable(Signature signature, const Lut8Counts& counts,
                                 std::uint32_t channel, std::uint8_t* buffer) {
  TagView tag;
  Lut8Counts tagCounts;
  if (const int result = LockLut8(signature, tag, tagCounts); result != kOk) return result;
  // A tag with other dimensions may not fit the caller's buffer, so a mismatch ends the call
  // before anything is copied.
  if (!(counts == tagCounts)) return kBadArgument;
  // The layout can be dereferenced without a test because LockLut8 has already computed it from
  // these same counts.
  return CopyLutPart(*Lut8Layout(tagCounts), tag.data, LutPart::kInput, channel,
                     tagCounts.inputChannels, buffer);
}

// Here `buffer` needs counts.inputEntries values, as the table length of an 'mft2' tag varies.
int IccProfile::GetLutInputTable(Signature signature, const Lut16Counts& counts,
                                 std::uint32_t channel, std::uint16_t* buffer) {
  TagView tag;
  Lut16Counts tagCounts;
  if (const int result = LockLut16(signature, tag, tagCounts); result != kOk) return result;
  if (!(counts == tagCounts)) return kBadArgument;
  return CopyLutPart(*Lut16Layout(tagCounts), tag.data, LutPart::kInput, channel,
                     tagCounts.inputChannels, buffer);
}

int IccProfile::GetLutClut(Signature signature, const Lut8Counts& counts, std::uint8_t* buffer) {
  TagView tag;
  Lut8Counts tagCounts;
  if (const int result = LockLut8(signature, tag, tagCounts); result != kOk) return result;
  if (!(counts == tagCounts)) return kBadArgument;
  // The two zeros stand for channel and channel count, which the CLUT case does not look at.
  return CopyLutPart(*Lut8Layout(tagCounts), tag.data, LutPart::kClut, 0, 0, buffer);
}

int IccProfile::GetLutClut(Signature signature, const Lut16Counts& counts, std::uint16_t* buffer) {
  TagView tag;
  Lut16Counts tagCounts;
  if (const int result = LockLut16(signature, tag, tagCounts); result != kOk) return result;
  if (!(counts == tagCounts)) return kBadArgument;
  return CopyLutPart(*Lut16Layout(tagCounts), tag.data, LutPart::kClut, 0, 0, buffer);
}

int IccProfile::GetLutOutputTable(Signature signature, const Lut8Counts& counts,
                                  std::uint32_t channel, std::uint8_t* buffer) {
  TagView tag;
  Lut8Counts tagCounts;
  if (const int result = LockLut8(signature, tag, tagCounts); result != kOk) return result;
  if (!(counts == tagCounts)) return kBadArgument;
  return CopyLutPart(*Lut8Layout(tagCounts), tag.data, LutPart::kOutput, channel,
                     tagCounts.outputChannels, buffer);
}

// The channel is checked against the output channels here, and the buffer needs
// counts.outputEntries values.
int IccProfile::GetLutOutputTable(Signature signature, const Lut16Counts& counts,
                                  std::uint32_t channel, std::uint16_t* buffer) {
  TagView tag;
  Lut16Counts tagCounts;
  if (const int result = LockLut16(signature, tag, tagCounts); result != kOk) return result;
  if (!(counts == tagCounts)) return kBadArgument;
  return CopyLutPart(*Lut16Layout(tagCounts), tag.data, LutPart::kOutput, channel,
                     tagCounts.outputChannels, buffer);
}

}  // namespace icc
