// tintara sample-image: a photograph-like RGB test image for trying the conversions: smooth
// gradients over every hue and lightness, saturated patches, and a grey ramp.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/Command.h"
#include "imagefiles/ImageWriter.h"
#include "pravex.h"

namespace cli {
namespace {

// Applies to each side separately. At the limit the buffer takes 16384 * 16384 * 3 = 805306368
// bytes, and height * 3 in PaintSample still fits easily in 32 bits.
constexpr unsigned long kLargest = 16384;

// Top three fifths: hue along the row, from full colour at the top down to a dark shade. Next
// fifth: the six saturated primaries and secondaries, white and black. Last fifth: a grey ramp.
std::vector<uint8_t> PaintSample(uint32_t width, uint32_t height) {
  // Widening the width first makes the whole product a size_t calculation. The row offset below
  // does the same.
  std::vector<uint8_t> rgb(std::size_t{width} * height * 3);
  // Integer division rounds both bands down and the grey ramp takes the rest: 768 rows give 460
  // gradient, 153 patch and 155 ramp rows. With a single row both counts are 0, so that row is
  // ramp.
  const uint32_t gradientRows = height * 3 / 5;
  const uint32_t patchRows = height / 5;
  const uint8_t patches[8][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                                 {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}};
  std::vector<float> hsb(std::size_t{width} * 3);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = rgb.data() + std::size_t{y} * width * 3;
    if (y < gradientRows) {
      // Runs from 0 on the first gradient row to exactly 1 on the last. Heights 2 and 3 leave one
      // gradient row, where the division would be 0 / 0.
      const float down = gradientRows > 1 ? float(y) / float(gradientRows - 1) : 0.0f;
      for (uint32_t x = 0; x < width; ++x) {
        // Dividing by width rather than width - 1 keeps the hue below 360, which would repeat the
        // red of column 0: at width 1024 the last column is about 359.65. Down the band saturation
        // falls from 100 to 40, slowly at first, and brightness evenly from 100 to 25.
        hsb[3 * x] = 360.0f * float(x) / float(width);
        hsb[3 * x + 1] = 100.0f - 60.0f * down * down;
        hsb[3 * x + 2] = 100.0f - 75.0f * down;
      }
      // Converts one full row per call, so the hsb buffer holds a single row and is overwritten
      // for the next one.
      HSBToRGB(hsb.data(), row, static_cast<int32_t>(width));
    } else if (y < gradientRows + patchRows) {
      for (uint32_t x = 0; x < width; ++x) {
        // Maps the column to an index of 0 to 7. At width 1024 each patch is 128 pixels wide:
        // column 127 gives 0, column 128 gives 1. Below 8 columns some patches drop out; width 4
        // shows patches 0, 2, 4 and 6.
        const uint8_t* colour = patches[std::size_t{x} * 8 / width];
        for (int k = 0; k < 3; ++k) row[3 * x + k] = colour[k];
      }
    } else {
      for (uint32_t x = 0; x < width; ++x) {
        // Reaches 255 exactly in the last column, rounding down in between: at width 1024 column
        // 512 gives 127. A width of 1 would divide by zero, so it gets black.
        const auto grey = static_cast<uint8_t>(width > 1 ? 255ul * x / (width - 1) : 0);
        for (int k = 0; k < 3; ++k) row[3 * x + k] = grey;
      }
    }
  }
  return rgb;
}

int SampleImage(const Context&, const Options& options) {
  if (options.Positional().size() != 1) throw UsageError("sample-image takes OUT.tif");
  const unsigned long width = options.Has("width") ? options.Number("width") : 1024;
  const unsigned long height = options.Has("height") ? options.Number("height") : 768;
  // Tested while the values are still unsigned long; after the casts to 32 bits a huge number
  // could have wrapped into the accepted range.
  if (width == 0 || height == 0 || width > kLargest || height > kLargest) {
    throw UsageError("--width and --height lie within 1 to 16384");
  }
  imagefiles::ImageFormat format;
  format.width = static_cast<uint32_t>(width);
  format.height = static_cast<uint32_t>(height);
  const std::vector<uint8_t> rgb = PaintSample(format.width, format.height);
  std::unique_ptr<imagefiles::ImageWriter> writer =
      imagefiles::CreateTiff(options.Positional()[0], format, imagefiles::WriteOptions{});
  // The whole image goes over in one call. Finish has to follow the rows, and the line on stdout
  // comes after both, so it is not printed if either throws.
  writer->WriteRows(rgb.data(), nullptr, format.height);
  writer->Finish();
  std::printf("%s: %lu x %lu RGB\n", options.Positional()[0].c_str(), width, height);
  return 0;
}

const CommandRegistration kSampleImage({"sample-image",
                                        "write a photograph-like RGB test image as a TIFF file",
                                        "[--width W] [--height H] OUT.tif",
                                        {
                                            {"width", true, "W  pixels per row (default 1024)"},
                                            {"height", true, "H  rows (default 768)"},
                                        },
                                        SampleImage});

}  // namespace
}  // namespace cli
