// tintara tiff info and tintara convert with TIFF files, run as processes.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "image/SeparatedHeader.h"
#include "image/TiffImage.h"
#include "image/TiffTestSupport.h"
#include "support/LinearCmykGrid.h"

namespace {

using imagetest::Bytes;
using imagetest::ReadBytes;
using imagetest::Tool;
using imagetest::WriteBytes;

// TINTARA_BIN_DIR is a string literal from the build, joined with the program name at compile
// time.
constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";

class ImageCommandTest : public imagetest::ScratchTest {};

// Builds a TIFF with libtiff's tools and compares the complete printout. 7 x 5 pixels of 4 bytes
// give an imageSize of 140 and rowBytes of 28.
TEST_F(ImageCommandTest, TiffInfoPrintsWhatLoadTakes) {
  std::string output;
  if (imagetest::RunShell("command -v raw2tiff && command -v tiffset", output) != 0)
    GTEST_SKIP() << "no libtiff tools";
  WriteBytes(Path("in.raw"), imagetest::Pattern(7 * 5 * 4));
  Tool("raw2tiff -w 7 -l 5 -b 4 -d byte -p cmyk -c none " + Path("in.raw") + " " + Path("in.tif"));
  // Tags 282 and 283 are the horizontal and vertical resolution. They get different values so that
  // a mix-up of the two would show in the printout.
  Tool("tiffset -s 282 300 " + Path("in.tif"));
  Tool("tiffset -s 283 150 " + Path("in.tif"));
  const std::string printed = Tool(std::string(kProgram) + " tiff info " + Path("in.tif"));
  EXPECT_EQ(printed,
            "imageSize: 140\nwidth: 7\nheight: 5\nimageKind: 64\nsamplesPerPixel: 4\n"
            "bitsPerSample: 8 8 8 8\nrowBytes: 28\nxResolution: 300/1\nyResolution: 150/1\n");
  // A TIFF starts with the byte order mark "II" or "MM"; "XX" is neither, so the command has to
  // end with 1 and the message.
  WriteBytes(Path("bad.tif"), Bytes{'X', 'X', 42, 0});
  EXPECT_EQ(imagetest::RunShell(std::string(kProgram) + " tiff info " + Path("bad.tif"), output),
            1);
  EXPECT_NE(output.find("tintara: This file is not a standard TIFF file!"), std::string::npos)
      << output;
}

using test_support::kCmykPixels;
using test_support::kRgbPixels;
using test_support::LinearCmykGrid;

TEST_F(ImageCommandTest, ConvertReadsAndWritesTiff) {
  std::filesystem::create_directories(Path("bin"));
  std::filesystem::create_directories(Path("color"));
  const Bytes grid = LinearCmykGrid({5, 10, 15}, {{{15, 0, 0, 0}, {0, 15, 0, 0}, {0, 0, 10, 5}}});
  WriteBytes(Path("color/otd.cvt"), grid);
  WriteBytes(Path("color/ctl.cvt"), grid);
  // The CMYK input as the system writes images: the separated-image header, then the pixels.
  Bytes cmyk(image::kSeparatedHeaderSize);
  image::WriteSeparatedHeader(cmyk.data(), 2, 2, 4);
  cmyk.insert(cmyk.end(), kCmykPixels.begin(), kCmykPixels.end());
  WriteBytes(Path("in.TIFF"), cmyk);
  const std::string convert = std::string(kProgram) + " convert --host-folder " + Path("bin");

  // CMYK TIFF to an RGB TIFF written by Save, which libtiff reads. These hand-made tables have
  // no profiles, so the output goes without one.
  Tool(convert + " --no-embed --from cmyk --to rgb " + Path("in.TIFF") + " " + Path("out.tif"));
  image::CClrTiffImage rgb;
  ASSERT_EQ(rgb.Load(Path("out.tif")), 1);
  EXPECT_EQ(rgb.info->imageKind, image::kRgb);
  EXPECT_EQ(rgb.info->width, 2u);
  EXPECT_EQ(rgb.info->xResolution[0], 300u);
  const auto* pixels = static_cast<const std::uint8_t*>(rgb.pixels.Lock());
  EXPECT_EQ(Bytes(pixels, pixels + rgb.pixels.Size()), kRgbPixels);
  std::string output;
  if (imagetest::RunShell("command -v tiffinfo", output) == 0) {
    const std::string info = Tool("tiffinfo " + Path("out.tif"));
    EXPECT_NE(info.find("Photometric Interpretation: RGB color"), std::string::npos) << info;
  }

  // CMYK TIFF to an ICC-Lab TIFF, whose pixels are the Lab bytes.
  Tool(convert + " --from cmyk --to lab " + Path("in.TIFF") + " " + Path("out-lab.tif"));
  if (imagetest::RunShell("command -v tiffinfo", output) == 0) {
    const std::string info = Tool("tiffinfo " + Path("out-lab.tif"));
    EXPECT_NE(info.find("Photometric Interpretation: ICC L*a*b*"), std::string::npos) << info;
  }
  Tool(convert + " --raw --from cmyk --to lab " + Path("in.TIFF") + " " + Path("out.lab"));
  EXPECT_EQ(ReadBytes(Path("out.lab")), kRgbPixels);

  // TIFF in, raw out; raw in, raw out stays as it was.
  Tool(convert + " --raw --from cmyk --to rgb " + Path("in.TIFF") + " " + Path("out.rgb"));
  EXPECT_EQ(ReadBytes(Path("out.rgb")), kRgbPixels);
  WriteBytes(Path("in.cmyk"), kCmykPixels);
  Tool(convert + " --raw --from cmyk --to rgb --width 2 --height 2 " + Path("in.cmyk") + " " +
       Path("raw.rgb"));
  EXPECT_EQ(ReadBytes(Path("raw.rgb")), kRgbPixels);

  // The size of a TIFF comes from the file; an RGB file is no CMYK input.
  EXPECT_EQ(imagetest::RunShell(convert + " --raw --from cmyk --to rgb --width 2 " +
                                    Path("in.TIFF") + " " + Path("x.rgb"),
                                output),
            2);
  EXPECT_EQ(
      imagetest::RunShell(
          convert + " --raw --from cmyk --to rgb " + Path("out.tif") + " " + Path("x.rgb"), output),
      2);
  EXPECT_NE(output.find("holds rgb pixels, not cmyk"), std::string::npos) << output;
}

}  // namespace
