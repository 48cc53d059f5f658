// TIFF files through libtiff: any compression, strips or tiles, contiguous or planar, 1 to 16
// bits, grey, palette, RGB, CMYK, CIE-Lab and ICC-Lab, with or without alpha.

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "imagefiles/ImageReader.h"
#include "imagefiles/LzwDecoder.h"
#include "imagefiles/TiffHandle.h"

namespace imagefiles {
namespace {

enum class Model { kGrey, kPalette, kRgb, kCmyk, kCieLab, kIccLab };

// Decodes the chunks (strips or rows of tiles) of a compressed image ahead of the reader, on
// threads of their own, each with its own libtiff handle: such chunks decode independently.
// Chunk i lives in slot i % slots until the reader has moved past it.
class ChunkPrefetcher {
 public:
  using Decode = std::function<void(const TiffHandle& handle, uint32_t index, uint8_t* bytes,
                                    std::vector<uint8_t>& scratch)>;

  ChunkPrefetcher(std::string path, uint32_t chunks, std::size_t chunkBytes, unsigned slots,
                  unsigned threads, Decode decode)
      : path_(std::move(path)), chunks_(chunks), slots_(slots), decode_(std::move(decode)) {
    for (Slot& slot : slots_) slot.bytes.resize(chunkBytes);
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  }

  ~ChunkPrefetcher() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    freed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  // Chunk `index` once decoded; the chunks before it may be reused from now on. Throws what
  // decoding it threw.
  const uint8_t* Get(uint32_t index) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = index;
    }
    // Moving on by one chunk frees one slot: one worker is enough to fill it.
    freed_.notify_one();
    Slot& slot = slots_[index % slots_.size()];
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return slot.ready && slot.index == index; });
    if (slot.error) std::rethrow_exception(slot.error);
    return slot.bytes.data();
  }

 private:
  struct Slot {
    uint32_t index = 0;
    bool ready = false;
    std::vector<uint8_t> bytes;
    std::exception_ptr error;
  };

  void Work() {
    std::unique_ptr<TiffHandle> handle;
    std::vector<uint8_t> scratch;
    for (;;) {
      Slot* slot = nullptr;
      uint32_t index = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        freed_.wait(lock, [&] {
          return stopped_ || next_ >= chunks_ || next_ < released_ + slots_.size();
        });
        if (stopped_ || next_ >= chunks_) return;
        index = next_++;
        slot = &slots_[index % slots_.size()];
        slot->index = index;
        slot->ready = false;
      }
      std::exception_ptr error;
      try {
        if (!handle) handle = std::make_unique<TiffHandle>(path_, "rm");
        decode_(*handle, index, slot->bytes.data(), scratch);
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot->error = error;
        slot->ready = true;
      }
      ready_.notify_all();
    }
  }

  std::string path_;
  uint32_t chunks_;
  std::vector<Slot> slots_;
  Decode decode_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable freed_;  // workers: a slot may be free
  std::condition_variable ready_;  // the reader: a chunk is decoded
  uint32_t next_ = 0;              // the next chunk to decode
  uint32_t released_ = 0;          // the chunk the reader is at
  bool stopped_ = false;
};

// Stored samples of the file: a decoded stretch of whole rows, pixel-interleaved.
class TiffReader : public ImageReader {
 public:
  // "m": no memory mapping, whose pages of the whole file would count against our memory.
  explicit TiffReader(const std::string& path) : path_(path), tiff_(path, "rm") {
    ReadLayout();
    rowBytes_ = (uint64_t{format_.width} * samplesPerPixel_ * bits_ + 7) / 8;
    // What one strip or row of tiles needs, checked before anything is allocated for it.
    const uint64_t tileBytes = tiled_ ? TileRowBytes() * chunkRows_ : 0;
    if (rowBytes_ * chunkRows_ > kLargestChunk || tileBytes > kLargestChunk) {
      Fail("has strips or tiles too large to read");
    }
    // Stored pixels lie in the file as they are: a header that claims more than the file
    // holds is refused before rows are allocated for it.
    std::error_code error;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path_, error);
    if (!error) fileBytes_ = fileBytes;
    if (compression_ == COMPRESSION_NONE && !error && format_.height > 0 &&
        rowBytes_ > fileBytes / format_.height) {
      Fail("is truncated or corrupt (its " + std::to_string(format_.height) + " rows of " +
           std::to_string(rowBytes_) + " bytes do not fit in its " + std::to_string(fileBytes) +
           " bytes)");
    }
    // A row is held as stored and again widened to 16-bit samples, whatever the path that
    // decodes it; the widened row bounds both.
    const uint64_t widenedRow = uint64_t{format_.width} * samplesPerPixel_ * sizeof(uint16_t);
    if (widenedRow > kLargestRow) {
      Fail("has rows too large to read (" + std::to_string(format_.width) + " pixels of " +
           std::to_string(samplesPerPixel_) + " samples take " + std::to_string(widenedRow) +
           " bytes; at most " + std::to_string(kLargestRow) + " are read)");
    }
  }

  void UseThreads(unsigned threads) override { threads_ = std::max(1u, threads); }

  void ReadRows(uint8_t* colour, uint8_t* alpha, uint32_t rows) override {
    const unsigned channels = Channels(format_.space);
    for (uint32_t r = 0; r < rows; ++r, ++nextRow_) {
      if (nextRow_ >= format_.height) Fail("has fewer rows than it says");
      const uint8_t* stored = StoredRow(nextRow_);
      ConvertRow(stored, colour + std::size_t{r} * format_.width * channels,
                 alpha + (format_.alpha ? std::size_t{r} * format_.width : 0));
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { tiff_.Fail(what); }

  template <typename T>
  T Field(ttag_t tag, T fallback) const {
    T value = fallback;
    TIFFGetFieldDefaulted(tiff_.get(), tag, &value);
    return value;
  }

  void ReadLayout() {
    TIFF* tiff = tiff_.get();
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0) {
      Fail("gives no image size");
    }
    format_.width = width;
    format_.height = height;
    bits_ = Field<uint16_t>(TIFFTAG_BITSPERSAMPLE, 1);
    samplesPerPixel_ = Field<uint16_t>(TIFFTAG_SAMPLESPERPIXEL, 1);
    planar_ = samplesPerPixel_ > 1 &&
              Field<uint16_t>(TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE;
    if (Field<uint16_t>(TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) == SAMPLEFORMAT_IEEEFP) {
      Fail("holds floating-point samples; only 8- and 16-bit integers are read");
    }
    compression_ = Field<uint16_t>(TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const uint16_t predictor = Field<uint16_t>(TIFFTAG_PREDICTOR, PREDICTOR_NONE);
    ownLzw_ = compression_ == COMPRESSION_LZW && bits_ == 8 &&
              Field<uint16_t>(TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) == FILLORDER_MSB2LSB &&
              (predictor == PREDICTOR_NONE || predictor == PREDICTOR_HORIZONTAL);
    horizontalPredictor_ = predictor == PREDICTOR_HORIZONTAL;
    uint16_t photometric = 0;
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) Fail("gives no photometric kind");
    if (photometric == PHOTOMETRIC_YCBCR) {
      uint16_t compression = Field<uint16_t>(TIFFTAG_COMPRESSION, COMPRESSION_NONE);
      if (compression != COMPRESSION_JPEG && compression != COMPRESSION_OJPEG) {
        Fail("holds YCbCr samples outside JPEG compression, which are not read");
      }
      // The JPEG codec hands out RGB.
      TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      photometric = PHOTOMETRIC_RGB;
    }
    unsigned colourSamples = 3;
    switch (photometric) {
      case PHOTOMETRIC_MINISBLACK:
      case PHOTOMETRIC_MINISWHITE:
        model_ = Model::kGrey;
        minIsWhite_ = photometric == PHOTOMETRIC_MINISWHITE;
        colourSamples = 1;
        break;
      case PHOTOMETRIC_PALETTE:
        model_ = Model::kPalette;
        colourSamples = 1;
        ReadPalette();
        break;
      case PHOTOMETRIC_RGB:
        model_ = Model::kRgb;
        break;
      case PHOTOMETRIC_SEPARATED:
        if (Field<uint16_t>(TIFFTAG_INKSET, INKSET_CMYK) != INKSET_CMYK) {
          Fail("holds separated inks other than CMYK");
        }
        model_ = Model::kCmyk;
        colourSamples = 4;
        break;
      case PHOTOMETRIC_CIELAB:
        model_ = Model::kCieLab;
        break;
      case PHOTOMETRIC_ICCLAB:
        model_ = Model::kIccLab;
        break;
      default:
        Fail("holds photometric kind " + std::to_string(photometric) +
             "; grey, palette, RGB, CMYK and Lab are read");
    }
    const bool fewBits = bits_ == 1 || bits_ == 2 || bits_ == 4;
    if (bits_ != 8 && bits_ != 16 && !(fewBits && colourSamples == 1)) {
      Fail(std::to_string(bits_) + "-bit samples are not read; 8 and 16 bits are");
    }
    if (samplesPerPixel_ < colourSamples) Fail("has too few samples per pixel");
    if (fewBits && samplesPerPixel_ != 1)
      Fail("holds packed samples with alpha, which are not read");
    colourSamples_ = colourSamples;
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
        samplesPerPixel_ > colourSamples) {
      format_.alpha = true;
      format_.associatedAlpha = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    format_.space = model_ == Model::kCmyk                                 ? ColourSpace::kCmyk
                    : model_ == Model::kCieLab || model_ == Model::kIccLab ? ColourSpace::kLab
                                                                           : ColourSpace::kRgb;
    uint32_t profileSize = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile != nullptr) {
      const auto* bytes = static_cast<const uint8_t*>(profile);
      format_.profile.assign(bytes, bytes + profileSize);
    }
    float x = 0, y = 0;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) &&
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) {
      format_.xResolution = x;
      format_.yResolution = y;
      format_.resolutionUnit = Field<uint16_t>(TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    tiled_ = TIFFIsTiled(tiff) != 0;
    if (tiled_) {
      if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth_) ||
          !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &chunkRows_) || tileWidth_ == 0 ||
          chunkRows_ == 0) {
        Fail("gives no tile size");
      }
      // Only the tiles' rows inside the image are decoded and kept.
      chunkRows_ = std::min(chunkRows_, height);
    } else {
      chunkRows_ = std::min(Field<uint32_t>(TIFFTAG_ROWSPERSTRIP, height), height);
      if (chunkRows_ == 0) chunkRows_ = 1;
      // A large contiguous strip is decoded a row at a time, so memory stays bounded.
      scanlines_ = !planar_ && TIFFStripSize64(tiff) > kLargeStrip;
      if (scanlines_) chunkRows_ = 1;
    }
  }

  void ReadPalette() {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff_.get(), TIFFTAG_COLORMAP, &red, &green, &blue))
      Fail("has no colour map");
    const std::size_t entries = std::size_t{1} << bits_;
    palette_.resize(entries * 3);
    // Colour maps are 16-bit, though some writers store 8-bit values in them.
    bool eightBit = true;
    for (std::size_t i = 0; i < entries; ++i) {
      eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
    }
    for (std::size_t i = 0; i < entries; ++i) {
      const uint16_t rgb[3] = {red[i], green[i], blue[i]};
      for (int c = 0; c < 3; ++c) {
        palette_[i * 3 + c] = eightBit ? static_cast<uint8_t>(rgb[c]) : RoundTo8(rgb[c]);
      }
    }
  }

  // The stored row `row`, decoding the strip or row of tiles that holds it when needed.
  const uint8_t* StoredRow(uint32_t row) {
    if (chunk_ == nullptr || row < chunkFirst_ || row >= chunkFirst_ + chunkRows_) LoadChunk(row);
    return chunk_ + std::size_t{row - chunkFirst_} * rowBytes_;
  }

  void LoadChunk(uint32_t row) {
    chunkFirst_ = row / chunkRows_ * chunkRows_;
    if (scanlines_) {
      own_.resize(rowBytes_);
      if (TIFFReadScanline(tiff_.get(), own_.data(), row, 0) < 0) Fail("is truncated or corrupt");
      chunk_ = own_.data();
      return;
    }
    const std::size_t chunkBytes = std::size_t{chunkRows_} * rowBytes_;
    const uint32_t chunks = (format_.height + chunkRows_ - 1) / chunkRows_;
    if (!prefetcher_ && threads_ > 1 && chunks > 1 && chunkBytes <= kPrefetchBytes / 2 &&
        compression_ != COMPRESSION_NONE && compression_ != COMPRESSION_JPEG &&
        compression_ != COMPRESSION_OJPEG) {
      const unsigned slots = static_cast<unsigned>(
          std::min<std::size_t>(kPrefetchBytes / chunkBytes, std::size_t{2} * threads_));
      prefetcher_ = std::make_unique<ChunkPrefetcher>(
          path_, chunks, chunkBytes, slots, std::min(threads_, slots),
          [this](const TiffHandle& handle, uint32_t index, uint8_t* bytes,
                 std::vector<uint8_t>& scratch) {
            DecodeChunk(handle, index * chunkRows_, bytes, scratch);
          });
    }
    if (prefetcher_) {
      chunk_ = prefetcher_->Get(chunkFirst_ / chunkRows_);
      return;
    }
    CheckStoredBytes(chunkFirst_, chunkBytes);
    own_.resize(chunkBytes);
    DecodeChunk(tiff_, chunkFirst_, own_.data(), scratch_);
    chunk_ = own_.data();
  }

  // A large strip or row of tiles is allocated only when its stored bytes can hold it: no codec
  // expands its data beyond a known ratio, so a few stored bytes cannot describe gigabytes. A
  // stored byte count counts at most the file's size.
  // Tiles are decoded whole into room of their own, so each tile is checked by its own size.
  void CheckStoredBytes(uint32_t first, std::size_t chunkBytes) const {
    const uint32_t rows = std::min(chunkRows_, format_.height - first);
    const std::size_t tileBytes = tiled_ ? TileRowBytes() * rows : 0;
    if (std::max(chunkBytes, tileBytes) <= kCheckedChunk) return;
    uint64_t ratio = 0;
    switch (compression_) {
      case COMPRESSION_NONE: ratio = 1; break;
      case COMPRESSION_PACKBITS: ratio = 128; break;
      case COMPRESSION_ADOBE_DEFLATE:
      case COMPRESSION_DEFLATE: ratio = 1032; break;
      case COMPRESSION_LZW: ratio = 4096; break;
      default: ratio = 65536; break;  // others expand less than this on any real image
    }
    TIFF* tiff = tiff_.get();
    const uint16_t planes = planar_ ? samplesPerPixel_ : 1;
    uint64_t stored = 0;
    for (uint16_t s = 0; s < planes; ++s) {
      if (!tiled_) {
        stored += std::min(TIFFGetStrileByteCount(tiff, TIFFComputeStrip(tiff, first, s)),
                           fileBytes_);
        continue;
      }
      for (uint32_t x = 0; x < format_.width; x += tileWidth_) {
        const uint64_t tile = std::min(
            TIFFGetStrileByteCount(tiff, TIFFComputeTile(tiff, x, first, 0, s)), fileBytes_);
        if (tile * ratio < tileBytes) RefuseStoredBytes(tileBytes, tile);
        stored += tile;
      }
    }
    if (stored * ratio < chunkBytes) RefuseStoredBytes(chunkBytes, stored);
  }

  [[noreturn]] void RefuseStoredBytes(uint64_t pixels, uint64_t stored) const {
    Fail("is truncated or corrupt (" + std::to_string(pixels) + " bytes of pixels are stored in " +
         std::to_string(stored) + " bytes)");
  }

  // Rows `first` on of one strip or row of tiles into `chunk`, through `handle`, with `scratch`
  // as room for one strip or tile. Reads only the layout, so that several threads may decode.
  void DecodeChunk(const TiffHandle& handle, uint32_t first, uint8_t* chunk,
                   std::vector<uint8_t>& scratch) const {
    TIFF* tiff = handle.get();
    const uint32_t rows = std::min(chunkRows_, format_.height - first);
    if (tiled_) {
      DecodeTiles(handle, first, rows, chunk, scratch);
    } else if (!planar_) {
      const uint32_t strip = TIFFComputeStrip(tiff, first, 0);
      if (!DecodeOwnLzw(tiff, strip, rows, chunk, scratch) &&
          TIFFReadEncodedStrip(tiff, strip, chunk, static_cast<tmsize_t>(rows * rowBytes_)) < 0) {
        handle.Fail("is truncated or corrupt");
      }
    } else {
      // Planar strips: each sample's strip of the rows, interleaved into the chunk.
      const std::size_t planeRow = (std::size_t{format_.width} * bits_ + 7) / 8;
      scratch.resize(planeRow * chunkRows_);
      for (uint16_t s = 0; s < samplesPerPixel_; ++s) {
        const uint32_t strip = TIFFComputeStrip(tiff, first, s);
        if (TIFFReadEncodedStrip(tiff, strip, scratch.data(),
                                 static_cast<tmsize_t>(rows * planeRow)) < 0) {
          handle.Fail("is truncated or corrupt");
        }
        Interleave(scratch.data(), planeRow, s, 0, format_.width, rows, chunk);
      }
    }
  }

  // A contiguous LZW strip of 8-bit samples through our own decoder, when its stored bytes lie
  // in the file and are well formed; false leaves it to libtiff, whose errors and leniencies
  // then stay what they are.
  bool DecodeOwnLzw(TIFF* tiff, uint32_t strip, uint32_t rows, uint8_t* chunk,
                    std::vector<uint8_t>& scratch) const {
    if (!ownLzw_) return false;
    const uint64_t offset = TIFFGetStrileOffset(tiff, strip);
    const uint64_t stored = TIFFGetStrileByteCount(tiff, strip);
    if (stored == 0 || fileBytes_ == UINT64_MAX || offset > fileBytes_ ||
        stored > fileBytes_ - offset) {
      return false;
    }
    scratch.resize(stored);
    if (TIFFReadRawStrip(tiff, strip, scratch.data(), static_cast<tmsize_t>(stored)) !=
            static_cast<tmsize_t>(stored) ||
        !DecodeLzwStrip(scratch.data(), stored, chunk, rows * rowBytes_)) {
      return false;
    }
    if (horizontalPredictor_) {
      for (uint32_t r = 0; r < rows; ++r) {
        UndoHorizontalDifferences(chunk + r * rowBytes_, rowBytes_, samplesPerPixel_);
      }
    }
    return true;
  }

  // A row of tiles: every tile (and every sample's tile when planar) copied into the chunk.
  void DecodeTiles(const TiffHandle& handle, uint32_t first, uint32_t rows, uint8_t* chunk,
                   std::vector<uint8_t>& scratch) const {
    TIFF* tiff = handle.get();
    const uint16_t planes = planar_ ? samplesPerPixel_ : 1;
    const std::size_t tileRow = TileRowBytes();
    if (static_cast<uint64_t>(TIFFTileSize64(tiff)) < tileRow * chunkRows_) {
      handle.Fail("gives an inconsistent tile size");
    }
    // A tile reaching below the image is decoded only down to the image's last row.
    scratch.resize(tileRow * rows);
    for (uint32_t x = 0; x < format_.width; x += tileWidth_) {
      const uint32_t columns = std::min(tileWidth_, format_.width - x);
      for (uint16_t s = 0; s < planes; ++s) {
        if (TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, x, first, 0, s), scratch.data(),
                                static_cast<tmsize_t>(scratch.size())) < 0) {
          handle.Fail("is truncated or corrupt");
        }
        if (planar_) {
          Interleave(scratch.data(), tileRow, s, x, columns, rows, chunk);
          continue;
        }
        // Whole bytes only: tiled images of fewer than 8 bits start tiles on byte boundaries
        // only when the tile width makes them; those are rare enough to be refused.
        if ((uint64_t{x} * samplesPerPixel_ * bits_) % 8 != 0) handle.Fail("has unaligned tiles");
        const std::size_t offset = uint64_t{x} * samplesPerPixel_ * bits_ / 8;
        const std::size_t bytes = (std::size_t{columns} * samplesPerPixel_ * bits_ + 7) / 8;
        for (uint32_t r = 0; r < rows; ++r) {
          std::memcpy(chunk + r * rowBytes_ + offset, scratch.data() + r * tileRow, bytes);
        }
      }
    }
  }

  // The bytes of one row of a tile (of one plane when planar).
  std::size_t TileRowBytes() const {
    return (std::size_t{tileWidth_} * (planar_ ? 1 : samplesPerPixel_) * bits_ + 7) / 8;
  }

  // Sample `s` of `columns` pixels from column `x` on, from a plane of `rows` rows.
  void Interleave(const uint8_t* plane, std::size_t planeRow, uint16_t s, uint32_t x,
                  uint32_t columns, uint32_t rows, uint8_t* chunk) const {
    const std::size_t sampleBytes = bits_ / 8;
    for (uint32_t r = 0; r < rows; ++r) {
      uint8_t* out = chunk + r * rowBytes_ + (std::size_t{x} * samplesPerPixel_ + s) * sampleBytes;
      const uint8_t* in = plane + r * planeRow;
      for (uint32_t i = 0; i < columns; ++i) {
        std::memcpy(out + std::size_t{i} * samplesPerPixel_ * sampleBytes, in + i * sampleBytes,
                    sampleBytes);
      }
    }
  }

  // Stored samples of one row, widened to 16-bit values.
  void Unpack(const uint8_t* stored) {
    // Made at the first row, so that a caller may refuse the image's size before.
    samples_.resize(std::size_t{format_.width} * samplesPerPixel_);
    const std::size_t count = samples_.size();
    if (bits_ == 16) {
      std::memcpy(samples_.data(), stored, count * 2);
    } else if (bits_ == 8) {
      for (std::size_t i = 0; i < count; ++i) samples_[i] = stored[i];
    } else {
      const unsigned mask = (1u << bits_) - 1;
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bit = i * bits_;
        samples_[i] = static_cast<uint16_t>((stored[bit / 8] >> (8 - bits_ - bit % 8)) & mask);
      }
    }
  }

  // A stored value to an 8-bit sample of the same meaning.
  uint8_t To8(uint16_t value) const {
    if (bits_ == 8) return static_cast<uint8_t>(value);
    if (bits_ == 16) return RoundTo8(value);
    return static_cast<uint8_t>(value * 255 / ((1u << bits_) - 1));
  }

  // CIE-Lab keeps a* and b* as signed numbers; our Lab bytes hold them plus 128.
  uint8_t SignedTo8(uint16_t value) const {
    if (bits_ == 8) return static_cast<uint8_t>(static_cast<int8_t>(value) + 128);
    const int v = static_cast<int16_t>(value);
    const int rounded = (v >= 0 ? v + 128 : v - 128) / 256;
    return static_cast<uint8_t>(std::clamp(rounded + 128, 0, 255));
  }

  void ConvertRow(const uint8_t* stored, uint8_t* colour, uint8_t* alpha) {
    const uint32_t width = format_.width;
    const unsigned channels = Channels(format_.space);
    // The common case, bytes as they are stored.
    if (bits_ == 8 && !format_.alpha && samplesPerPixel_ == channels &&
        (model_ == Model::kRgb || model_ == Model::kCmyk || model_ == Model::kIccLab)) {
      std::memcpy(colour, stored, std::size_t{width} * channels);
      return;
    }
    Unpack(stored);
    const uint16_t* in = samples_.data();
    for (uint32_t x = 0; x < width; ++x, in += samplesPerPixel_, colour += channels) {
      switch (model_) {
        case Model::kGrey: {
          uint8_t grey = To8(in[0]);
          if (minIsWhite_) grey = static_cast<uint8_t>(255 - grey);
          colour[0] = colour[1] = colour[2] = grey;
          break;
        }
        case Model::kPalette: {
          const uint8_t* entry = palette_.data() + std::size_t{in[0]} * 3;
          std::memcpy(colour, entry, 3);
          break;
        }
        case Model::kCieLab:
          colour[0] = To8(in[0]);
          colour[1] = SignedTo8(in[1]);
          colour[2] = SignedTo8(in[2]);
          break;
        default:
          for (unsigned c = 0; c < channels; ++c) colour[c] = To8(in[c]);
      }
      if (format_.alpha) alpha[x] = To8(in[colourSamples_]);
    }
  }

  static constexpr uint64_t kLargeStrip = 4 << 20;
  static constexpr uint64_t kLargestChunk = uint64_t{1} << 30;
  static constexpr uint64_t kLargestRow = uint64_t{64} << 20;
  // Strips or rows of tiles beyond this are checked against their stored bytes first.
  static constexpr std::size_t kCheckedChunk = std::size_t{64} << 20;
  uint64_t fileBytes_ = UINT64_MAX;  // unknown for a pipe
  // Memory for chunks decoded ahead.
  static constexpr std::size_t kPrefetchBytes = 8 << 20;

  std::string path_;
  TiffHandle tiff_;
  uint16_t compression_ = COMPRESSION_NONE;
  bool ownLzw_ = false;  // contiguous strips may go through our LZW decoder
  bool horizontalPredictor_ = false;
  Model model_ = Model::kRgb;
  bool minIsWhite_ = false;
  uint16_t bits_ = 8;
  uint16_t samplesPerPixel_ = 1;
  unsigned colourSamples_ = 3;
  bool planar_ = false;
  bool tiled_ = false;
  bool scanlines_ = false;
  uint32_t tileWidth_ = 0;
  uint64_t rowBytes_ = 0;
  std::vector<uint8_t> palette_;
  const uint8_t* chunk_ = nullptr;  // rows chunkFirst_ .. chunkFirst_ + chunkRows_ - 1
  std::vector<uint8_t> own_;        // the chunk when this thread decodes it
  std::vector<uint8_t> scratch_;    // one strip of a plane, or one tile
  unsigned threads_ = 1;
  std::vector<uint16_t> samples_;
  uint32_t chunkFirst_ = 0;
  uint32_t chunkRows_ = 1;
  uint32_t nextRow_ = 0;
  // Last, so that it goes first: its threads read the fields above until it has joined them.
  std::unique_ptr<ChunkPrefetcher> prefetcher_;
};

}  // namespace

std::unique_ptr<ImageReader> OpenTiff(const std::string& path) {
  return std::make_unique<TiffReader>(path);
}

}  // namespace imagefiles
