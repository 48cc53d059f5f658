// Baseline TIFF files through libtiff: RGB, CMYK (separated) or ICC-Lab, 8 bits, contiguous
// strips, with the profile, the resolution and an alpha channel when there is one. LZW strips
// are encoded by our own encoder (the bytes libtiff would write), Deflate strips by libtiff, each
// in a small TIFF in memory of its own; strips may be encoded on several threads, which also write
// them in order as raw strips: the bytes are those of encoding them one after another.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "imagefiles/ImageWriter.h"
#include "imagefiles/LzwEncoder.h"
#include "imagefiles/ReplacedFile.h"
#include "imagefiles/TiffHandle.h"

namespace imagefiles {
namespace {

// Strips of about this many bytes: few enough for a short offset table, small enough for a
// reader's memory.
constexpr std::size_t kStripBytes = 256 * 1024;
// Samples of strips in flight for each encoding thread.
constexpr std::size_t kInFlightBytesPerThread = 1 << 20;
// Written bytes handed to the disk in stretches of this size as the file grows, so that the
// flush before the file takes its name has little left to do.
constexpr off_t kWritebackBytes = 8 << 20;

uint16_t CompressionTag(Compression compression) {
  switch (compression) {
    case Compression::kLzw:
      return COMPRESSION_LZW;
    case Compression::kDeflate:
      return COMPRESSION_ADOBE_DEFLATE;
    default:
      return COMPRESSION_NONE;
  }
}

// The tags that say how the samples are stored, for the file and for each strip encoded apart.
void SetLayout(TIFF* tiff, const ImageFormat& format, uint32_t height, uint32_t rowsPerStrip,
               uint16_t compression) {
  const uint16_t samples = static_cast<uint16_t>(Channels(format.space) + (format.alpha ? 1 : 0));
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, format.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  if (compression != COMPRESSION_NONE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  switch (format.space) {
    case ColourSpace::kRgb:
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      break;
    case ColourSpace::kCmyk:
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
      TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
      break;
    case ColourSpace::kLab:
      // Our Lab bytes are ICC-Lab's: L* x 255 / 100, a* + 128, b* + 128.
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_ICCLAB);
      break;
  }
  if (format.alpha) {
    const uint16_t kind = format.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
}

// A TIFF written into memory, for encoding one strip.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  uint64_t position = 0;
  std::string error;

  static tmsize_t Read(thandle_t, void*, tmsize_t) { return 0; }
  static tmsize_t Write(thandle_t handle, void* data, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    const uint64_t end = file->position + static_cast<uint64_t>(size);
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<std::size_t>(size));
    file->position = end;
    return size;
  }
  static toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (whence == SEEK_CUR) offset += file->position;
    if (whence == SEEK_END) offset += file->bytes.size();
    file->position = offset;
    return offset;
  }
  static int Close(thandle_t) { return 0; }
  static toff_t Size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
  static int OnError(TIFF*, void* handle, const char*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<MemoryFile*>(handle)->error = text;
    return 1;
  }
  static int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }
};

// The encoded bytes of one strip of `rows` rows. Throws ImageError.
std::vector<uint8_t> EncodeStrip(const std::string& path, const ImageFormat& format,
                                 uint16_t compression, uint32_t rows,
                                 std::vector<uint8_t>& samples) {
  MemoryFile file;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, MemoryFile::OnError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, MemoryFile::OnWarning, &file);
  TIFF* tiff =
      TIFFClientOpenExt("strip", "w", &file, MemoryFile::Read, MemoryFile::Write, MemoryFile::Seek,
                        MemoryFile::Close, MemoryFile::Size, nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  if (tiff == nullptr) throw ImageError(path + ": cannot be written (" + file.error + ")");
  SetLayout(tiff, format, rows, rows, compression);
  uint64_t* offsets = nullptr;
  uint64_t* counts = nullptr;
  const bool written =
      TIFFWriteEncodedStrip(tiff, 0, samples.data(), static_cast<tmsize_t>(samples.size())) >= 0 &&
      TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets) &&
      TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts);
  std::vector<uint8_t> encoded;
  if (written) {
    encoded.assign(file.bytes.begin() + static_cast<std::ptrdiff_t>(offsets[0]),
                   file.bytes.begin() + static_cast<std::ptrdiff_t>(offsets[0] + counts[0]));
  }
  TIFFCleanup(tiff);
  if (!written) throw ImageError(path + ": cannot be written (" + file.error + ")");
  return encoded;
}

// Threads encoding strips apart and writing them in order: whichever thread finishes the next
// strip to be written writes it, and the strips after it that are done, while the others go on
// encoding. One thread writes at a time, so the file gets the strips one after another.
class StripEncoders {
 public:
  // `write` is called with each encoded strip in order, on one thread at a time.
  StripEncoders(const std::string& path, const ImageFormat& format, uint16_t compression,
                unsigned threads, uint32_t inFlightLimit,
                std::function<void(std::vector<uint8_t>&)> write)
      : path_(path),
        format_(LayoutOf(format)),
        compression_(compression),
        samplesPerPixel_(Channels(format.space) + (format.alpha ? 1 : 0)),
        inFlightLimit_(inFlightLimit),
        write_(std::move(write)) {
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  }

  ~StripEncoders() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  // Queues the next strip once fewer than the limit are in flight, which bounds the memory;
  // `samples` is given back emptied, with room for a strip. Throws what encoding or writing an
  // earlier strip threw.
  void Submit(uint32_t rows, std::vector<uint8_t>& samples) {
    std::unique_lock<std::mutex> lock(mutex_);
    stripWritten_.wait(lock, [&] { return error_ || submitted_ - written_ < inFlightLimit_; });
    if (error_) std::rethrow_exception(error_);
    jobs_.push_back({submitted_++, rows, std::move(samples)});
    if (spare_.empty()) {
      samples = std::vector<uint8_t>();
    } else {
      samples = std::move(spare_.back());
      spare_.pop_back();
    }
    lock.unlock();
    queued_.notify_one();
  }

  // Waits until every strip is written. Throws what encoding or writing one threw.
  void Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    stripWritten_.wait(lock, [&] { return error_ || written_ == submitted_; });
    if (error_) std::rethrow_exception(error_);
  }

 private:
  struct Job {
    uint32_t strip;
    uint32_t rows;
    std::vector<uint8_t> samples;
  };
  struct Result {
    std::vector<uint8_t> bytes;
    std::exception_ptr error;
  };

  void Work() {
    LzwEncoder lzw;
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait(lock, [&] { return stopped_ || !jobs_.empty(); });
        if (stopped_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      Result result;
      try {
        result.bytes = compression_ == COMPRESSION_LZW
                           ? lzw.Encode(job.samples.data(), job.samples.size() / job.rows, job.rows,
                                        samplesPerPixel_)
                           : EncodeStrip(path_, format_, compression_, job.rows, job.samples);
      } catch (...) {
        result.error = std::current_exception();
      }
      job.samples.clear();
      std::unique_lock<std::mutex> lock(mutex_);
      spare_.push_back(std::move(job.samples));
      results_[job.strip] = std::move(result);
      if (!writing_) WriteDone(lock);
    }
  }

  // Writes the strips done from the next in order on, the lock released while writing.
  void WriteDone(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    for (auto next = results_.find(written_); !error_ && !stopped_ && next != results_.end();
         next = results_.find(written_)) {
      Result result = std::move(next->second);
      results_.erase(next);
      lock.unlock();
      if (!result.error) {
        try {
          write_(result.bytes);
        } catch (...) {
          result.error = std::current_exception();
        }
      }
      lock.lock();
      if (result.error) {
        error_ = result.error;
      } else {
        ++written_;
      }
      stripWritten_.notify_all();
    }
    writing_ = false;
  }

  std::string path_;
  ImageFormat format_;
  uint16_t compression_;
  unsigned samplesPerPixel_;
  uint32_t inFlightLimit_;
  std::function<void(std::vector<uint8_t>&)> write_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable queued_;        // workers: a strip to encode
  std::condition_variable stripWritten_;  // the writer: a strip is written, or failed
  std::deque<Job> jobs_;
  std::map<uint32_t, Result> results_;       // encoded, waiting for the strips before them
  std::vector<std::vector<uint8_t>> spare_;  // sample buffers to fill again
  uint32_t submitted_ = 0;
  uint32_t written_ = 0;
  bool writing_ = false;  // a worker is writing strips
  std::exception_ptr error_;
  bool stopped_ = false;
};

class TiffWriter : public ImageWriter {
 public:
  TiffWriter(const std::string& path, const ImageFormat& format, const WriteOptions& options)
      : path_(path),
        file_(path),
        tiff_(file_.TemporaryPath(), "w", path),
        format_(LayoutOf(format)),
        compression_(CompressionTag(options.compression)) {
    TIFF* tiff = tiff_.get();
    samplesPerPixel_ = static_cast<uint16_t>(Channels(format.space) + (format.alpha ? 1 : 0));
    const std::size_t rowBytes = std::size_t{format.width} * samplesPerPixel_;
    rowsPerStrip_ = static_cast<uint32_t>(
        std::min<std::size_t>(std::max<std::size_t>(1, kStripBytes / rowBytes), format.height));
    SetLayout(tiff, format, format.height, rowsPerStrip_, compression_);
    const bool resolution = format.xResolution > 0 && format.yResolution > 0;
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, resolution ? format.xResolution : 300.0f);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, resolution ? format.yResolution : 300.0f);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, resolution ? format.resolutionUnit : RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "tintara");
    if (!format.profile.empty()) {
      TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(format.profile.size()),
                   format.profile.data());
    }
    strip_.reserve(std::size_t{rowsPerStrip_} * rowBytes);
    if (compression_ == COMPRESSION_LZW) lzw_ = std::make_unique<LzwEncoder>();
  }

  void UseThreads(unsigned threads) override {
    if (compression_ != COMPRESSION_NONE && threads > 1 && !encoders_) {
      // One encoder a thread: encoding is most of the work of a compressed file. Enough strips
      // in flight to keep the threads busy, within some 1 MiB of samples each.
      const auto inFlightLimit = static_cast<uint32_t>(std::clamp<std::size_t>(
          kInFlightBytesPerThread * threads /
              (std::size_t{rowsPerStrip_} * format_.width * samplesPerPixel_),
          2, 2 * threads));
      encoders_ = std::make_unique<StripEncoders>(
          path_, format_, compression_, threads, inFlightLimit,
          [this](std::vector<uint8_t>& encoded) { WriteRaw(encoded); });
    }
  }

  void WriteRows(const uint8_t* colour, const uint8_t* alpha, uint32_t rows) override {
    const unsigned channels = Channels(format_.space);
    const std::size_t colourRow = std::size_t{format_.width} * channels;
    for (uint32_t r = 0; r < rows; ++r) {
      const uint8_t* in = colour + r * colourRow;
      if (format_.alpha) {
        const uint8_t* a = alpha + std::size_t{r} * format_.width;
        for (uint32_t x = 0; x < format_.width; ++x) {
          strip_.insert(strip_.end(), in + std::size_t{x} * channels,
                        in + std::size_t{x} * channels + channels);
          strip_.push_back(a[x]);
        }
      } else {
        strip_.insert(strip_.end(), in, in + colourRow);
      }
      if (++stripRows_ == rowsPerStrip_) EndStrip();
    }
  }

  void Finish() override {
    if (stripRows_ > 0) EndStrip();
    if (encoders_) encoders_->Finish();
    tiff_.Close();
    file_.Commit();
  }

 private:
  void EndStrip() {
    if (encoders_) {
      encoders_->Submit(stripRows_, strip_);
    } else if (lzw_) {
      std::vector<uint8_t> encoded =
          lzw_->Encode(strip_.data(), strip_.size() / stripRows_, stripRows_, samplesPerPixel_);
      WriteRaw(encoded);
    } else if (TIFFWriteEncodedStrip(tiff_.get(), written_, strip_.data(),
                                     static_cast<tmsize_t>(strip_.size())) < 0) {
      tiff_.Fail("cannot be written");
    } else {
      ++written_;
      StartWriteback();
    }
    strip_.clear();
    strip_.reserve(std::size_t{rowsPerStrip_} * format_.width * samplesPerPixel_);
    stripRows_ = 0;
  }

  // Writes the next strip in order, encoded.
  void WriteRaw(std::vector<uint8_t>& encoded) {
    if (TIFFWriteRawStrip(tiff_.get(), written_, encoded.data(),
                          static_cast<tmsize_t>(encoded.size())) < 0) {
      tiff_.Fail("cannot be written");
    }
    ++written_;
    StartWriteback();
  }

  // Starts writing the bytes written since the last stretch to the disk, without waiting for
  // them; the flush at the end waits for all. Where the system cannot, the flush does it all.
  void StartWriteback() {
    const int fd = TIFFFileno(tiff_.get());
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || end - writtenBack_ < kWritebackBytes) return;
    ::sync_file_range(fd, writtenBack_, end - writtenBack_, SYNC_FILE_RANGE_WRITE);
    writtenBack_ = end;
  }

  std::string path_;
  ReplacedFile file_;
  TiffHandle tiff_;
  ImageFormat format_;
  uint16_t compression_;
  uint16_t samplesPerPixel_ = 3;
  uint32_t rowsPerStrip_ = 1;
  std::vector<uint8_t> strip_;  // the rows of the strip being filled
  uint32_t stripRows_ = 0;
  uint32_t written_ = 0;   // strips in the file
  off_t writtenBack_ = 0;  // bytes handed to the disk
  std::unique_ptr<StripEncoders> encoders_;
  std::unique_ptr<LzwEncoder> lzw_;  // for LZW strips encoded on the writer's thread
};

}  // namespace

std::unique_ptr<ImageWriter> CreateTiff(const std::string& path, const ImageFormat& format,
                                        const WriteOptions& options) {
  // libtiff seeks back to write its directory: a pipe or a device would get a broken file.
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    throw ImageError(path + ": a TIFF file cannot be written to a pipe or device; " +
                     "write it to a regular file");
  }
  return std::make_unique<TiffWriter>(path, format, options);
}

}  // namespace imagefiles
