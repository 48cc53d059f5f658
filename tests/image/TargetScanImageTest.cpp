/*
 * Tests how CTargetScanImage averages the 288 patches of a scanned colour target. PaintScan draws
 * a synthetic scan from a layout in inches and keeps the values to expect; Fill places it straight
 * into the image object, while other tests go through a TIFF file and Load or through the
 * command-line tool. ExtractPatches must run before the values are compared. The remaining tests
 * cover scans that have to be refused and a patch block that could not be allocated.
 */
#include "image/TargetScanImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "image/TiffTestSupport.h"
#include "platform/RecordingFrontEnd.h"

namespace {

using image::CTargetScanImage;
using image::PatchValue;
using imagetest::Bytes;

// The target layouts in inches: patch size, band below the grey gap, grey gap, side and top
// margins.
struct Layout {
  double patch, bottomBand, greyGap, side, top;
};
constexpr Layout kReflective = {0.2533, 0.5, 0.2533, 0.24, 0.23};
constexpr Layout kTransparency = {0.1771, 0.3428, 0.1771, 0.1771, 0.1771};

struct Scan {
  int width, height;
  Bytes rgb;
  std::vector<PatchValue> expected;  // 264 chromatic patches row by row, then 24 grey ones
};

// Paints a target scan at `dpi`: 12 rows of 22 patches inside the side margins, the grey gap,
// then 24 grey patches from the left edge. Every patch has a colour of its own plus a
// period-3 ripple of +1 on seven pixels of nine, so a 3 x 3 average is colour + 7/9.
Scan PaintScan(const Layout& layout, int width, int height, double dpi) {
  Scan scan{width, height, Bytes(std::size_t(width) * height * 3), {}};
  // The largest values are 241, 230 and 198, and grey ends at 233, so adding the ripple never
  // overflows a byte.
  auto chromatic = [](int row, int column) {
    return PatchValue{static_cast<std::uint8_t>(10 + 11 * column),
                      static_cast<std::uint8_t>(10 + 20 * row),
                      static_cast<std::uint8_t>(60 + 3 * row + 5 * column), 0};
  };
  auto grey = [](int k) {
    const auto v = static_cast<std::uint8_t>(3 + 10 * k);
    return PatchValue{v, v, v, 0};
  };
  for (int y = 0; y < height; ++y) {
    // Positions are taken at pixel centres, hence the half.
    const double yi = (y + 0.5) / dpi;
    for (int x = 0; x < width; ++x) {
      const double xi = (x + 0.5) / dpi;
      // Background for margins and gaps. Its red of 250 lies above that of every patch, so a block
      // straying over an edge changes the average.
      PatchValue colour{250, 5, 250, 0};
      bool patch = false;
      // floor keeps the margin out: at 0.1 inch from the top of a reflective scan the quotient is
      // about -0.51, which gives row -1, whereas a plain cast would give row 0.
      const double row = std::floor((yi - layout.top) / layout.patch);
      const double column = std::floor((xi - layout.side) / layout.patch);
      const double greyTop = layout.top + 12 * layout.patch + layout.greyGap;
      if (row >= 0 && row < 12 && column >= 0 && column < 22) {
        colour = chromatic(static_cast<int>(row), static_cast<int>(column));
        patch = true;
      } else if (yi >= greyTop && yi < greyTop + layout.patch && xi / layout.patch < 24) {
        colour = grey(static_cast<int>(xi / layout.patch));
        patch = true;
      }
      // A 3 x 3 window meets every pair of remainders once wherever it starts, so exactly two of
      // its pixels go without the +1.
      const int ripple =
          patch && !((x % 3 == 0 && y % 3 == 0) || (x % 3 == 1 && y % 3 == 2)) ? 1 : 0;
      std::uint8_t* p = &scan.rgb[(std::size_t(y) * width + x) * 3];
      p[0] = static_cast<std::uint8_t>(colour.red + ripple);
      p[1] = static_cast<std::uint8_t>(colour.green + ripple);
      p[2] = static_cast<std::uint8_t>(colour.blue + ripple);
    }
  }
  // The order must match the extracted one: row r, column c is at 22r + c, and grey patch k at 264
  // + k. The colours are stored without the ripple, so averages have to be cut, not rounded: 10 +
  // 7/9 must come out as 10.
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 22; ++c) scan.expected.push_back(chromatic(r, c));
  }
  for (int k = 0; k < 24; ++k) scan.expected.push_back(grey(k));
  return scan;
}

// An RGB image in memory, as Load leaves it.
void Fill(CTargetScanImage& image, const Bytes& rgb, int width, int height, std::uint32_t numerator,
          std::uint32_t denominator, std::uint16_t kind = image::kRgb) {
  image.info = std::make_unique<image::ImageInfo>();
  image::ImageInfo& info = *image.info;
  info.width = static_cast<std::uint32_t>(width);
  info.height = static_cast<std::uint32_t>(height);
  info.imageKind = kind;
  info.samplesPerPixel = 3;
  info.bitsPerSample[0] = info.bitsPerSample[1] = info.bitsPerSample[2] = 8;
  info.rowBytes = info.width * 3;
  info.imageSize = info.rowBytes * info.height;
  info.xResolution[0] = numerator;
  info.xResolution[1] = denominator;
  image.pixels = platform::MemoryBlock::Allocate(info.imageSize);
  // An empty rgb leaves the pixels unset, which is enough for tests that look only at the return
  // code. Otherwise rgb must hold no more than width x height x 3 bytes, the size of the block.
  if (!rgb.empty()) std::memcpy(image.pixels.Lock(), rgb.data(), rgb.size());
}

// Needs a successful ExtractPatches beforehand. The fatal checks leave only this helper, before a
// null pointer could be read.
void ExpectPatches(CTargetScanImage& image, const std::vector<PatchValue>& expected) {
  ASSERT_EQ(image.GetPatchCount(), 288);
  const PatchValue* values = image.GetPatchValues();
  ASSERT_NE(values, nullptr);
  for (int i = 0; i < 288; ++i) {
    SCOPED_TRACE(testing::Message() << "patch " << i);
    EXPECT_EQ(values[i].red, expected[static_cast<std::size_t>(i)].red);
    EXPECT_EQ(values[i].green, expected[static_cast<std::size_t>(i)].green);
    EXPECT_EQ(values[i].blue, expected[static_cast<std::size_t>(i)].blue);
  }
}

TEST(TargetScanImageTest, AveragesEveryPatchOfPaintedScans) {
  struct Case {
    const char* name;
    bool reflective;
    int width, height;
    double dpi;
  };
  const Case cases[] = {
      {"reflective, 300 dpi", true, 1816, 1207, 300},
      {"reflective, 400 dpi", true, 2421, 1609, 400},
      {"transparency, 300 dpi", false, 1275, 847, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scan scan =
        PaintScan(c.reflective ? kReflective : kTransparency, c.width, c.height, c.dpi);
    CTargetScanImage image(c.reflective);
    Fill(image, scan.rgb, c.width, c.height, static_cast<std::uint32_t>(c.dpi), 1);
    ASSERT_EQ(image.ExtractPatches(), 1);
    ExpectPatches(image, scan.expected);
  }
}

TEST(TargetScanImageTest, LoadsAndExtractsAScanFile) {
  const Scan scan = PaintScan(kReflective, 1816, 1207, 300);
  imagetest::TiffBuilder tiff;
  const std::uint32_t bits = tiff.Shorts({8, 8, 8});
  // 600 / 2 is 300 dpi, so the test fails if the numerator alone is taken as the resolution.
  const std::uint32_t resolution = tiff.Longs({600, 2});
  const std::uint32_t data = tiff.Data(scan.rgb);
  // The arrays and pixels are added first because the entries need the offsets returned for them.
  // Tags follow in ascending order, as TIFF requires.
  tiff.Long(256, 1816);
  tiff.Long(257, 1207);
  tiff.Entry(258, 3, 3, bits);
  tiff.Short(262, 2);
  tiff.Long(273, data);
  tiff.Short(277, 3);
  tiff.Entry(282, 5, 1, resolution);
  tiff.Entry(283, 5, 1, resolution);
  tiff.EndDirectory();
  const std::string path = std::string(::testing::TempDir()) + "/tintara-target-scan.tif";
  imagetest::WriteBytes(path, tiff.bytes);

  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  CTargetScanImage image(true);
  ASSERT_EQ(image.Load(path), 1);
  ASSERT_EQ(image.ExtractPatches(), 1);
  ExpectPatches(image, scan.expected);
  // Loading and extracting a good scan must not raise a message.
  EXPECT_TRUE(frontEnd.messages.empty());
  std::remove(path.c_str());
}

TEST(TargetScanImageTest, ChecksKindResolutionAndSize) {
  struct Case {
    const char* name;
    int width, height;
    std::uint32_t numerator, denominator;
    std::uint16_t kind;
    int result;
  };
  // Most rows change one thing from the first, which is accepted. The 100 and 99 dpi rows scale
  // the size along with the resolution, 6.0526 x 99 being about 599, so the lower resolution is
  // what gets the second refused. The zero denominator must yield a refusal, not a division.
  const Case cases[] = {
      {"1816 x 1207 at 300 dpi", 1816, 1207, 300, 1, image::kRgb, 1},
      {"600 / 2 dpi", 1816, 1207, 600, 2, image::kRgb, 1},
      {"1900 pixels wide", 1900, 1207, 300, 1, image::kRgb, 0},
      {"1300 rows", 1816, 1300, 300, 1, image::kRgb, 0},
      {"100 dpi", 605, 402, 100, 1, image::kRgb, 1},
      {"99 dpi", 599, 398, 99, 1, image::kRgb, 0},
      {"resolution 300 / 0", 1816, 1207, 300, 0, image::kRgb, 0},
      {"CMYK", 1816, 1207, 300, 1, image::kSeparated, 0},
      // Within 0.2 inch, but the last grey patch's block lies beyond the right edge.
      {"1760 pixels wide", 1760, 1207, 300, 1, image::kRgb, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTargetScanImage image(true);
    Fill(image, {}, c.width, c.height, c.numerator, c.denominator, c.kind);
    EXPECT_EQ(image.ExtractPatches(), c.result);
  }
  // No image was filled in here, so extraction has to cope with missing info and pixels.
  CTargetScanImage empty(false);
  EXPECT_EQ(empty.ExtractPatches(), 0);
}

TEST(TargetScanImageTest, NoPatchesWithoutTheirBlock) {
  // The fault is in force only while the constructor runs, which is when the patch block is taken.
  // It is reset before Fill, whose own allocation must succeed so that the missing patch block
  // alone makes ExtractPatches return 0.
  platform::MemoryFaults::FailAllocation(1);
  CTargetScanImage image(true);
  platform::MemoryFaults::Reset();
  EXPECT_EQ(image.GetPatchCount(), 0);
  EXPECT_EQ(image.GetPatchValues(), nullptr);
  Fill(image, {}, 1816, 1207, 300, 1);
  EXPECT_EQ(image.ExtractPatches(), 0);
}

}  // namespace

namespace {

TEST(TargetScanImageTest, TargetExtractCommandPrintsThePatches) {
  const Scan scan = PaintScan(kTransparency, 1275, 847, 300);
  imagetest::TiffBuilder tiff(true);
  const std::uint32_t bits = tiff.Shorts({8, 8, 8});
  const std::uint32_t resolution = tiff.Longs({300, 1});
  const std::uint32_t data = tiff.Data(scan.rgb);
  tiff.Short(256, 1275);
  tiff.Short(257, 847);
  tiff.Entry(258, 3, 3, bits);
  tiff.Short(262, 2);
  tiff.Long(273, data);
  tiff.Short(277, 3);
  tiff.Entry(282, 5, 1, resolution);
  tiff.EndDirectory();
  const std::string path = std::string(::testing::TempDir()) + "/tintara-transparency-scan.tif";
  imagetest::WriteBytes(path, tiff.bytes);
  std::string expected = "PATCH RED GREEN BLUE\n";
  for (std::size_t i = 0; i < scan.expected.size(); ++i) {
    // Patches are numbered from 1 in the output: the first line is "1 10 10 60" and the last "288
    // 233 233 233".
    expected += std::to_string(i + 1) + " " + std::to_string(scan.expected[i].red) + " " +
                std::to_string(scan.expected[i].green) + " " +
                std::to_string(scan.expected[i].blue) + "\n";
  }
  const std::string command = std::string(TINTARA_BIN_DIR "/tintara target extract ") + path;
  EXPECT_EQ(imagetest::Tool(command + " --transparency"), expected);
  // Taken for a reflective target, the scan has the wrong size.
  std::string output;
  // The same file without the option must end with status 1, as 1275 pixels at 300 dpi is far from
  // the 1816 of a reflective target.
  EXPECT_EQ(imagetest::RunShell(command, output), 1);
  EXPECT_NE(output.find("is not a 24-bit RGB scan of the target's size"), std::string::npos)
      << output;
  std::remove(path.c_str());
}

}  // namespace
