/*
 * Loads uncompressed TIFF files into a CImage and saves an image as a little-endian TIFF with a
 * single strip. On loading, TiffReader finds the byte order, brings a directory into a fixed
 * window, collects its tags into the image information and its own fields, works out the sizes,
 * and then copies the pixels by the chunky or the planar path. Each stage passes back an Outcome,
 * and the first one other than kLoaded ends the read. Load must create the information block
 * before the reader runs, and it clears the image and picks the message when the read fails.
 * Saving goes the other way: it checks the image, builds a 256-byte header and writes the rows
 * behind it.
 */
#include "image/TiffImage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "image/TiffWriting.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/ReplacingFile.h"
#include "resources/StringTable.h"

namespace image {
namespace {

constexpr std::size_t kWindowSize = 600;
// A first directory beyond this offset is read into the window by a second read.
constexpr std::uint32_t kWindowedDirectoryLimit = 300;
constexpr std::uint16_t kShortType = 3;
constexpr std::uint16_t kNoCompression = 1;  // also what a file without the tag means

// The result of each reading stage; kLoaded from an inner stage means that the next one may run.
// Load maps the other values to messages.
enum class Outcome {
  kLoaded,
  kNotTiff,      // no byte order mark, or a directory or value array outside the file
  kUnsupported,  // a kind, size or strip layout that cannot be loaded
  kNoMemory,
  kCoded,
  kSilent,  // planar data whose strips are not one per sample
};

// Reads the directories and the pixel data of one file into an image.
class TiffReader {
 public:
  // Keeps references, so the file and the image must outlive the reader, and image.info must
  // already be set because ReadEntries writes into it.
  TiffReader(platform::File& file, CImage& image) : file_(file), image_(image) {}

  Outcome Read();

 private:
  // Depends on bigEndian_, which Read sets before the first number is decoded. The bytes 01 02
  // give 258 in big-endian and 513 in little-endian order.
  std::uint16_t Get16(const std::uint8_t* p) const {
    return bigEndian_ ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                      : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
  }
  std::uint32_t Get32(const std::uint8_t* p) const {
    // The high half is widened to 32 unsigned bits before the shift, so a set top bit does not
    // land in the sign of an int.
    return bigEndian_ ? std::uint32_t{Get16(p)} << 16 | Get16(p + 2)
                      : std::uint32_t{Get16(p + 2)} << 16 | Get16(p);
  }

  // Reads `size` bytes at `offset`; false unless all of them lie inside the file.
  bool ReadAt(std::uint64_t offset, void* buffer, std::uint64_t size);
  // Fills the window from `offset`; true when a whole directory (count, entries and the
  // next-directory offset) lies inside what was read.
  bool LoadWindow(std::uint64_t offset, std::uint64_t size);
  bool DirectoryFits() const;
  // The values of an entry: inline when they fit the 4-byte field, else at its offset.
  bool ReadShorts(const std::uint8_t* entry, std::uint32_t count, std::vector<std::uint16_t>& out);
  bool ReadNumbers(const std::uint8_t* entry, std::uint32_t count, std::vector<std::uint32_t>& out);
  Outcome ReadEntries();
  Outcome ReadChunky();
  Outcome ReadPlanar();
  Outcome AllocatePixels(std::uint8_t*& pixels);

  platform::File& file_;
  CImage& image_;
  // Set at the start of Read; the bounds checks on offsets and sizes compare against it.
  std::uint64_t length_ = 0;
  bool bigEndian_ = false;
  std::array<std::uint8_t, kWindowSize> window_{};
  // The bytes really read, which can be fewer than kWindowSize near the end of the file; the rest
  // of the window is zero.
  std::size_t windowFill_ = 0;
  std::size_t directory_ = 0;  // where the directory starts in the window
  // Offsets of the directories already used, so that a chain of next-directory offsets leading
  // back to itself ends.
  std::set<std::uint64_t> visited_;

  std::uint16_t compression_ = kNoCompression;
  bool planar_ = false;
  bool hasRowsPerStrip_ = false;
  std::uint32_t rowsPerStrip_ = 0;
  std::vector<std::uint32_t> stripOffsets_;
};

bool TiffReader::ReadAt(std::uint64_t offset, void* buffer, std::uint64_t size) {
  // The second test subtracts instead of adding, so it cannot wrap: with a length of 100 and an
  // offset of 90, a size of 20 fails because only 10 bytes remain.
  if (offset > length_ || size > length_ - offset) return false;
  file_.Seek(static_cast<std::int64_t>(offset));
  return file_.Read(buffer, static_cast<std::size_t>(size)) == size;
}

bool TiffReader::LoadWindow(std::uint64_t offset, std::uint64_t size) {
  // insert reports false in `second` for an offset seen before, which turns a looping chain into a
  // failed load.
  if (offset >= length_ || !visited_.insert(offset).second) return false;
  // Overwrites the previous directory, so pointers into the window must be taken anew after this
  // call. The size passed in must not exceed kWindowSize.
  window_.fill(0);
  file_.Seek(static_cast<std::int64_t>(offset));
  windowFill_ = file_.Read(window_.data(), static_cast<std::size_t>(size));
  directory_ = 0;
  return DirectoryFits();
}

bool TiffReader::DirectoryFits() const {
  // Makes sure the two count bytes are there before they are read.
  if (directory_ + 2 > windowFill_) return false;
  const std::size_t count = Get16(window_.data() + directory_);
  // A directory of 13 entries needs 2 + 156 + 4 = 162 bytes from its start.
  return directory_ + 2 + count * 12 + 4 <= windowFill_;
}

bool TiffReader::ReadShorts(const std::uint8_t* entry, std::uint32_t count,
                            std::vector<std::uint16_t>& out) {
  const std::uint64_t bytes = std::uint64_t{count} * 2;
  // The count comes from the file, so it is held against the file length before the vector grows;
  // a damaged count then fails here instead of asking for gigabytes.
  if (bytes > length_) return false;
  out.resize(count);
  // One or two SHORTs fit the four-byte field itself; from three on, the field holds an offset.
  if (bytes <= 4) {
    for (std::uint32_t i = 0; i < count; ++i) out[i] = Get16(entry + 8 + 2 * i);
    return true;
  }
  std::vector<std::uint8_t> raw(bytes);
  if (!ReadAt(Get32(entry + 8), raw.data(), bytes)) return false;
  for (std::uint32_t i = 0; i < count; ++i) out[i] = Get16(raw.data() + 2 * i);
  return true;
}

bool TiffReader::ReadNumbers(const std::uint8_t* entry, std::uint32_t count,
                             std::vector<std::uint32_t>& out) {
  // Strip offsets may be stored as SHORT or LONG. SHORTs are widened here; any other type is read
  // as four-byte numbers.
  if (Get16(entry + 2) == kShortType) {
    std::vector<std::uint16_t> shorts;
    if (!ReadShorts(entry, count, shorts)) return false;
    out.assign(shorts.begin(), shorts.end());
    return true;
  }
  const std::uint64_t bytes = std::uint64_t{count} * 4;
  if (bytes > length_) return false;
  out.resize(count);
  // A single LONG fills the field; two or more are stored elsewhere and the field is their offset.
  if (count == 1) {
    out[0] = Get32(entry + 8);
    return true;
  }
  std::vector<std::uint8_t> raw(bytes);
  if (!ReadAt(Get32(entry + 8), raw.data(), bytes)) return false;
  for (std::uint32_t i = 0; i < count; ++i) out[i] = Get32(raw.data() + 4 * i);
  return true;
}

Outcome TiffReader::Read() {
  length_ = file_.Length();
  windowFill_ = file_.Read(window_.data(), kWindowSize);
  if (windowFill_ < 2) return Outcome::kNotTiff;
  if (window_[0] == 'M' && window_[1] == 'M') {
    bigEndian_ = true;
  } else if (window_[0] != 'I' || window_[1] != 'I') {
    return Outcome::kNotTiff;
  }
  // The header is 8 bytes, with the offset of the first directory in the last four.
  if (windowFill_ < 8) return Outcome::kNotTiff;
  const std::uint32_t first = Get32(window_.data() + 4);
  if (first > kWindowedDirectoryLimit) {
    // The entry count is read on its own first, so that the second read can be sized to the whole
    // directory.
    std::uint8_t count[2];
    if (!ReadAt(first, count, 2)) return Outcome::kNotTiff;
    // The window holds 49 entries at most.
    const std::uint64_t size = std::uint64_t{Get16(count)} * 12 + 6;
    if (size > kWindowSize) return Outcome::kUnsupported;
    if (!LoadWindow(first, size)) return Outcome::kNotTiff;
  } else {
    // This directory did not pass through LoadWindow, so it is noted here; otherwise a chain could
    // come back to it once more. At offset 300 the window has room for 24 entries: 300 + 2 + 288 +
    // 4 = 594.
    visited_.insert(first);
    directory_ = first;
    if (!DirectoryFits()) return Outcome::kNotTiff;
  }
  // The tags must all be in before the sizes below are computed, as they can come from more than
  // one directory.
  if (const Outcome outcome = ReadEntries(); outcome != Outcome::kLoaded) return outcome;

  ImageInfo& info = *image_.info;
  if (info.samplesPerPixel > kMaxSamples) return Outcome::kUnsupported;
  // Rows are padded to whole bytes: 9 pixels of 1 bit give (9 + 7) / 8 = 2.
  const std::uint64_t rowBytes = (std::uint64_t{BitsPerPixel(info)} * info.width + 7) / 8;
  const std::uint64_t imageSize = rowBytes * info.height;
  // A missing width, height or bit count leaves a zero and ends here. The upper limit keeps both
  // sizes within the 32-bit fields they are stored in.
  if (imageSize == 0 || imageSize > std::numeric_limits<std::uint32_t>::max()) {
    return Outcome::kUnsupported;
  }
  info.rowBytes = static_cast<std::uint32_t>(rowBytes);
  info.imageSize = static_cast<std::uint32_t>(imageSize);
  // A coded image (LZW, PackBits, Deflate, JPEG, any but none) is refused before its pixel
  // block is allocated: its bytes are not pixels.
  if (compression_ != kNoCompression) return Outcome::kCoded;
  // Uncompressed pixels are in the file: a size beyond it is a damaged file.
  if (imageSize > length_) return Outcome::kUnsupported;
  return planar_ ? ReadPlanar() : ReadChunky();
}

Outcome TiffReader::ReadEntries() {
  ImageInfo& info = *image_.info;
  for (;;) {
    // Taken afresh on each turn, because LoadWindow puts the next directory at the start of the
    // window.
    const std::uint8_t* directory = window_.data() + directory_;
    const std::uint16_t count = Get16(directory);
    bool reduced = false;
    for (std::uint16_t i = 0; i < count && !reduced; ++i) {
      const std::uint8_t* entry = directory + 2 + 12 * i;
      const std::uint16_t tag = Get16(entry);
      const std::uint32_t valueCount = Get32(entry + 4);
      // A single SHORT sits in the first two bytes of the field in either byte order.
      const std::uint32_t value =
          Get16(entry + 2) == kShortType ? Get16(entry + 8) : Get32(entry + 8);
      switch (tag) {
        case 254:
          // TIFF sorts entries by tag, so this one normally comes first and a reduced image is
          // left before its size and strips are taken.
          reduced = value == 1;
          break;
        case 256:
          info.width = value;
          break;
        case 257:
          info.height = value;
          break;
        case 258:
          if (valueCount == 1) {
            info.bitsPerSample[0] = static_cast<std::uint16_t>(value);
          } else {
            std::vector<std::uint16_t> bits;
            // The limit must be tested before the copy, since bitsPerSample is a fixed array of
            // kMaxSamples counts.
            if (valueCount > kMaxSamples) return Outcome::kUnsupported;
            if (!ReadShorts(entry, valueCount, bits)) return Outcome::kNotTiff;
            std::copy(bits.begin(), bits.end(), info.bitsPerSample);
          }
          break;
        case 259:
          compression_ = static_cast<std::uint16_t>(value);
          break;
        case 262: {
          static constexpr std::uint16_t kKinds[] = {kWhiteIsZero, kBlackIsZero, kRgb, kPalette, 0,
                                                     kSeparated};
          // Value 4 has no image kind; its zero in the table just keeps 5 at the right index.
          if (value > 5 || value == 4) return Outcome::kUnsupported;
          info.imageKind = kKinds[value];
          break;
        }
        case 273:
          // The list is replaced, not extended, so strips taken from an earlier directory do not
          // mix with these.
          if (!ReadNumbers(entry, valueCount, stripOffsets_)) return Outcome::kNotTiff;
          break;
        case 277:
          info.samplesPerPixel = static_cast<std::uint16_t>(value);
          break;
        case 278:
          hasRowsPerStrip_ = true;
          rowsPerStrip_ = value;
          break;
        case 282:
        case 283: {
          std::uint8_t raw[8];
          // A RATIONAL takes 8 bytes and so is stored at an offset. An unreadable resolution fails
          // the whole load.
          if (!ReadAt(Get32(entry + 8), raw, 8)) return Outcome::kNotTiff;
          std::uint32_t* resolution = tag == 282 ? info.xResolution : info.yResolution;
          resolution[0] = Get32(raw);
          resolution[1] = Get32(raw + 4);
          break;
        }
        case 284:
          // Other values leave the layout as it was, which is chunky unless an earlier entry
          // changed it.
          if (value == 1 || value == 2) planar_ = value == 2;
          break;
        case 320: {
          std::vector<std::uint16_t> map;
          if (!ReadShorts(entry, valueCount, map)) return Outcome::kNotTiff;
          // The map holds all reds, then all greens, then all blues, as 16-bit values whose high
          // byte is kept. With 768 values there are 256 entries, and entry 5 takes map[5],
          // map[261] and map[517].
          const std::size_t entries = valueCount / 3;
          image_.palette.assign(entries, PaletteEntry{});
          for (std::size_t k = 0; k < entries; ++k) {
            image_.palette[k].red = static_cast<std::uint8_t>(map[k] >> 8);
            image_.palette[k].green = static_cast<std::uint8_t>(map[entries + k] >> 8);
            image_.palette[k].blue = static_cast<std::uint8_t>(map[2 * entries + k] >> 8);
          }
          break;
        }
        default:
          break;
      }
    }
    if (!reduced) return Outcome::kLoaded;
    // A reduced-resolution image: go on with the next directory, keeping what was taken.
    const std::uint32_t next = Get32(directory + 2 + 12 * count);
    // The size of the next directory is not known yet, so a full window is read. A file whose
    // directories are all reduced images ends here as kNotTiff.
    if (next == 0 || !LoadWindow(next, kWindowSize)) return Outcome::kNotTiff;
  }
}

Outcome TiffReader::AllocatePixels(std::uint8_t*& pixels) {
  // Needs info->imageSize, so Read must have set it. The block belongs to the image, and Load's
  // Clear releases it when a later read fails.
  image_.pixels = platform::MemoryBlock::Allocate(image_.info->imageSize);
  pixels = static_cast<std::uint8_t*>(image_.pixels.Lock());
  return pixels == nullptr ? Outcome::kNoMemory : Outcome::kLoaded;
}

Outcome TiffReader::ReadChunky() {
  const ImageInfo& info = *image_.info;
  // Without RowsPerStrip (or with 0, or more rows than the image) the image is one strip.
  const std::uint32_t rows = hasRowsPerStrip_ && rowsPerStrip_ != 0 && rowsPerStrip_ < info.height
                                 ? rowsPerStrip_
                                 : info.height;
  // Rounds up without adding to the height, which could wrap: 100 rows in strips of 30 give 3 + 1
  // = 4 strips.
  const std::uint32_t strips = info.height / rows + (info.height % rows != 0 ? 1 : 0);
  if (stripOffsets_.size() < strips) return Outcome::kUnsupported;
  // All strips are checked against the file before any memory is taken for the pixels.
  for (std::uint32_t s = 0; s < strips; ++s) {
    // The last strip holds what is left: for 100 rows in strips of 30, strip 3 has min(30, 100 -
    // 90) = 10 rows.
    const std::uint64_t bytes =
        std::uint64_t{std::min(rows, info.height - s * rows)} * info.rowBytes;
    if (stripOffsets_[s] > length_ || bytes > length_ - stripOffsets_[s]) {
      return Outcome::kUnsupported;
    }
  }
  std::uint8_t* pixels = nullptr;
  if (const Outcome outcome = AllocatePixels(pixels); outcome != Outcome::kLoaded) return outcome;
  for (std::uint32_t s = 0; s < strips; ++s) {
    const std::uint64_t bytes =
        std::uint64_t{std::min(rows, info.height - s * rows)} * info.rowBytes;
    // Strips may lie in any order in the file; the index decides the place in memory. Strip 2 of
    // 30 rows with 300 bytes each starts at byte 18000.
    if (!ReadAt(stripOffsets_[s], pixels + std::uint64_t{s} * rows * info.rowBytes, bytes)) {
      return Outcome::kUnsupported;
    }
  }
  return Outcome::kLoaded;
}

Outcome TiffReader::ReadPlanar() {
  const ImageInfo& info = *image_.info;
  const std::uint32_t samples = info.samplesPerPixel;
  // Each sample must have exactly one strip covering the full height. Anything else makes Load
  // return 0 without a message.
  if (stripOffsets_.size() != samples) return Outcome::kSilent;
  std::uint32_t widest = 0;
  // One row length serves all planes, so it is taken from the sample with the most bits.
  for (std::uint32_t p = 0; p < samples; ++p)
    widest = std::max<std::uint32_t>(widest, info.bitsPerSample[p]);
  // For width 10 and three 8-bit samples this is 10, and 9 x 3 + 3 = 30 just fits the 30-byte
  // pixel row. With three 1-bit samples it is 2, and 1 x 3 + 3 = 6 exceeds the 4-byte row, so such
  // images are refused.
  const std::uint64_t planeRow = (std::uint64_t{widest} * info.width + 7) / 8;
  // Byte k of a plane row goes to byte p + k x samples of the pixel row, which must hold it.
  if (planeRow == 0 || (planeRow - 1) * samples + samples > info.rowBytes) {
    return Outcome::kUnsupported;
  }
  const std::uint64_t planeBytes = planeRow * info.height;
  for (const std::uint32_t offset : stripOffsets_) {
    if (offset > length_ || planeBytes > length_ - offset) return Outcome::kUnsupported;
  }
  std::uint8_t* pixels = nullptr;
  if (const Outcome outcome = AllocatePixels(pixels); outcome != Outcome::kLoaded) return outcome;
  platform::MemoryBlock rowBlock = platform::MemoryBlock::Allocate(planeRow);
  auto* row = static_cast<std::uint8_t*>(rowBlock.Lock());
  if (row == nullptr) return Outcome::kNoMemory;
  for (std::uint32_t p = 0; p < samples; ++p) {
    // One seek per plane is enough, as the rows of a plane follow one another in the file.
    file_.Seek(stripOffsets_[p]);
    for (std::uint32_t y = 0; y < info.height; ++y) {
      if (file_.Read(row, planeRow) != planeRow) return Outcome::kUnsupported;
      std::uint8_t* out = pixels + std::uint64_t{y} * info.rowBytes + p;
      // Spreads the plane over the interleaved row: with three samples, byte 1 of plane 2 lands at
      // 2 + 1 x 3 = 5.
      for (std::uint64_t k = 0; k < planeRow; ++k) out[k * samples] = row[k];
    }
  }
  return Outcome::kLoaded;
}

// PhotometricInterpretation of an image kind; false for a kind Save cannot describe.
bool Photometric(std::uint16_t imageKind, std::uint32_t& photometric) {
  // Palette images fall to the default, so Save refuses them; photometric is left unchanged then.
  switch (imageKind) {
    case kWhiteIsZero:
      photometric = 0;
      return true;
    case kBlackIsZero:
      photometric = 1;
      return true;
    case kRgb:
      photometric = 2;
      return true;
    case kSeparated:
      photometric = 5;
      return true;
    default:
      return false;
  }
}

// Also the strip offset in entry 273. The directory starts at 66 and its 15 entries end at 66 + 2
// + 180 = 248, which leaves room for the next-directory offset.
constexpr std::size_t kSaveHeaderSize = 256;
constexpr std::uint16_t kSaveSampleLimit = 7;  // bit counts the header block has room for

}  // namespace

int CClrTiffImage::Load(std::string_view path) {
  platform::File file;
  // Opening comes before Clear, so a file that cannot be opened leaves the current image in place.
  // Once it is open, the old image is gone even if the load fails.
  if (!file.Open(path, platform::File::Mode::kRead)) return 0;
  Clear();
  info = std::make_unique<ImageInfo>();
  const Outcome outcome = TiffReader(file, *this).Read();
  if (outcome == Outcome::kLoaded) return 1;
  // Drops the tags and pixels gathered so far, so that a failed load leaves an empty image rather
  // than a partial one.
  Clear();
  switch (outcome) {
    case Outcome::kNotTiff:
      platform::ShowMessage(resources::kNotStandardTiff, platform::Icon::kExclamation);
      break;
    case Outcome::kCoded:
      // A compressed file gets two messages, the specific one and then the general one.
      platform::ShowMessage(resources::kCodedImage, platform::Icon::kExclamation);
      platform::ShowMessage(resources::kUnsupportedImage, platform::Icon::kExclamation);
      break;
    case Outcome::kUnsupported:
      platform::ShowMessage(resources::kUnsupportedImage, platform::Icon::kExclamation);
      break;
    case Outcome::kNoMemory:
      platform::ShowMessage(resources::kMemoryError, platform::Icon::kStop);
      break;
    case Outcome::kSilent:
    case Outcome::kLoaded:
      break;
  }
  return 0;
}

int CClrTiffImage::Save(std::string_view path) {
  std::uint32_t photometric = 0;
  if (!info || info->samplesPerPixel == 0 || info->samplesPerPixel > kSaveSampleLimit ||
      !Photometric(info->imageKind, photometric)) {
    return 0;
  }
  // Computed from the bit counts and the width, not taken from info->rowBytes, so the rows in the
  // pixel block must be packed to this length.
  const std::uint64_t rowBytes = (std::uint64_t{BitsPerPixel(*info)} * info->width + 7) / 8;
  const std::uint64_t dataBytes = rowBytes * info->height;
  // Keeps the row loop below from reading past the pixel block when the information and the pixels
  // disagree.
  if (dataBytes > pixels.Size()) return 0;
  const auto* data = static_cast<const std::uint8_t*>(pixels.Lock());
  if (data == nullptr) {
    platform::ShowMessage(resources::kMemoryError, platform::Icon::kStop);
    return 0;
  }

  // Written beside the target and renamed over it when whole; a device error on the way
  // leaves the old file and reaches the caller as it always did.
  platform::ReplacingFile file;
  if (!file.Open(path)) {
    platform::ShowMessage(resources::kCannotOpenFileExclaimed, platform::Icon::kNone);
    return 0;
  }
  std::uint8_t header[kSaveHeaderSize] = {};
  header[0] = 'I';
  header[1] = 'I';
  Put16(header + 2, 42);
  // The directory follows the two resolutions, which take bytes 50 to 65.
  Put32(header + 4, 66);
  for (int i = 0; i < kSaveSampleLimit; ++i) Put16(header + 8 + 2 * i, info->bitsPerSample[i]);
  Put32(header + 50, info->xResolution[0]);
  Put32(header + 54, info->xResolution[1]);
  Put32(header + 58, info->yResolution[0]);
  Put32(header + 62, info->yResolution[1]);
  // Entry 258 holds its counts inline when they fit in four bytes. Two samples are packed with the
  // first in the low half, so 8 and 8 give 0x00080008.
  std::uint32_t bits = 8;  // three or more samples: the counts at offset 8
  if (info->samplesPerPixel == 1) bits = info->bitsPerSample[0];
  if (info->samplesPerPixel == 2) {
    bits = std::uint32_t{info->bitsPerSample[1]} << 16 | info->bitsPerSample[0];
  }
  const TiffEntry entries[] = {
      {254, 3, 1, 0},
      {256, 4, 1, info->width},
      {257, 4, 1, info->height},
      {258, 3, info->samplesPerPixel, bits},
      {259, 3, 1, 1},
      {262, 3, 1, photometric},
      {273, 4, 1, kSaveHeaderSize},
      {277, 3, 1, info->samplesPerPixel},
      {278, 4, 1, info->height},
      {282, 5, 1, 50},
      {283, 5, 1, 58},
      {284, 3, 1, 1},
      {5555, 1, 2, 0xFF00},                                  // the bytes 0x00, 0xFF
      {5555, 2, 4, 'K' | 'Y' << 8 | 'M' << 16 | 'C' << 24},  // "KYMC"
      {748, 4, 1, 4},
  };
  // The returned position is not needed: the header started as zeros, so the next-directory offset
  // already reads as none.
  PutDirectory(header + 66, entries);
  file.Write(header, sizeof header);
  for (std::uint32_t y = 0; y < info->height; ++y) {
    file.Write(data + std::uint64_t{y} * rowBytes, static_cast<std::size_t>(rowBytes));
  }
  // Comes after the last row, because this is the step that puts the finished file in place of the
  // old one.
  file.Commit();
  return 1;
}

}  // namespace image
