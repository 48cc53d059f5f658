// tintara tiff info and tintara convert with TIFF files, run as processes.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "image/SeparatedHeader.h"
#include "image/TiffImage.h"
#include "image/TiffTestSupport.h"

namespace {

using imagetest::Bytes;
using imagetest::ReadBytes;
using imagetest::Tool;
using imagetest::WriteBytes;

constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";

class ImageCommandTest : public imagetest::ScratchTest {};

TEST_F(ImageCommandTest, TiffInfoPrintsWhatLoadTakes) {
  std::string output;
  if (imagetest::Run("command -v raw2tiff && command -v tiffset", output) != 0)
    GTEST_SKIP() << "no libtiff tools";
  WriteBytes(Path("in.raw"), imagetest::Pattern(7 * 5 * 4));
  Tool("raw2tiff -w 7 -l 5 -b 4 -d byte -p cmyk -c none " + Path("in.raw") + " " + Path("in.tif"));
  Tool("tiffset -s 282 300 " + Path("in.tif"));
  Tool("tiffset -s 283 150 " + Path("in.tif"));
  const std::string printed = Tool(std::string(kProgram) + " tiff info " + Path("in.tif"));
  EXPECT_EQ(printed,
            "imageSize: 140\nwidth: 7\nheight: 5\nimageKind: 64\nsamplesPerPixel: 4\n"
            "bitsPerSample: 8 8 8 8\nrowBytes: 28\nxResolution: 300/1\nyResolution: 150/1\n");
  WriteBytes(Path("bad.tif"), Bytes{'X', 'X', 42, 0});
  EXPECT_EQ(imagetest::Run(std::string(kProgram) + " tiff info " + Path("bad.tif"), output), 1);
  EXPECT_NE(output.find("tintara: This file is not a standard TIFF file!"), std::string::npos)
      << output;
}

// A 17^4-node CMYK grid of 3 bytes a node: channel j = base[j] + sum of slope[j][a] x node
// index a, behind the separated-image header.
Bytes LinearGrid(const std::array<int, 3>& base, const std::array<std::array<int, 4>, 3>& slope) {
  Bytes file(image::kSeparatedHeaderSize);
  image::WriteSeparatedHeader(file.data(), 289, 289, 3);
  for (int node = 0; node < 17 * 17 * 17 * 17; ++node) {
    const int index[4] = {node % 17, node / 17 % 17, node / 289 % 17, node / 4913};
    for (int j = 0; j < 3; ++j) {
      int value = base[j];
      for (int a = 0; a < 4; ++a) value += slope[j][a] * index[a];
      file.push_back(static_cast<std::uint8_t>(value));
    }
  }
  return file;
}

// Four CMYK pixels and what the grid R = 5 + 15 c, G = 10 + 15 m, B = 15 + 10 y + 5 k (node
// indices) gives for them: (56, 128, 40, 200) lies in cells (3, 8, 2, 12) with fractions
// (8, 0, 8, 8): 5 + 45 + (120 + 8) >> 4 = 58, 10 + 120 = 130, 15 + 20 + 60 + (80 + 40 + 8) >> 4
// = 103; (255, 17, 0, 255): cells (15, 1, 0, 15), fractions (15, 1, 0, 15): 5 + 225 + 14 = 244,
// 10 + 15 + 1 = 26, 15 + 75 + (75 + 8) >> 4 = 95.
const Bytes kCmyk{0, 0, 0, 0, 56, 128, 40, 200, 255, 17, 0, 255, 16, 32, 48, 64};
const Bytes kConverted{5, 10, 15, 58, 130, 103, 244, 26, 95, 20, 40, 65};

TEST_F(ImageCommandTest, ConvertReadsAndWritesTiff) {
  std::filesystem::create_directories(Path("bin"));
  std::filesystem::create_directories(Path("color"));
  const Bytes grid = LinearGrid({5, 10, 15}, {{{15, 0, 0, 0}, {0, 15, 0, 0}, {0, 0, 10, 5}}});
  WriteBytes(Path("color/otd.cvt"), grid);
  WriteBytes(Path("color/ctl.cvt"), grid);
  // The CMYK input as the system writes images: the separated-image header, then the pixels.
  Bytes cmyk(image::kSeparatedHeaderSize);
  image::WriteSeparatedHeader(cmyk.data(), 2, 2, 4);
  cmyk.insert(cmyk.end(), kCmyk.begin(), kCmyk.end());
  WriteBytes(Path("in.TIFF"), cmyk);
  const std::string convert = std::string(kProgram) + " convert --host-folder " + Path("bin");

  // CMYK TIFF to an RGB TIFF written by Save, which libtiff reads.
  Tool(convert + " --from cmyk --to rgb " + Path("in.TIFF") + " " + Path("out.tif"));
  image::CClrTiffImage rgb;
  ASSERT_EQ(rgb.Load(Path("out.tif")), 1);
  EXPECT_EQ(rgb.info->imageKind, image::kRgb);
  EXPECT_EQ(rgb.info->width, 2u);
  EXPECT_EQ(rgb.info->xResolution[0], 300u);
  const auto* pixels = static_cast<const std::uint8_t*>(rgb.pixels.Lock());
  EXPECT_EQ(Bytes(pixels, pixels + rgb.pixels.Size()), kConverted);
  std::string output;
  if (imagetest::Run("command -v tiffinfo", output) == 0) {
    const std::string info = Tool("tiffinfo " + Path("out.tif"));
    EXPECT_NE(info.find("Photometric Interpretation: RGB color"), std::string::npos) << info;
  }

  // CMYK TIFF to Lab behind the separated-image header of three samples.
  Tool(convert + " --from cmyk --to lab " + Path("in.TIFF") + " " + Path("out-lab.tif"));
  Bytes lab(image::kSeparatedHeaderSize);
  image::WriteSeparatedHeader(lab.data(), 2, 2, 3);
  lab.insert(lab.end(), kConverted.begin(), kConverted.end());
  EXPECT_EQ(ReadBytes(Path("out-lab.tif")), lab);

  // TIFF in, raw out; raw in, raw out stays as it was.
  Tool(convert + " --from cmyk --to rgb " + Path("in.TIFF") + " " + Path("out.rgb"));
  EXPECT_EQ(ReadBytes(Path("out.rgb")), kConverted);
  WriteBytes(Path("in.cmyk"), kCmyk);
  Tool(convert + " --from cmyk --to rgb --width 2 --height 2 " + Path("in.cmyk") + " " +
       Path("raw.rgb"));
  EXPECT_EQ(ReadBytes(Path("raw.rgb")), kConverted);

  // The size of a TIFF comes from the file; an RGB file is no CMYK input.
  EXPECT_EQ(imagetest::Run(convert + " --from cmyk --to rgb --width 2 " + Path("in.TIFF") + " " +
                               Path("x.rgb"),
                           output),
            2);
  EXPECT_EQ(imagetest::Run(
                convert + " --from cmyk --to rgb " + Path("out.tif") + " " + Path("x.rgb"), output),
            1);
  EXPECT_NE(output.find("is not an 8-bit cmyk TIFF image"), std::string::npos) << output;
}

}  // namespace
