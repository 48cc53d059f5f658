// Baseline TIFF files through libtiff: RGB, CMYK (separated) or ICC-Lab, 8 bits, contiguous
// strips, with the profile, the resolution and an alpha channel when there is one.

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagefiles/ImageWriter.h"
#include "imagefiles/ReplacedFile.h"
#include "imagefiles/TiffHandle.h"

namespace imagefiles {
namespace {

// Strips of about this many bytes: few enough for a short offset table, small enough for a
// reader's memory.
constexpr std::size_t kStripBytes = 256 * 1024;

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

class TiffWriter : public ImageWriter {
 public:
  TiffWriter(const std::string& path, const ImageFormat& format, const WriteOptions& options)
      : file_(path), tiff_(file_.TemporaryPath(), "w"), format_(format) {
    TIFF* tiff = tiff_.get();
    const unsigned channels = Channels(format.space);
    samplesPerPixel_ = static_cast<uint16_t>(channels + (format.alpha ? 1 : 0));
    row_.resize(std::size_t{format.width} * samplesPerPixel_);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, format.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, format.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel_);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const uint16_t compression = CompressionTag(options.compression);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (compression != COMPRESSION_NONE)
      TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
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
      const uint16_t kind =
          format.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    const std::size_t rows = std::max<std::size_t>(1, kStripBytes / row_.size());
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                 static_cast<uint32_t>(std::min<std::size_t>(rows, format.height)));
    const bool resolution = format.xResolution > 0 && format.yResolution > 0;
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, resolution ? format.xResolution : 300.0f);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, resolution ? format.yResolution : 300.0f);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, resolution ? format.resolutionUnit : RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "tintara");
    if (!format.profile.empty()) {
      TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(format.profile.size()),
                   format.profile.data());
    }
  }

  void WriteRows(const uint8_t* colour, const uint8_t* alpha, uint32_t rows) override {
    const unsigned channels = Channels(format_.space);
    const std::size_t colourRow = std::size_t{format_.width} * channels;
    for (uint32_t r = 0; r < rows; ++r, ++nextRow_) {
      // libtiff's predictor may change the row it is given, so it gets our copy.
      const uint8_t* in = colour + r * colourRow;
      if (format_.alpha) {
        const uint8_t* a = alpha + std::size_t{r} * format_.width;
        for (uint32_t x = 0; x < format_.width; ++x) {
          std::memcpy(&row_[std::size_t{x} * samplesPerPixel_], in + std::size_t{x} * channels,
                      channels);
          row_[std::size_t{x} * samplesPerPixel_ + channels] = a[x];
        }
      } else {
        std::memcpy(row_.data(), in, colourRow);
      }
      if (TIFFWriteScanline(tiff_.get(), row_.data(), nextRow_, 0) != 1)
        tiff_.Fail("cannot be written");
    }
  }

  void Finish() override {
    tiff_.Close();
    file_.Commit();
  }

 private:
  ReplacedFile file_;
  TiffHandle tiff_;
  ImageFormat format_;
  uint16_t samplesPerPixel_ = 3;
  std::vector<uint8_t> row_;
  uint32_t nextRow_ = 0;
};

}  // namespace

std::unique_ptr<ImageWriter> CreateTiff(const std::string& path, const ImageFormat& format,
                                        const WriteOptions& options) {
  return std::make_unique<TiffWriter>(path, format, options);
}

}  // namespace imagefiles
