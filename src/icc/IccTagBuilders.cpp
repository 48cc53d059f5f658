// The builders of the tag types: each lays out a new zero-filled block in the file's
// big-endian form and puts it in place of a tag of the same signature.

#include <algorithm>
#include <cstring>
#include <utility>

#include "icc/IccLutLayout.h"
#include "icc/IccNumbers.h"
#include "icc/IccProfile.h"

namespace icc {
namespace {

// Each builder here checks its arguments, works out the tag's byte size in 64 bits, and has NewTag
// allocate and lock a block of that size. It then stores the type signature at byte 0 and the
// contents from byte 8 on; bytes it does not write stay zero. The finished block goes to
// ReplaceTag, which removes a tag of that signature before appending, or, for the five-point
// curve, to InsertTag at a given index. Because the block is filled first, a bad argument or a
// failed allocation returns before the old tag is touched.
constexpr std::uint64_t kMaxTagSize = 0xFFFFFFFCu;

// A zero-filled block for a tag of `size` bytes (rounded up to 4), locked.
struct NewTag {
  // The sum is formed in 64 bits so that adding 3 cannot wrap. `size` keeps the unrounded length
  // for the directory while the block is padded: 37 bytes give size 37 and a block of 40. The
  // narrowing to 32 bits relies on the caller having checked the range.
  explicit NewTag(std::uint64_t tagSize)
      : size(static_cast<std::uint32_t>(tagSize)),
        block(platform::MemoryBlock::Allocate((tagSize + 3) & ~std::uint64_t{3})) {
    // A failed allocation and a failed lock both leave data null, so the builders have a single
    // test for kNoMemory.
    data = block ? static_cast<std::uint8_t*>(block.Lock()) : nullptr;
  }
  ~NewTag() {
    if (data != nullptr) block.Unlock();
  }
  // A copy would release the same lock a second time, so copying is ruled out.
  NewTag(const NewTag&) = delete;
  NewTag& operator=(const NewTag&) = delete;

  std::uint32_t size;
  platform::MemoryBlock block;
  std::uint8_t* data;
};

// Copies at most length - 1 characters of a text (it may end earlier); the zero-filled block
// supplies the terminator.
void PutText(std::uint8_t* to, std::uint32_t length, const char* text) {
  // Length 0 must leave here, as length - 1 would wrap to the largest value. With length 5, "abc"
  // copies 3 bytes and "abcdef" copies 4, the fifth byte staying zero.
  if (text == nullptr || length == 0) return;
  std::memcpy(to, text, strnlen(text, length - 1));
}

}  // namespace

// RemoveTag runs only when the signature is present, and its failure becomes kTagPresent with the
// block still unmoved in the caller's hands. The std::move here is what passes the block on to
// AppendTag.
int IccProfile::ReplaceTag(Signature signature, platform::MemoryBlock&& block, std::uint32_t size) {
  if (HasTag(signature) != 0 && RemoveTag(signature) != kOk) return kTagPresent;
  return AppendTag(signature, size, std::move(block));
}

// `length` counts the terminator and is stored as the ASCII count at byte 8, with the text from
// byte 12. A null text or a length of 0 still makes a tag, with an empty text.
int IccProfile::SetDescription(std::uint32_t length, const char* text) {
  const std::uint64_t size = std::uint64_t{length} + 31;
  if (size > kMaxTagSize) return kBadArgument;
  NewTag tag(size);
  if (tag.data == nullptr) return kNoMemory;
  StoreU32(tag.data, kDescriptionType);
  StoreU32(tag.data + 8, length);
  PutText(tag.data + 12, length, text);
  return ReplaceTag(MakeSignature("desc"), std::move(tag.block), tag.size);
}

// The 20 bytes are 8 for type and reserved bytes and 3 x 4 for the numbers. In s15Fixed16 a value
// of 1.0 is 0x00010000 and 0.5 is 0x00008000.
int IccProfile::AddXyz(Signature signature, float x, float y, float z) {
  NewTag tag(20);
  if (tag.data == nullptr) return kNoMemory;
  StoreU32(tag.data, kXyzType);
  StoreU32(tag.data + 8, EncodeS15Fixed16(x));
  StoreU32(tag.data + 12, EncodeS15Fixed16(y));
  StoreU32(tag.data + 16, EncodeS15Fixed16(z));
  return ReplaceTag(signature, std::move(tag.block), tag.size);
}

// The count decides what the curve means: 0 is the identity and stores no values, 1 stores `gamma`
// and ignores `entries`, and from 2 on `entries` is stored and `gamma` ignored. That is why
// `entries` may be null up to a count of 1.
int IccProfile::AddCurve(Signature signature, int count, float gamma,
                         const std::uint16_t* entries) {
  if (count < 0 || (count > 1 && entries == nullptr)) return kBadArgument;
  const std::uint64_t size = 14 + 2 * std::uint64_t(count);
  if (size > kMaxTagSize) return kBadArgument;
  NewTag tag(size);
  if (tag.data == nullptr) return kNoMemory;
  StoreU32(tag.data, kCurveType);
  StoreU32(tag.data + 8, static_cast<std::uint32_t>(count));
  if (count == 1) {
    std::uint16_t raw = 0;
    // A single entry is a u8Fixed8 exponent, not a sample: 1.5 becomes 0x0180.
    EncodeU8Fixed8(gamma, raw);
    StoreU16(tag.data + 12, raw);
  } else {
    for (int i = 0; i < count; ++i) StoreU16(tag.data + 12 + 2 * i, entries[i]);
  }
  return ReplaceTag(signature, std::move(tag.block), tag.size);
}

// This type stores no character count, so a reader has to take the text's extent from the tag
// size.
int IccProfile::AddText(Signature signature, std::uint32_t length, const char* text) {
  const std::uint64_t size = std::uint64_t{length} + 11;
  if (size > kMaxTagSize) return kBadArgument;
  NewTag tag(size);
  if (tag.data == nullptr) return kNoMemory;
  StoreU32(tag.data, kTextType);
  PutText(tag.data + 8, length, text);
  return ReplaceTag(signature, std::move(tag.block), tag.size);
}

namespace {

// `count` is in values, not bytes, so 16-bit data takes 2 * count bytes at `to`. The test before
// memcpy matters because AddTable lets a null pointer through for a table without values, and
// memcpy does not allow null even for 0 bytes.
void PutValues(std::uint8_t* to, const void* from, std::uint64_t count, bool eightBit) {
  if (eightBit) {
    if (count > 0) std::memcpy(to, from, count);
    return;
  }
  const auto* values = static_cast<const std::uint16_t*>(from);
  for (std::uint64_t i = 0; i < count; ++i) StoreU16(to + 2 * i, values[i]);
}

}  // namespace

int IccProfile::AddTable(Signature signature, bool eightBit, const float (&matrix)[9],
                         std::uint32_t inputChannels, std::uint32_t inputEntries,
                         std::uint32_t outputChannels, std::uint32_t outputEntries,
                         std::uint32_t gridPoints, const void* inputTables,
                         const void* outputTables, const void* clut) {
  // An 'mft1' tag has no field for table lengths; they are fixed at 256, so other lengths could
  // not be recorded.
  if (eightBit && (inputEntries != 256 || outputEntries != 256)) return kBadArgument;
  const std::optional<LutLayout> layout =
      eightBit
          ? Lut8Layout({inputChannels, outputChannels, gridPoints})
          : Lut16Layout({inputChannels, outputChannels, gridPoints, inputEntries, outputEntries});
  if (!layout) return kBadArgument;
  const std::uint64_t inputValues = layout->inputEntries * inputChannels;
  const std::uint64_t outputValues = layout->outputEntries * outputChannels;
  // A null table is accepted when the layout gives it no values.
  if ((inputValues > 0 && inputTables == nullptr) ||
      (outputValues > 0 && outputTables == nullptr) ||
      (layout->clutValues > 0 && clut == nullptr)) {
    return kBadArgument;
  }
  NewTag tag(layout->end);
  if (tag.data == nullptr) return kNoMemory;
  StoreU32(tag.data, eightBit ? kLut8Type : kLut16Type);
  tag.data[8] = static_cast<std::uint8_t>(inputChannels);
  tag.data[9] = static_cast<std::uint8_t>(outputChannels);
  tag.data[10] = static_cast<std::uint8_t>(gridPoints);
  // The nine numbers fill bytes 12 to 47. Both table types share this part.
  for (int i = 0; i < 9; ++i) StoreU32(tag.data + 12 + 4 * i, EncodeS15Fixed16(matrix[i]));
  if (!eightBit) {
    StoreU16(tag.data + 48, static_cast<std::uint16_t>(inputEntries));
    StoreU16(tag.data + 50, static_cast<std::uint16_t>(outputEntries));
  }
  PutValues(tag.data + layout->inputTablesOffset, inputTables, inputValues, eightBit);
  PutValues(tag.data + layout->clutOffset, clut, layout->clutValues, eightBit);
  PutValues(tag.data + layout->outputTablesOffset, outputTables, outputValues, eightBit);
  return ReplaceTag(signature, std::move(tag.block), tag.size);
}

int IccProfile::ReplaceCurve(Signature signature, int index, const std::uint16_t* entries,
                             std::uint32_t count) {
  if (count < 2 || entries == nullptr) return kBadArgument;
  // A profile read from a file may hold a signature twice: the tag at the index is the one
  // meant when it has the signature.
  const TagEntry* meant = GetTagEntryAt(index);
  const int at = meant != nullptr && meant->signature == signature ? index : FindTag(signature);
  // The search result for an absent tag is no index at all.
  if (at < 0) return kDirectoryFull;
  // The entries, then zeros to the next four-byte boundary.
  NewTag tag((12 + 2 * std::size_t{count} + 3) / 4 * 4);
  if (tag.data == nullptr) return kNoMemory;
  StoreU32(tag.data, kCurveType);
  StoreU32(tag.data + 8, count);
  for (std::uint32_t i = 0; i < count; ++i) StoreU16(tag.data + 12 + 2 * i, entries[i]);
  // The old tag goes only as the new one takes its place, where nothing can fail any more;
  // then it moves to the index (past the end: the last place).
  tagData_[at] = std::move(tag.block);
  directory_[at].size = tag.size;
  directory_[at].shared = false;
  const int last = static_cast<int>(tagCount_) - 1;
  const int to = index < 0 || index > last ? last : index;
  const auto move = [&](auto& list) {
    if (at < to) std::rotate(list.begin() + at, list.begin() + at + 1, list.begin() + to + 1);
    if (at > to) std::rotate(list.begin() + to, list.begin() + at, list.begin() + at + 1);
  };
  move(directory_);
  move(tagData_);
  modified_ = true;
  RecomputeOffsets();
  return kOk;
}

}  // namespace icc
