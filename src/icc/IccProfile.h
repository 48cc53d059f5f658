#pragma once
// One ICC device profile in memory: the header in host form, a directory of at most 40 tags
// and the data of each tag, exactly as in the file (big-endian), in its own movable memory
// block. Reads and writes the profile file, and reads and builds the tag types the system
// uses. Operations return 0 for success or a negative code of IccResult.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "icc/IccHeader.h"
#include "icc/IccResult.h"
#include "icc/IccSignature.h"
#include "icc/IccTagTypes.h"
#include "platform/File.h"
#include "platform/MemoryBlock.h"

namespace icc {

inline constexpr std::uint32_t kMaxTags = 40;
// String resource of the question asked for a profile with more than kMaxTags tags.

struct TagEntry {
  Signature signature = 0;
  std::uint32_t offset = 0;  // file offset, recomputed whenever the directory changes
  std::uint32_t size = 0;
  // Set by ShareTag: stored in the file once, at the offset of an earlier tag with the same
  // bytes, as long as the bytes stay the same. Tags read from a file are written each on its
  // own, as they always were.
  bool shared = false;
};

class IccProfile {
 public:
  IccProfile() = default;
  IccProfile(const IccProfile&) = delete;
  IccProfile& operator=(const IccProfile&) = delete;
  virtual ~IccProfile() = default;

  // --- file -------------------------------------------------------------------------------
  // Reads header, directory and every tag. A file without 'acsp' at byte 36 gives
  // kNotAProfile before anything else is read. With more than 40 tags the front end is asked
  // whether to go on with the first 40 (Yes) or not read the profile (No: kDirectoryFull).
  // A tag outside the file, or tags that together would take more than four times the
  // file's size, give kMalformed; no memory kNoMemory. On failure no tag is kept.
  [[nodiscard]] int Read(platform::File& file);
  // Writes the whole profile from offset 0 with recomputed offsets and padding.
  [[nodiscard]] int Write(platform::File& file);

  // --- header -----------------------------------------------------------------------------
  // Device kind 1 input, 2 display, 3 output.
  void InitHeader(int deviceKind);
  void CopyHeader(const IccHeader& header) { header_ = header; }
  const IccHeader& Header() const { return header_; }

  Signature GetDeviceClass() const { return header_.deviceClass; }
  Signature GetDataColourSpace() const { return header_.colourSpace; }
  Signature GetConnectionSpace() const { return header_.connectionSpace; }
  std::uint32_t GetRenderingIntent() const { return header_.renderingIntent; }
  std::uint32_t GetDeviceAttributes() const {
    return static_cast<std::uint32_t>(header_.deviceAttributes);
  }
  std::uint32_t GetTagCount() const { return tagCount_; }
  void GetHeaderIlluminant(float& x, float& y, float& z) const;

  void SetRenderingIntent(std::uint32_t intent) { header_.renderingIntent = intent; }
  // The low word receives the bits, the high word 0.
  void SetDeviceAttributes(std::uint32_t attributes) { header_.deviceAttributes = attributes; }
  // At most four characters, the first the most significant byte, zero bytes after a short text.
  void SetCmmType(std::string_view text) { header_.cmmType = MakeSignature(text); }
  void SetPrimaryPlatform(std::string_view text) { header_.primaryPlatform = MakeSignature(text); }
  void SetDeviceManufacturer(std::string_view text) {
    header_.deviceManufacturer = MakeSignature(text);
  }
  void SetDeviceModel(std::string_view text) { header_.deviceModel = MakeSignature(text); }
  void SetHeaderIlluminant(float x, float y, float z);

  // Text forms of the header fields, as the viewer shows them.
  std::string GetCmmTypeText() const { return SignatureText(header_.cmmType); }
  std::string GetDeviceClassText() const { return SignatureText(header_.deviceClass); }
  std::string GetDataColourSpaceText() const { return SignatureText(header_.colourSpace); }
  std::string GetConnectionSpaceText() const { return SignatureText(header_.connectionSpace); }
  std::string GetFileSignatureText() const { return SignatureText(header_.fileSignature); }
  std::string GetPrimaryPlatformText() const { return SignatureText(header_.primaryPlatform); }
  std::string GetDeviceManufacturerText() const {
    return SignatureText(header_.deviceManufacturer);
  }
  std::string GetDeviceModelText() const { return SignatureText(header_.deviceModel); }
  std::string GetProfileSizeText() const { return std::to_string(header_.profileSize); }
  std::string GetVersionText() const;       // "2.10"
  std::string GetCreationDateText() const;  // "1998.12.14,  00:30:54"
  std::string GetFlagsText() const;         // decimal, empty for 0
  std::string GetIlluminantText() const;    // "%9.4f  %9.4f  %9.4f"

  // --- directory --------------------------------------------------------------------------
  [[nodiscard]] int FindTag(Signature signature) const;
  [[nodiscard]] int HasTag(Signature signature) const { return FindTag(signature) >= 0 ? 1 : 0; }
  // The tag's block and its size, or nullptr.
  platform::MemoryBlock* GetTagBlock(Signature signature, std::uint32_t* size = nullptr);
  platform::MemoryBlock* GetTagBlockAt(int index);
  const TagEntry* GetTagEntryAt(int index) const;
  // 0xFFFFFFFF for an index out of range.
  Signature GetTagSignatureAt(int index) const;
  // The type signature in the tag's first four bytes; 0xFFFFFFFF when the index is out of
  // range or the block is missing, too short or cannot be locked.
  Signature GetTagTypeAt(int index);
  std::string GetTagSignatureText(int index) const;
  std::string GetTagSizeText(int index) const;

  // The block is taken over only on success; on failure it stays with the caller.
  // SetTag replaces the tag of that signature in place, or appends.
  [[nodiscard]] int SetTag(Signature signature, platform::MemoryBlock&& block, std::uint32_t size);
  // Position -1 appends; another position inserts there as InsertTag does.
  [[nodiscard]] int AppendTag(Signature signature, std::uint32_t size,
                              platform::MemoryBlock&& block, int position = -1);
  // Moves the entries from the position on one place up; a position beyond the count appends.
  [[nodiscard]] int InsertTag(int position, Signature signature, std::uint32_t size,
                              platform::MemoryBlock&& block);
  // kDirectoryFull when the signature is absent.
  [[nodiscard]] int RemoveTag(Signature signature);

  bool Modified() const { return modified_; }
  [[nodiscard]] int CurrentTagIndex() const { return currentTagIndex_; }
  void SetCurrentTagIndex(int index) { currentTagIndex_ = index; }

  // --- tag readers ------------------------------------------------------------------------
  // Results: kNoSuchTag (also for a block that cannot be locked, kBadArgument instead for
  // the description readers), kWrongType, kMalformed when the tag's own counts describe more
  // data than it holds; the table readers give kBadArgument for a channel out of range.
  [[nodiscard]] int GetCurveCount(Signature signature, std::uint32_t& count);
  // Copies min(count, capacity) entries in host order.
  [[nodiscard]] int GetCurveEntries(Signature signature, std::uint16_t* buffer,
                                    std::size_t capacity);
  [[nodiscard]] int CurveToTable(Signature signature, std::uint16_t (&table)[256]);
  [[nodiscard]] int GetXyz(Signature signature, float& x, float& y, float& z);
  // Tag size - 8; 0 when the tag is missing or of another type.
  [[nodiscard]] int GetTextLength(Signature signature, std::uint32_t& length);
  // At most capacity - 1 characters and a terminator.
  [[nodiscard]] int GetText(Signature signature, char* buffer, std::size_t capacity);
  // The ASCII count of a 'desc' tag (terminator included); 0 when the tag is too short to
  // hold it, kMalformed when the text it counts would not fit the tag.
  [[nodiscard]] int GetDescriptionLength(Signature signature, std::uint32_t& length);
  // Length - 1 characters of the ASCII text and a terminator (the buffer holds `length`).
  [[nodiscard]] int GetDescription(Signature signature, std::uint32_t length, char* buffer);
  [[nodiscard]] int GetDescriptionParts(Signature signature, DescriptionParts& parts);
  // Each text cut to its buffer's capacity - 1 and terminated; Unicode in host order.
  [[nodiscard]] int GetDescriptionTexts(Signature signature, char* ascii, std::size_t asciiCapacity,
                                        std::uint16_t* unicode, std::size_t unicodeCapacity,
                                        char* script, std::size_t scriptCapacity);

  [[nodiscard]] int GetLutCounts(Signature signature, Lut8Counts& counts);
  [[nodiscard]] int GetLutCounts(Signature signature, Lut16Counts& counts);
  // The matrix of an 'mft1' or 'mft2' tag, row by row.
  [[nodiscard]] int GetLutMatrix(Signature signature, float (&matrix)[9]);
  // The caller's counts must be those of the tag (kBadArgument otherwise). Buffers hold one
  // channel's table (256 bytes, or inputEntries / outputEntries values) or the whole CLUT.
  [[nodiscard]] int GetLutInputTable(Signature signature, const Lut8Counts& counts,
                                     std::uint32_t channel, std::uint8_t* buffer);
  [[nodiscard]] int GetLutInputTable(Signature signature, const Lut16Counts& counts,
                                     std::uint32_t channel, std::uint16_t* buffer);
  [[nodiscard]] int GetLutClut(Signature signature, const Lut8Counts& counts, std::uint8_t* buffer);
  [[nodiscard]] int GetLutClut(Signature signature, const Lut16Counts& counts,
                               std::uint16_t* buffer);
  [[nodiscard]] int GetLutOutputTable(Signature signature, const Lut8Counts& counts,
                                      std::uint32_t channel, std::uint8_t* buffer);
  [[nodiscard]] int GetLutOutputTable(Signature signature, const Lut16Counts& counts,
                                      std::uint32_t channel, std::uint16_t* buffer);

  // Today's tag types, read whole: kNoSuchTag (also for a block that cannot be locked),
  // kWrongType or kMalformed. CurveToTable also reads a 'para' curve; the description readers
  // also read an 'mluc' description (its English record, else its first, as UTF-8).
  [[nodiscard]] int GetParametricCurve(Signature signature, ParametricCurve& curve);
  [[nodiscard]] int GetMultiLocalized(Signature signature, std::vector<LocalizedText>& records);
  [[nodiscard]] int GetS15Fixed16Array(Signature signature, std::vector<double>& values);
  [[nodiscard]] int GetSignatureValue(Signature signature, Signature& value);
  [[nodiscard]] int GetViewingConditions(Signature signature, ViewingConditions& conditions);
  [[nodiscard]] int GetMeasurement(Signature signature, Measurement& measurement);
  [[nodiscard]] int GetChromaticity(Signature signature, Chromaticity& chromaticity);
  // An 'mAB ' or 'mBA ' tag.
  [[nodiscard]] int GetLutAToB(Signature signature, LutAToB& lut);

  // --- tag builders -----------------------------------------------------------------------
  // Each replaces a tag of the same signature: removes it and appends the new one.
  // 'desc' with the ASCII count `length` (terminator included).
  [[nodiscard]] int SetDescription(std::uint32_t length, const char* text);
  [[nodiscard]] int AddXyz(Signature signature, float x, float y, float z);
  // count 1 stores the gamma, count > 1 the entries.
  [[nodiscard]] int AddCurve(Signature signature, int count, float gamma,
                             const std::uint16_t* entries);
  [[nodiscard]] int AddText(Signature signature, std::uint32_t length, const char* text);
  // 'mft1' when eightBit (tables of bytes, both entry counts 256), else 'mft2' (tables of
  // 16-bit values in host order). Matrix row by row.
  [[nodiscard]] int AddTable(Signature signature, bool eightBit, const float (&matrix)[9],
                             std::uint32_t inputChannels, std::uint32_t inputEntries,
                             std::uint32_t outputChannels, std::uint32_t outputEntries,
                             std::uint32_t gridPoints, const void* inputTables,
                             const void* outputTables, const void* clut);
  // Appends `signature` with a copy of the data of `existing`, stored once in the file for
  // both (the tables of several rendering intents). 0, -101 when `existing` is absent, -100
  // without memory, or a code of AppendTag.
  [[nodiscard]] int ShareTag(Signature signature, Signature existing);
  // Puts a 'curv' tag of `count` entries (2 or more) in place of the tag of that signature
  // (the one at the index when two have it) and moves it to the index. kDirectoryFull when
  // the tag is absent; on any failure the old tag stays as it was.
  [[nodiscard]] int ReplaceCurve(Signature signature, int index, const std::uint16_t* entries,
                                 std::uint32_t count);

 private:
  // A tag's data, locked while the view lives.
  class TagView {
   public:
    TagView() = default;
    TagView(const TagView&) = delete;
    TagView& operator=(const TagView&) = delete;
    ~TagView() {
      if (block_ != nullptr) block_->Unlock();
    }
    void Hold(platform::MemoryBlock* block) { block_ = block; }

    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;

   private:
    platform::MemoryBlock* block_ = nullptr;
  };
  // The locked data of the tag of that signature and type (or the alternative type, which
  // the caller tells apart by the data's first four bytes), or a code: kNoSuchTag,
  // kWrongType, or `lockFailure` when the block cannot be locked.
  [[nodiscard]] int LockTag(Signature signature, Signature type, int lockFailure, TagView& view,
                            Signature alternative = 0);
  // The locked data of the tag of that signature, whatever its type.
  [[nodiscard]] int LockAnyTag(Signature signature, TagView& view);
  // Runs a parser of TagParsers.h on the tag of that signature.
  template <typename Parsed>
  [[nodiscard]] int ParseTag(Signature signature,
                             int (*parser)(const std::uint8_t*, std::uint32_t, Parsed&),
                             Parsed& parsed);
  [[nodiscard]] int LockLut16(Signature signature, TagView& view, Lut16Counts& counts);
  [[nodiscard]] int LockLut8(Signature signature, TagView& view, Lut8Counts& counts);
  // Removes a tag of that signature, if any, and appends the new tag.
  [[nodiscard]] int ReplaceTag(Signature signature, platform::MemoryBlock&& block,
                               std::uint32_t size);
  void FreeTags();
  void RecomputeOffsets();
  // The index of an earlier tag whose bytes equal those of tag `index`, or -1.
  int EarlierTwin(std::uint32_t index);

  IccHeader header_;
  std::array<TagEntry, kMaxTags> directory_{};
  std::uint32_t tagCount_ = 0;
  std::array<platform::MemoryBlock, kMaxTags> tagData_;
  bool modified_ = false;
  int currentTagIndex_ = 0;
};

}  // namespace icc
