// JPEG files through libjpeg-turbo: grey, RGB (YCbCr) and CMYK (YCCK) read, RGB and CMYK
// written, each with its profile.
//
// libjpeg's error_exit must not return; ours throws ImageError through libjpeg's C frames,
// which carry unwind tables on this platform. A warning means damaged data (a truncated file
// is one), which libjpeg would fill with grey: it fails the read as well.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "imagefiles/ImageReader.h"
#include "imagefiles/ImageWriter.h"
#include "imagefiles/ReplacedFile.h"

namespace imagefiles {
namespace {

// The manager must stay the first member: libjpeg hands its callbacks only common->err, and they
// cast that pointer back to JpegErrors to reach the two strings.
struct JpegErrors {
  jpeg_error_mgr manager{};
  std::string what;  // the path and what failed
  std::string path;
};

// A multi-scan (progressive) image is absorbed whole before its first row comes out: its
// scans and the coefficients it keeps are bounded, so that a small file cannot take minutes or
// gigabytes. Ordinary encoders write about ten scans.
constexpr int kMostScans = 64;
// 512 MiB. Single-scan images are not held to it, since they are decoded row by row without
// keeping their coefficients.
constexpr long kLargestCoefficients = 512L << 20;

// libjpeg calls this progress monitor again and again while it decodes, so the throw ends the work
// midway. Scan 64 still passes; scan 65 fails.
void CountScans(j_common_ptr common) {
  const auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMostScans) {
    throw ImageError(reinterpret_cast<JpegErrors*>(common->err)->path + ": has more than " +
                     std::to_string(kMostScans) +
                     " scans, which no ordinary encoder writes; it is not read");
  }
}

// The bytes of coefficients a multi-scan image keeps: 64 of 2 bytes for each block of each
// component, rows and columns of blocks padded to the component's sampling factors.
uint64_t CoefficientBytes(const jpeg_decompress_struct& info) {
  uint64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    const uint64_t h = static_cast<uint64_t>(component.h_samp_factor);
    const uint64_t v = static_cast<uint64_t>(component.v_samp_factor);
    // Rounds up to a multiple of the sampling factor. A 1000 x 1000 image with halved chroma has
    // 125 luma blocks across and h = 2, so 126; that gives 126 * 126 * 128 = 2032128 bytes for
    // luma and 63 * 63 * 128 = 508032 for each chroma component.
    const uint64_t columns = (component.width_in_blocks + h - 1) / h * h;
    const uint64_t rows = (component.height_in_blocks + v - 1) / v * v;
    bytes += columns * rows * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}

[[noreturn]] void Throw(j_common_ptr common) {
  auto* errors = reinterpret_cast<JpegErrors*>(common->err);
  char text[JMSG_LENGTH_MAX];
  (*common->err->format_message)(common, text);
  throw ImageError(errors->what + " (" + text + ")");
}

[[noreturn]] void OnJpegError(j_common_ptr common) {
  Throw(common);
}

// libjpeg passes -1 for a warning and 0 or more for trace messages, which are dropped here.
void OnJpegMessage(j_common_ptr common, int level) {
  if (level < 0) Throw(common);
}

// jpeg_std_error fills in every callback, so our two must be set after it. The manager is then
// referred to by address, so `errors` has to stay in place as long as the libjpeg object lives.
void InstallErrors(JpegErrors& errors, const std::string& what) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  errors.manager.emit_message = OnJpegMessage;
  errors.what = what;
}

// Adobe's CMYK JPEGs, the common kind, store inverted inks; so do the ones we write.
void Invert(uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(255 - bytes[i]);
}

// A struct of its own because the reader's constructor can throw: ~JpegReader would not run then,
// but the destructors of finished members do. `created` keeps the destroy call from a struct that
// libjpeg has not set up.
struct JpegReadHandles {
  JpegErrors errors;
  jpeg_decompress_struct info{};
  std::FILE* file = nullptr;
  bool created = false;
  ~JpegReadHandles() {
    if (created) jpeg_destroy_decompress(&info);
    if (file != nullptr) std::fclose(file);
  }
};

class JpegReader : public ImageReader {
 public:
  JpegReader(const std::string& path, OwnedStream stream) {
    jpeg_decompress_struct& info = handles_.info;
    handles_.file = stream.release();
    // The handlers come before jpeg_create_decompress, which already reports its own failures
    // through info.err.
    InstallErrors(handles_.errors, path + ": is truncated or not a readable JPEG image");
    handles_.errors.path = path;
    info.err = &handles_.errors.manager;
    jpeg_create_decompress(&info);
    handles_.created = true;
    // Set only now, like the progress monitor below, because jpeg_create_decompress clears the
    // struct and makes info.mem. The limit is 512 MiB for coefficients plus 64 MiB for libjpeg's
    // other buffers.
    info.mem->max_memory_to_use = kLargestCoefficients + (64L << 20);
    progress_.progress_monitor = CountScans;
    info.progress = &progress_;
    jpeg_stdio_src(&info, handles_.file);
    // APP2 markers carry the ICC profile in pieces. They are kept only if asked for before the
    // header is read; otherwise jpeg_read_icc_profile below would find none.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // The header already gives the block counts, so an image too large is refused before
    // jpeg_start_decompress allocates for it.
    if (jpeg_has_multiple_scans(&info) && CoefficientBytes(info) > kLargestCoefficients) {
      throw ImageError(path + ": is a progressive JPEG of " + std::to_string(info.image_width) +
                       " x " + std::to_string(info.image_height) + " pixels whose decoding needs " +
                       std::to_string(CoefficientBytes(info) >> 20) + " MiB; at most " +
                       std::to_string(kLargestCoefficients >> 20) + " MiB are used");
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not into RGB, so four-component files stay CMYK and grey
    // ones widen to three equal samples.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    inverted_ = cmyk && info.saw_Adobe_marker;
    JOCTET* profile = nullptr;
    unsigned length = 0;
    // The profile comes in a malloc'ed buffer that is ours to free.
    if (jpeg_read_icc_profile(&info, &profile, &length)) {
      format_.profile.assign(profile, profile + length);
      std::free(profile);
    }
    // JFIF's unit 1 is dots per inch and 2 dots per centimetre, which are TIFF's 2 and 3. Unit 0
    // gives only a pixel aspect ratio, so the resolution stays 0.
    if (info.density_unit == 1 || info.density_unit == 2) {
      format_.xResolution = info.X_density;
      format_.yResolution = info.Y_density;
      format_.resolutionUnit = info.density_unit == 1 ? 2 : 3;
    }
    // A multi-scan file is read to its end in this call, so its scan limit and damaged data show
    // up on opening. The output size is valid only afterwards.
    jpeg_start_decompress(&info);
    format_.width = info.output_width;
    format_.height = info.output_height;
    format_.space = cmyk ? ColourSpace::kCmyk : ColourSpace::kRgb;
  }

  // The alpha pointer is never touched, as format_.alpha stays false. Asking for rows past the
  // last one draws a libjpeg warning, which throws.
  void ReadRows(uint8_t* colour, uint8_t*, uint32_t rows) override {
    const std::size_t rowBytes = std::size_t{format_.width} * Channels(format_.space);
    for (uint32_t r = 0; r < rows; ++r) {
      JSAMPROW row = colour + r * rowBytes;
      if (jpeg_read_scanlines(&handles_.info, &row, 1) != 1) {
        throw ImageError(handles_.errors.what);
      }
      if (inverted_) Invert(row, rowBytes);
    }
  }

 private:
  JpegReadHandles handles_;
  jpeg_progress_mgr progress_{};
  bool inverted_ = false;
};

struct JpegWriteHandles {
  JpegErrors errors;
  jpeg_compress_struct info{};
  std::FILE* file = nullptr;
  bool created = false;
  ~JpegWriteHandles() {
    if (created) jpeg_destroy_compress(&info);
    if (file != nullptr) std::fclose(file);
  }
};

class JpegWriter : public ImageWriter {
 public:
  JpegWriter(const std::string& path, const ImageFormat& format, int quality)
      : file_(path), format_(LayoutOf(format)) {
    jpeg_compress_struct& info = handles_.info;
    handles_.file = std::fopen(file_.TemporaryPath().c_str(), "wb");
    if (handles_.file == nullptr) {
      throw ImageError("cannot write " + path + ": " + std::strerror(errno));
    }
    InstallErrors(handles_.errors, path + ": cannot be written");
    info.err = &handles_.errors.manager;
    jpeg_create_compress(&info);
    handles_.created = true;
    jpeg_stdio_dest(&info, handles_.file);
    info.image_width = format.width;
    info.image_height = format.height;
    const bool cmyk = format.space == ColourSpace::kCmyk;
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Needs in_color_space and resets the other parameters, so the marker, quality and density
    // must be set after it.
    jpeg_set_defaults(&info);
    // The marker goes with the inversion in WriteRows: JpegReader inverts CMYK back only when it
    // sees it.
    info.write_Adobe_marker = cmyk ? TRUE : FALSE;
    jpeg_set_quality(&info, quality, TRUE);
    if (format.xResolution > 0 && format.yResolution > 0 && format.resolutionUnit != 1) {
      info.density_unit = format.resolutionUnit == 3 ? 2 : 1;
      info.X_density = static_cast<UINT16>(std::lround(format.xResolution));
      info.Y_density = static_cast<UINT16>(std::lround(format.yResolution));
    }
    jpeg_start_compress(&info, TRUE);
    // The profile's markers belong between jpeg_start_compress and the first row.
    if (!format.profile.empty()) {
      jpeg_write_icc_profile(&info, format.profile.data(),
                             static_cast<unsigned>(format.profile.size()));
    }
    row_.resize(std::size_t{format.width} * info.input_components);
  }

  void WriteRows(const uint8_t* colour, const uint8_t*, uint32_t rows) override {
    for (uint32_t r = 0; r < rows; ++r) {
      // The caller's rows are const, so the inks are inverted in a copy.
      std::memcpy(row_.data(), colour + r * row_.size(), row_.size());
      if (format_.space == ColourSpace::kCmyk) Invert(row_.data(), row_.size());
      JSAMPROW row = row_.data();
      jpeg_write_scanlines(&handles_.info, &row, 1);
    }
  }

  // jpeg_finish_compress throws if fewer rows than the image height were written, so Commit is not
  // reached with an incomplete image.
  void Finish() override {
    jpeg_finish_compress(&handles_.info);
    file_.Commit(handles_.file);
  }

 private:
  // Declared before handles_, so it is destroyed after them: the stream is closed before file_
  // goes.
  ReplacedFile file_;
  ImageFormat format_;
  JpegWriteHandles handles_;
  std::vector<uint8_t> row_;
};

}  // namespace

std::unique_ptr<ImageReader> OpenJpeg(const std::string& path, OwnedStream stream) {
  return std::make_unique<JpegReader>(path, std::move(stream));
}

std::unique_ptr<ImageWriter> CreateJpeg(const std::string& path, const ImageFormat& format,
                                        int quality) {
  // Checked before the writer is made, so a refused format opens no temporary file.
  if (format.space == ColourSpace::kLab || format.alpha) {
    throw ImageError(path + ": JPEG holds RGB or CMYK without alpha, not " +
                     (format.alpha ? std::string("an alpha channel") : "lab") +
                     "; write a TIFF file");
  }
  return std::make_unique<JpegWriter>(path, format, quality);
}

}  // namespace imagefiles
