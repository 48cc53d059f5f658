// PNG files through libpng: any bit depth, grey, palette, RGB, with or without alpha, read as
// 8-bit RGB; RGB written with its profile.
//
// libpng reports errors through a callback that must not return; ours throws ImageError. The
// exception passes through libpng's C frames, which carry unwind tables on this platform, and the
// png structures are destroyed by the reader or writer that owns them.

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "imagefiles/ImageReader.h"
#include "imagefiles/ImageWriter.h"
#include "imagefiles/ReplacedFile.h"

namespace imagefiles {
namespace {

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  const auto* path = static_cast<const std::string*>(png_get_error_ptr(png));
  throw ImageError(*path + ": is truncated or not a readable PNG image (" + message + ")");
}

void OnPngWarning(png_structp, png_const_charp) {}

// The file and libpng's structures, released however the reader or writer ends, its
// constructor's failures included.
struct PngHandles {
  bool writing = false;
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngHandles() {
    if (writing) {
      png_destroy_write_struct(&png, &info);
    } else {
      png_destroy_read_struct(&png, &info, nullptr);
    }
    if (file != nullptr) std::fclose(file);
  }
};

class PngReader : public ImageReader {
 public:
  PngReader(const std::string& path, OwnedStream stream) : path_(path) {
    file_ = stream.release();
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &path_, OnPngError, OnPngWarning);
    if (png_ == nullptr) throw ImageError("no memory for " + path);
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) throw ImageError("no memory for " + path);
    png_init_io(png_, file_);
    png_read_info(png_, info_);
    format_.width = png_get_image_width(png_, info_);
    format_.height = png_get_image_height(png_, info_);
    if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE) CheckInterlacedSize();
    // Everything becomes 8-bit RGB, with alpha where the file has alpha or transparency.
    png_set_expand(png_);
    png_set_scale_16(png_);
    png_set_gray_to_rgb(png_);
    passes_ = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    channels_ = png_get_channels(png_, info_);
    format_.space = ColourSpace::kRgb;
    format_.alpha = channels_ == 4;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png_, info_, &name, &compression, &profile, &length) != 0) {
      format_.profile.assign(profile, profile + length);
    }
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png_, info_, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
      format_.xResolution = static_cast<float>(x) / 100;
      format_.yResolution = static_cast<float>(y) / 100;
      format_.resolutionUnit = 3;
    }
    row_.resize(std::size_t{format_.width} * channels_);
  }

  void ReadRows(uint8_t* colour, uint8_t* alpha, uint32_t rows) override {
    // An interlaced image is complete only after its last pass: it is read whole.
    if (passes_ > 1 && whole_.empty()) {
      whole_.resize(std::size_t{format_.height} * row_.size());
      std::vector<png_bytep> pointers(format_.height);
      for (uint32_t y = 0; y < format_.height; ++y) pointers[y] = &whole_[y * row_.size()];
      png_read_image(png_, pointers.data());
    }
    for (uint32_t r = 0; r < rows; ++r, ++nextRow_) {
      const uint8_t* in = row_.data();
      if (passes_ > 1) {
        in = &whole_[std::size_t{nextRow_} * row_.size()];
      } else {
        png_read_row(png_, row_.data(), nullptr);
      }
      uint8_t* out = colour + std::size_t{r} * format_.width * 3;
      if (!format_.alpha) {
        std::memcpy(out, in, row_.size());
        continue;
      }
      uint8_t* a = alpha + std::size_t{r} * format_.width;
      for (uint32_t x = 0; x < format_.width; ++x) {
        std::memcpy(out + x * 3, in + x * 4, 3);
        a[x] = in[x * 4 + 3];
      }
    }
  }

 private:
  // An interlaced image is held whole until its last pass. Its deflated data must be able to
  // fill it: deflate expands at most 1032 to 1, so a header claiming more than the file's bytes
  // can hold is refused before anything is allocated. A pipe's length is unknown; an
  // interlaced image from a pipe is read up to kLargestPipedImage bytes.
  void CheckInterlacedSize() {
    const uint64_t channels = png_get_channels(png_, info_);
    const uint64_t bits = png_get_bit_depth(png_, info_);
    const uint64_t filtered =
        uint64_t{format_.height} * ((uint64_t{format_.width} * channels * bits + 7) / 8 + 1);
    struct stat st {};
    const int fd = fileno(file_);
    const bool sized = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const uint64_t whole = uint64_t{format_.height} * format_.width * 4;
    if (sized && filtered / kDeflateExpansion >= static_cast<uint64_t>(st.st_size)) {
      throw ImageError(path_ + ": is truncated or corrupt: its " + std::to_string(st.st_size) +
                       " bytes cannot hold the " + std::to_string(format_.width) + " x " +
                       std::to_string(format_.height) + " interlaced pixels it declares");
    }
    if (!sized && whole > kLargestPipedImage) {
      throw ImageError(path_ + ": an interlaced image of " + std::to_string(format_.width) + " x " +
                       std::to_string(format_.height) + " pixels is read from a regular file only");
    }
  }

  static constexpr uint64_t kDeflateExpansion = 1032;
  static constexpr uint64_t kLargestPipedImage = 256 << 20;

  std::string path_;
  PngHandles handles_;
  std::FILE*& file_ = handles_.file;
  png_structp& png_ = handles_.png;
  png_infop& info_ = handles_.info;
  int passes_ = 1;
  unsigned channels_ = 3;
  std::vector<uint8_t> row_;
  std::vector<uint8_t> whole_;
  uint32_t nextRow_ = 0;
};

[[noreturn]] void OnPngWriteError(png_structp png, png_const_charp message) {
  const auto* path = static_cast<const std::string*>(png_get_error_ptr(png));
  throw ImageError(*path + ": cannot be written (" + message + ")");
}

class PngWriter : public ImageWriter {
 public:
  PngWriter(const std::string& path, const ImageFormat& format)
      : path_(path), file_(path), format_(LayoutOf(format)) {
    stream_ = std::fopen(file_.TemporaryPath().c_str(), "wb");
    if (stream_ == nullptr) throw ImageError("cannot write " + path + ": " + std::strerror(errno));
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &path_, OnPngWriteError, OnPngWarning);
    if (png_ == nullptr) throw ImageError("no memory for " + path);
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) throw ImageError("no memory for " + path);
    png_init_io(png_, stream_);
    png_set_IHDR(png_, info_, format.width, format.height, 8,
                 format.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!format.profile.empty()) {
      png_set_iCCP(png_, info_, "ICC profile", PNG_COMPRESSION_TYPE_BASE, format.profile.data(),
                   static_cast<png_uint_32>(format.profile.size()));
    }
    if (format.xResolution > 0 && format.yResolution > 0 && format.resolutionUnit != 1) {
      const double perMetre = format.resolutionUnit == 3 ? 100 : 100 / 2.54;
      png_set_pHYs(png_, info_,
                   static_cast<png_uint_32>(std::lround(format.xResolution * perMetre)),
                   static_cast<png_uint_32>(std::lround(format.yResolution * perMetre)),
                   PNG_RESOLUTION_METER);
    }
    png_write_info(png_, info_);
    row_.resize(std::size_t{format.width} * 4);
  }

  void WriteRows(const uint8_t* colour, const uint8_t* alpha, uint32_t rows) override {
    for (uint32_t r = 0; r < rows; ++r) {
      const uint8_t* in = colour + std::size_t{r} * format_.width * 3;
      if (!format_.alpha) {
        png_write_row(png_, in);
        continue;
      }
      const uint8_t* a = alpha + std::size_t{r} * format_.width;
      for (uint32_t x = 0; x < format_.width; ++x) {
        std::memcpy(&row_[x * 4], in + x * 3, 3);
        row_[x * 4 + 3] = a[x];
      }
      png_write_row(png_, row_.data());
    }
  }

  void Finish() override {
    png_write_end(png_, nullptr);
    file_.Commit(stream_);
  }

 private:
  std::string path_;
  ReplacedFile file_;
  ImageFormat format_;
  PngHandles handles_{true};
  std::FILE*& stream_ = handles_.file;
  png_structp& png_ = handles_.png;
  png_infop& info_ = handles_.info;
  std::vector<uint8_t> row_;
};

}  // namespace

std::unique_ptr<ImageReader> OpenPng(const std::string& path, OwnedStream stream) {
  return std::make_unique<PngReader>(path, std::move(stream));
}

std::unique_ptr<ImageWriter> CreatePng(const std::string& path, const ImageFormat& format) {
  if (format.space != ColourSpace::kRgb) {
    throw ImageError(path + ": PNG holds RGB only, not " + SpaceName(format.space) +
                     "; write a TIFF file");
  }
  return std::make_unique<PngWriter>(path, format);
}

}  // namespace imagefiles
