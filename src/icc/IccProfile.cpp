/*
 * Keeps an ICC profile in memory as a decoded header, a tag directory and one memory block for
 * each tag, and converts it from and to the bytes of a file. The directory and the blocks are
 * parallel arrays: index i in both means the same tag, and the first tagCount_ slots are in use.
 * Adding, replacing or removing a tag ends in RecomputeOffsets, which derives the offsets and the
 * profile size from the order and sizes of the tags. Write runs it once more before it encodes
 * anything.
 */
#include "icc/IccProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "icc/IccNumbers.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace icc {
namespace {

// The 128 header bytes and the 4-byte tag count come before the directory.
constexpr std::uint32_t kDirectoryOffset = 132;
// Signature, offset and size, four bytes each.
constexpr std::uint32_t kEntrySize = 12;
// How many copies of the file the tag blocks may hold together (shared tags are copied).
constexpr std::uint64_t kSharedCopiesAllowed = 4;

// Rounds up to a multiple of 4: 5 becomes 8 and 8 stays 8. In 64 bits a size close to 4 GiB does
// not wrap round to 0.
std::uint64_t Padded(std::uint64_t size) {
  return (size + 3) & ~std::uint64_t{3};
}

// Asks whether a profile with `count` tags is to be read as its first kMaxTags tags.
bool ContinueWithTooManyTags(std::uint32_t count) {
  const std::string text =
      "There are too many tags in the profile. Do you want to continue?\n"
      "Maximum Tags Allowed: " +
      std::to_string(kMaxTags) + "\nTags in This Profile: " + std::to_string(count) +
      "\nIf you choose Continue, you will get a truncated profile. If you choose No, the "
      "profile is not read. ";
  return platform::ShowMessage(resources::kTooManyTagsQuestion, text, platform::Icon::kQuestion,
                               platform::Buttons::kYesNo) == platform::Answer::kYes;
}

}  // namespace

// --- file ---------------------------------------------------------------------------------

int IccProfile::Read(platform::File& file) {
  const std::uint64_t fileLength = file.Length();
  std::uint8_t headerBytes[kHeaderSize] = {};
  file.Seek(0);
  file.Read(headerBytes, sizeof headerBytes);
  header_ = DecodeHeader(headerBytes);
  // Anything else read as a profile would ask about millions of tags; it is said to be no
  // profile instead.
  if (header_.fileSignature != MakeSignature("acsp")) {
    // The header has already been replaced, so the tags of a profile held before must not stay
    // beside it.
    FreeTags();
    return kNotAProfile;
  }

  std::uint8_t countBytes[4] = {};
  file.Read(countBytes, sizeof countBytes);
  std::uint32_t count = LoadU32(countBytes);
  if (count > kMaxTags) {
    if (!ContinueWithTooManyTags(count)) {
      FreeTags();
      return kDirectoryFull;
    }
    count = kMaxTags;
  }

  // Tags may share their bytes in the file, but each gets a block of its own: the blocks
  // together may hold at most a few copies of the file, so that a small file cannot claim
  // forty times its size.
  const std::uint64_t memoryLimit = kSharedCopiesAllowed * fileLength;
  // Counts the padded sizes of the tags so far. In a file of 1000 bytes the limit is 4000: five
  // tags that all point at the same 900 bytes pass four times (3600) and are refused at the fifth
  // (4500).
  std::uint64_t memoryUsed = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t entryBytes[kEntrySize] = {};
    file.Seek(kDirectoryOffset + kEntrySize * i);
    file.Read(entryBytes, sizeof entryBytes);
    TagEntry& entry = directory_[i];
    entry.signature = LoadU32(entryBytes);
    entry.offset = LoadU32(entryBytes + 4);
    entry.size = LoadU32(entryBytes + 8);
    tagData_[i].Free();
    // The size comes from the file: a tag that does not lie inside the file is refused
    // before anything is allocated for it.
    memoryUsed += Padded(entry.size);
    // The offset is tested first, so the subtraction cannot go below zero. In a file of 1000
    // bytes, offset 900 with size 100 passes and size 101 does not.
    if (entry.offset > fileLength || entry.size > fileLength - entry.offset ||
        memoryUsed > memoryLimit) {
      FreeTags();
      return kMalformed;
    }
    // The block has room for the padding too, which Write then takes from the block.
    tagData_[i] = platform::MemoryBlock::Allocate(Padded(entry.size));
    void* data = tagData_[i] ? tagData_[i].Lock() : nullptr;
    if (data == nullptr) {
      FreeTags();
      return kNoMemory;
    }
    file.Seek(entry.offset);
    file.Read(data, entry.size);
    tagData_[i].Unlock();
  }
  // Clears slots that a longer profile read earlier may have left filled.
  for (std::uint32_t i = count; i < kMaxTags; ++i) {
    tagData_[i].Free();
    directory_[i] = TagEntry{};
  }
  // Set only after every tag has been read; the error exits go through FreeTags, which leaves the
  // count at 0.
  tagCount_ = count;
  file.Seek(0);
  return kOk;
}

namespace {

// Gathers the small pieces of a profile (header, directory, most tags) into few writes; a piece
// of 64 KiB or more goes to the file directly.
class GatheredWrites {
 public:
  explicit GatheredWrites(platform::File& file) : file_(file) {}
  void Add(const void* data, std::size_t size) {
    if (size >= kDirect) {
      // What is pending belongs before this piece, so it has to reach the file first.
      Flush();
      file_.Write(data, size);
      return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    pending_.insert(pending_.end(), bytes, bytes + size);
    if (pending_.size() >= kDirect) Flush();
  }
  // The user must call this after the last Add, since nothing else writes a remainder smaller than
  // kDirect.
  void Flush() {
    if (!pending_.empty()) file_.Write(pending_.data(), pending_.size());
    pending_.clear();
  }

 private:
  static constexpr std::size_t kDirect = 64 * 1024;
  platform::File& file_;
  std::vector<std::uint8_t> pending_;
};

}  // namespace

int IccProfile::Write(platform::File& file) {
  // Callers can alter tag bytes through the blocks handed out, and a shared tag may then no longer
  // match its twin. The layout is therefore settled again before the header and directory are
  // encoded.
  RecomputeOffsets();
  std::uint8_t headerBytes[kHeaderSize];
  EncodeHeader(header_, headerBytes);
  file.Seek(0);
  GatheredWrites out(file);
  out.Add(headerBytes, sizeof headerBytes);

  std::uint8_t directoryBytes[4 + kEntrySize * kMaxTags];
  StoreU32(directoryBytes, tagCount_);
  for (std::uint32_t i = 0; i < tagCount_; ++i) {
    std::uint8_t* entry = directoryBytes + 4 + kEntrySize * i;
    StoreU32(entry, directory_[i].signature);
    StoreU32(entry + 4, directory_[i].offset);
    StoreU32(entry + 8, directory_[i].size);
  }
  out.Add(directoryBytes, 4 + kEntrySize * tagCount_);

  // Advances in step with the offset in RecomputeOffsets, so a tag with bytes of its own has an
  // offset equal to this, and a shared one points lower. With two tags the data starts at 132 + 24
  // = 156; a first tag of 10 bytes takes 12, and a second that shares it has offset 156, below
  // 168, and is skipped.
  std::uint64_t at = kDirectoryOffset + kEntrySize * tagCount_;
  for (std::uint32_t i = 0; i < tagCount_; ++i) {
    // A shared tag's bytes are already in the file.
    if (directory_[i].offset < at) continue;
    const std::uint64_t padded = Padded(directory_[i].size);
    at += padded;
    const void* data = tagData_[i].Lock();
    if (data == nullptr) {
      out.Flush();
      return kNoMemory;
    }
    // A block handed in smaller than its tag is written with zero bytes after its end.
    const std::uint64_t fromBlock = std::min<std::uint64_t>(padded, tagData_[i].Size());
    out.Add(data, fromBlock);
    tagData_[i].Unlock();
    static const std::uint8_t kZeros[256] = {};
    // Zeros go out in pieces of at most 256 bytes: a tag of 1000 bytes in a block of 600 needs
    // 400, written as 256 and 144.
    for (std::uint64_t left = padded - fromBlock; left > 0;) {
      const std::uint64_t n = std::min<std::uint64_t>(left, sizeof kZeros);
      out.Add(kZeros, n);
      left -= n;
    }
  }
  out.Flush();
  file.Seek(0);
  // Reached only when each block could be locked; the early exit leaves the flag as it was.
  modified_ = false;
  return kOk;
}

// --- header -------------------------------------------------------------------------------

void IccProfile::InitHeader(int deviceKind) {
  // The size becomes known in RecomputeOffsets.
  header_.profileSize = 0;
  const std::uint8_t version[4] = {2, 0, 0, 0};
  std::memcpy(header_.version, version, 4);
  switch (deviceKind) {
    case 1:
      header_.deviceClass = MakeSignature("scnr");
      header_.colourSpace = MakeSignature("RGB ");
      header_.connectionSpace = MakeSignature("Lab ");
      break;
    case 2:
      header_.deviceClass = MakeSignature("mntr");
      header_.colourSpace = MakeSignature("RGB ");
      header_.connectionSpace = MakeSignature("XYZ ");
      break;
    case 3:
      header_.deviceClass = MakeSignature("prtr");
      header_.colourSpace = MakeSignature("CMYK");
      header_.connectionSpace = MakeSignature("Lab ");
      break;
    // Any other kind keeps the class and the two colour spaces that the header already had.
    default:
      break;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0.
  header_.creationDate = {static_cast<std::uint16_t>(local.tm_year + 1900),
                          static_cast<std::uint16_t>(local.tm_mon + 1),
                          static_cast<std::uint16_t>(local.tm_mday),
                          static_cast<std::uint16_t>(local.tm_hour),
                          static_cast<std::uint16_t>(local.tm_min),
                          static_cast<std::uint16_t>(local.tm_sec)};
  header_.fileSignature = MakeSignature("acsp");
  header_.flags = 0;
  // D50 (X 0.9642, Y 1.0, Z 0.8249) as the nearest s15Fixed16 numbers, which readers of the
  // profile compare against the exact encoding.
  static const std::uint8_t kIlluminant[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
  std::memcpy(header_.illuminant, kIlluminant, sizeof kIlluminant);
  std::memset(header_.reserved, 0, sizeof header_.reserved);
}

void IccProfile::GetHeaderIlluminant(float& x, float& y, float& z) const {
  // The header keeps these twelve bytes in file order, so each number is assembled from its four
  // big-endian bytes.
  x = static_cast<float>(DecodeS15Fixed16(LoadU32(header_.illuminant)));
  y = static_cast<float>(DecodeS15Fixed16(LoadU32(header_.illuminant + 4)));
  z = static_cast<float>(DecodeS15Fixed16(LoadU32(header_.illuminant + 8)));
}

void IccProfile::SetHeaderIlluminant(float x, float y, float z) {
  StoreU32(header_.illuminant, EncodeS15Fixed16(x));
  StoreU32(header_.illuminant + 4, EncodeS15Fixed16(y));
  StoreU32(header_.illuminant + 8, EncodeS15Fixed16(z));
}

std::string IccProfile::GetVersionText() const {
  // The minor byte holds two binary-coded decimal digits: minor version and bug-fix level.
  const unsigned minor = header_.version[1];
  const unsigned high = minor >> 4;
  const unsigned low = minor & 0x0F;
  // A high digit of 0 is dropped while the low one is always printed: major 2 with minor byte 0x40
  // gives "2.40", with 0x04 "2.4".
  return std::to_string(header_.version[0]) + "." + (high != 0 ? std::to_string(high) : "") +
         std::to_string(low);
}

std::string IccProfile::GetCreationDateText() const {
  const DateTimeNumber& d = header_.creationDate;
  char text[64];
  std::snprintf(text, sizeof text, "%u.%u.%u,  %02u:%02u:%02u", unsigned{d.year}, unsigned{d.month},
                unsigned{d.day}, unsigned{d.hours}, unsigned{d.minutes}, unsigned{d.seconds});
  return text;
}

std::string IccProfile::GetFlagsText() const {
  return header_.flags == 0 ? std::string() : std::to_string(header_.flags);
}

std::string IccProfile::GetIlluminantText() const {
  float x, y, z;
  GetHeaderIlluminant(x, y, z);
  char text[128];
  std::snprintf(text, sizeof text, "%9.4f  %9.4f  %9.4f", x, y, z);
  return text;
}

// --- directory ----------------------------------------------------------------------------

int IccProfile::FindTag(Signature signature) const {
  for (std::uint32_t i = 0; i < tagCount_; ++i) {
    if (directory_[i].signature == signature) return static_cast<int>(i);
  }
  return kNoSuchTag;
}

// The pointer refers to a slot, not to a tag: after an insertion or removal the slot may hold
// another tag, so look it up again. The size reported is the directory's, which can differ from
// that of the block because of padding.
platform::MemoryBlock* IccProfile::GetTagBlock(Signature signature, std::uint32_t* size) {
  const int index = FindTag(signature);
  if (index < 0) return nullptr;
  if (size != nullptr) *size = directory_[index].size;
  return &tagData_[index];
}

platform::MemoryBlock* IccProfile::GetTagBlockAt(int index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= tagCount_) return nullptr;
  return &tagData_[index];
}

const TagEntry* IccProfile::GetTagEntryAt(int index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= tagCount_) return nullptr;
  return &directory_[index];
}

Signature IccProfile::GetTagSignatureAt(int index) const {
  const TagEntry* entry = GetTagEntryAt(index);
  return entry != nullptr ? entry->signature : 0xFFFFFFFFu;
}

Signature IccProfile::GetTagTypeAt(int index) {
  platform::MemoryBlock* block = GetTagBlockAt(index);
  // The type is the first four bytes of the tag's data. The block and the directory size are set
  // independently, so both must cover them.
  if (block == nullptr || block->Size() < 4 || directory_[index].size < 4) return 0xFFFFFFFFu;
  const auto* data = static_cast<const std::uint8_t*>(block->Lock());
  if (data == nullptr) return 0xFFFFFFFFu;
  const Signature type = LoadU32(data);
  block->Unlock();
  return type;
}

std::string IccProfile::GetTagSignatureText(int index) const {
  const TagEntry* entry = GetTagEntryAt(index);
  return entry != nullptr ? SignatureText(entry->signature) : std::string();
}

std::string IccProfile::GetTagSizeText(int index) const {
  const TagEntry* entry = GetTagEntryAt(index);
  return entry != nullptr ? std::to_string(entry->size) : std::string();
}

// Replaces the data of a tag in its present place, or appends a new tag. Tags that shared the old
// bytes need no care here: RecomputeOffsets compares contents and gives them space of their own
// once they differ.
int IccProfile::SetTag(Signature signature, platform::MemoryBlock&& block, std::uint32_t size) {
  const int index = FindTag(signature);
  if (index < 0) return AppendTag(signature, size, std::move(block));
  tagData_[index] = std::move(block);
  directory_[index].size = size;
  directory_[index].shared = false;
  modified_ = true;
  RecomputeOffsets();
  return kOk;
}

// A position of -1 means the end. When the result is kDirectoryFull or kTagPresent, the block has
// not been moved from and still belongs to the caller.
int IccProfile::AppendTag(Signature signature, std::uint32_t size, platform::MemoryBlock&& block,
                          int position) {
  if (position != -1) return InsertTag(position, signature, size, std::move(block));
  if (tagCount_ >= kMaxTags) return kDirectoryFull;
  if (FindTag(signature) >= 0) return kTagPresent;
  // The offset 0 only holds the place until RecomputeOffsets below.
  directory_[tagCount_] = TagEntry{signature, 0, size};
  tagData_[tagCount_] = std::move(block);
  ++tagCount_;
  modified_ = true;
  RecomputeOffsets();
  return kOk;
}

int IccProfile::InsertTag(int position, Signature signature, std::uint32_t size,
                          platform::MemoryBlock&& block) {
  if (tagCount_ >= kMaxTags) return kDirectoryFull;
  if (FindTag(signature) >= 0) return kTagPresent;
  // With an empty directory even position 0 ends up here, as there is nothing to shift.
  if (position < 0 || static_cast<std::uint32_t>(position) >= tagCount_) {
    return AppendTag(signature, size, std::move(block));
  }
  // Shifts from the end downwards so that no slot is overwritten before it has been moved.
  // Inserting at 1 among three tags moves 2 to 3, then 1 to 2, and frees slot 1.
  for (std::uint32_t i = tagCount_; i > static_cast<std::uint32_t>(position); --i) {
    directory_[i] = directory_[i - 1];
    tagData_[i] = std::move(tagData_[i - 1]);
  }
  directory_[position] = TagEntry{signature, 0, size};
  tagData_[position] = std::move(block);
  ++tagCount_;
  modified_ = true;
  RecomputeOffsets();
  return kOk;
}

int IccProfile::RemoveTag(Signature signature) {
  const int index = FindTag(signature);
  // The search result for an absent tag is no index at all.
  if (index < 0) return kDirectoryFull;
  // Closes the gap from the front, entry and block together, so that the indices keep matching.
  for (std::uint32_t i = static_cast<std::uint32_t>(index); i + 1 < tagCount_; ++i) {
    directory_[i] = directory_[i + 1];
    tagData_[i] = std::move(tagData_[i + 1]);
  }
  --tagCount_;
  directory_[tagCount_] = TagEntry{};
  // If the last tag was the one removed, nothing was moved out of its slot and its block is still
  // there.
  tagData_[tagCount_].Free();
  modified_ = true;
  RecomputeOffsets();
  return kOk;
}

void IccProfile::FreeTags() {
  // Goes through all slots and not just tagCount_ of them, because Read fills slots before it sets
  // the count.
  for (std::uint32_t i = 0; i < kMaxTags; ++i) {
    tagData_[i].Free();
    directory_[i] = TagEntry{};
  }
  tagCount_ = 0;
}

// In memory the new tag gets a full copy, so either can be changed or removed alone; only in the
// file do the two use the same bytes.
int IccProfile::ShareTag(Signature signature, Signature existing) {
  const int index = FindTag(existing);
  if (index < 0) return kNoSuchTag;
  const std::uint32_t size = directory_[index].size;
  platform::MemoryBlock copy = platform::MemoryBlock::Allocate(Padded(size));
  void* to = copy ? copy.Lock() : nullptr;
  const void* from = tagData_[index].Lock();
  if (to == nullptr || from == nullptr) {
    tagData_[index].Unlock();
    return kNoMemory;
  }
  // A block may be smaller than the size of its tag, so the copy is limited by both blocks.
  std::memcpy(to, from, std::min<std::uint64_t>(copy.Size(), tagData_[index].Size()));
  tagData_[index].Unlock();
  copy.Unlock();
  const int result = AppendTag(signature, size, std::move(copy));
  if (result != kOk) return result;
  // AppendTag has put the tag last and, with the flag not yet set, given it space of its own. The
  // second RecomputeOffsets moves it onto its twin.
  directory_[tagCount_ - 1].shared = true;
  RecomputeOffsets();
  return kOk;
}

// Finds the first earlier tag with the same size and bytes, or -1. Looking only at lower indices
// means that the twin's offset is already final when RecomputeOffsets copies it.
int IccProfile::EarlierTwin(std::uint32_t index) {
  const TagEntry& entry = directory_[index];
  const void* data = tagData_[index].Lock();
  int twin = -1;
  for (std::uint32_t j = 0; data != nullptr && j < index && twin < 0; ++j) {
    // Blocks shorter than the tag are passed over so that memcmp stays inside both.
    if (directory_[j].size != entry.size || tagData_[j].Size() < entry.size ||
        tagData_[index].Size() < entry.size) {
      continue;
    }
    const void* other = tagData_[j].Lock();
    if (other != nullptr && std::memcmp(data, other, entry.size) == 0) twin = static_cast<int>(j);
    tagData_[j].Unlock();
  }
  tagData_[index].Unlock();
  return twin;
}

void IccProfile::RecomputeOffsets() {
  std::uint64_t offset = kDirectoryOffset + kEntrySize * tagCount_;
  for (std::uint32_t i = 0; i < tagCount_; ++i) {
    // The flag alone is not enough: the twin may have been changed, removed or moved behind this
    // tag, and then the tag takes its own space.
    const int twin = directory_[i].shared ? EarlierTwin(i) : -1;
    if (twin >= 0) {
      directory_[i].offset = directory_[twin].offset;
      continue;
    }
    directory_[i].offset = static_cast<std::uint32_t>(offset);
    offset += Padded(directory_[i].size);
  }
  // The size includes the padding after the last tag, as Write puts it in the file.
  header_.profileSize = static_cast<std::uint32_t>(offset);
}

}  // namespace icc
