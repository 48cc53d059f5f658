// tintara convert on image files, run as a user runs it, through the default colour folder
// beside the program. Files of every kind are made by peers (ImageMagick, libtiff's tiffcp,
// Pillow) or, for the Lab encodings and 16-bit rounding, written here with libtiff; a file's
// converted pixels must equal those of the same pixels given as raw bytes. Outputs are read back
// by tiffinfo, ImageMagick, Pillow and Little CMS.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <stdlib.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/ColprofProfile.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::ReadBytes;
using test_support::ReadText;
using test_support::WriteBytes;
using test_support::WriteText;

constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";
const std::string kColourFolder = TINTARA_BIN_DIR "/../color";
const std::string kSrgb = "/usr/share/color/argyll/ref/sRGB.icm";

Bytes Random(std::size_t count, std::uint32_t seed) {
  Bytes values(count);
  for (std::uint8_t& v : values) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<std::uint8_t>(seed >> 24);
  }
  return values;
}

std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

class ConvertImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-convert");
    ASSERT_FALSE(root_.empty());
    // Tables built from chosen profiles are cached here, not in the user's cache.
    ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string PathOf(const std::string& name) const { return root_ + "/" + name; }

  test_support::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {kProgram, "convert"});
    return test_support::RunProgram(args, root_, {"PRAVEX_TRACE"});
  }

  // Runs tintara convert and expects success; the raw output's bytes.
  Bytes Converted(const std::string& from, const std::string& to, const std::string& in,
                  std::vector<std::string> options = {}) {
    const std::string out = PathOf("converted.raw");
    fs::remove(out);
    std::vector<std::string> args{"--from", from, "--to", to, in, out, "--raw"};
    args.insert(args.end(), options.begin(), options.end());
    const test_support::ProgramResult r = Run(args);
    EXPECT_EQ(r.exit, 0) << in << ": " << r.err;
    return ReadBytes(out);
  }

  // A shell command in the scratch folder; its output when it succeeds.
  std::string Shell(const std::string& command) {
    std::string output;
    EXPECT_EQ(test_support::RunShell("cd '" + root_ + "' && " + command, output), 0)
        << command << "\n"
        << output;
    return output;
  }

  // A binary PPM (three samples) or PGM (one) of 8-bit samples.
  void WritePnm(const std::string& name, int width, int height, const Bytes& samples) {
    const bool grey = samples.size() == static_cast<std::size_t>(width) * height;
    std::string text = std::string(grey ? "P5\n" : "P6\n") + std::to_string(width) + " " +
                       std::to_string(height) + "\n255\n";
    text.append(samples.begin(), samples.end());
    WriteText(PathOf(name), text);
  }

  // What Python says, with Pillow's Image imported and the file's path in `f`; a warning
  // would be part of it.
  std::string Pillow(const std::string& file, const std::string& statements) {
    WriteText(PathOf("peer.py"),
              "import sys\nfrom PIL import Image\nf = sys.argv[1]\n" + statements + "\n");
    return Shell("/usr/bin/python3 peer.py '" + file + "'");
  }

  std::string root_;
};

// Every kind of RGB, CMYK and grey file converts to the bytes of its plain pixels.
TEST_F(ConvertImagesTest, EveryKindOfFileConvertsAsItsPlainPixels) {
  constexpr int kWidth = 37, kHeight = 29;  // tiles of 16 do not fit evenly
  const Bytes rgb = Random(kWidth * kHeight * 3, 1);
  const Bytes cmyk = Random(kWidth * kHeight * 4, 2);
  const Bytes grey = Random(kWidth * kHeight, 3);
  Bytes greyRgb;
  for (std::uint8_t v : grey) greyRgb.insert(greyRgb.end(), {v, v, v});
  WritePnm("rgb.ppm", kWidth, kHeight, rgb);
  WritePnm("grey.pgm", kWidth, kHeight, grey);
  WriteBytes(PathOf("in.cmyk"), cmyk);
  WriteBytes(PathOf("in.rgb"), rgb);
  WriteBytes(PathOf("grey.rgb"), greyRgb);
  const std::vector<std::string> size{"--width", std::to_string(kWidth), "--height",
                                      std::to_string(kHeight)};
  const Bytes fromRgb = Converted("rgb", "cmyk", PathOf("in.rgb"), size);
  const Bytes fromCmyk = Converted("cmyk", "rgb", PathOf("in.cmyk"), size);
  const Bytes fromGrey = Converted("rgb", "cmyk", PathOf("grey.rgb"), size);
  ASSERT_EQ(fromRgb.size(), cmyk.size());

  const std::string cmykIn = "-size " + Size(kWidth, kHeight) + " -depth 8 cmyk:in.cmyk";
  const struct {
    const char* space;  // rgb, cmyk or grey
    std::string make;   // a shell command writing "f" + extension
    const char* file;
  } cases[] = {
      {"rgb", "convert rgb.ppm -compress lzw f.tif", "f.tif"},
      {"rgb", "convert rgb.ppm -compress zip f.tif", "f.tif"},
      {"rgb", "convert rgb.ppm -compress rle f.tif", "f.tif"},  // PackBits
      {"rgb", "convert rgb.ppm -interlace plane f.tif", "f.tif"},
      {"rgb", "convert rgb.ppm -define tiff:tile-geometry=16x16 f.tif", "f.tif"},
      {"rgb", "convert rgb.ppm -depth 16 -compress zip f.tif", "f.tif"},
      {"rgb", "convert rgb.ppm -compress none p.tif && tiffcp -c lzw -p separate p.tif f.tif",
       "f.tif"},
      {"rgb", "convert rgb.ppm -compress none p.tif && tiffcp -t -w 16 -l 16 -p separate p.tif f.tif",
       "f.tif"},
      {"rgb", "/usr/bin/python3 -c \"from PIL import Image; Image.open('rgb.ppm').save('f.tif')\"",
       "f.tif"},
      {"rgb", "/usr/bin/python3 -c \"from PIL import Image; Image.open('rgb.ppm').save('f.png')\"",
       "f.png"},
      {"rgb", "convert rgb.ppm -depth 16 f.png", "f.png"},
      {"rgb", "convert rgb.ppm -interlace PNG f.png", "f.png"},
      {"cmyk", "convert " + cmykIn + " -compress lzw f.tif", "f.tif"},
      {"cmyk", "convert " + cmykIn + " -interlace plane -compress zip f.tif", "f.tif"},
      {"cmyk", "convert " + cmykIn + " -depth 16 f.tif", "f.tif"},
      {"cmyk", "convert " + cmykIn + " -define tiff:tile-geometry=16x16 f.tif", "f.tif"},
      {"grey", "convert grey.pgm -compress lzw f.tif", "f.tif"},
      {"grey", "convert grey.pgm -depth 16 f.tif", "f.tif"},
      {"grey", "convert grey.pgm f.png", "f.png"},
      {"grey", "convert grey.pgm -depth 16 f.png", "f.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.make);
    fs::remove(PathOf(c.file));
    Shell(c.make);
    const std::string space = c.space;
    const Bytes out = space == "cmyk" ? Converted("cmyk", "rgb", PathOf(c.file))
                                      : Converted("rgb", "cmyk", PathOf(c.file));
    EXPECT_EQ(out, space == "cmyk" ? fromCmyk : space == "grey" ? fromGrey : fromRgb);
  }
}

// A TIFF of one row written here with libtiff.
void WriteTiff(const std::string& path, std::uint16_t photometric, std::uint16_t bits,
               std::uint16_t samples, const void* row, std::uint32_t width) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
  if (photometric == PHOTOMETRIC_CIELAB && bits == 8) {
    // a* and b* are signed in CIE-Lab.
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
  }
  EXPECT_EQ(TIFFWriteScanline(tiff, const_cast<void*>(row), 0, 0), 1);
  TIFFClose(tiff);
}

// The Lab encodings and 16-bit samples, worked out by hand: each file holds the pixels of the
// 8-bit bytes beside it.
TEST_F(ConvertImagesTest, SampleEncodingsBecomeTheirBytes) {
  // Lab (100, -20, 30) and (50.2, 0, -128): bytes (255, 108, 158) and (128, 128, 0).
  const Bytes labBytes{255, 108, 158, 128, 128, 0};
  WriteBytes(PathOf("in.lab"), labBytes);
  const Bytes expected = Converted("lab", "rgb", PathOf("in.lab"), {"--width", "2", "--height", "1"});
  const std::int8_t cieLab8[] = {-1, -20, 30, -128, 0, -128};  // L 255 stored as the byte 0xFF
  const std::uint16_t iccLab16[] = {65535, 108 * 257 + 100, 158 * 257 - 100,
                                    128 * 257,  128 * 257,  0};
  // 16-bit CIE-Lab: L* unsigned, a* and b* signed in 256ths.
  auto s16 = [](int v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); };
  const std::uint16_t cieLab16[] = {65535,     s16(-20 * 256 + 100), s16(30 * 256 - 100),
                                    128 * 257, 0,                    s16(-128 * 256)};
  WriteTiff(PathOf("cie8.tif"), PHOTOMETRIC_CIELAB, 8, 3, cieLab8, 2);
  WriteTiff(PathOf("icc8.tif"), PHOTOMETRIC_ICCLAB, 8, 3, labBytes.data(), 2);
  WriteTiff(PathOf("icc16.tif"), PHOTOMETRIC_ICCLAB, 16, 3, iccLab16, 2);
  WriteTiff(PathOf("cie16.tif"), PHOTOMETRIC_CIELAB, 16, 3, cieLab16, 2);
  for (const char* name : {"cie8.tif", "icc8.tif", "icc16.tif", "cie16.tif"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Converted("lab", "rgb", PathOf(name)), expected);
  }

  // 16-bit samples round to the nearest byte: v / 257 for 127, 128, 129, 385, 386, 65535 is
  // 0.49, 0.498, 0.502, 1.498, 1.502 and 255. Min-is-white stores 255 - v.
  const std::uint16_t grey16[] = {127, 128, 129, 385, 386, 65535};
  const Bytes grey8{0, 0, 1, 1, 2, 255};
  const Bytes whiteIsZero{255, 255, 254, 254, 253, 0};
  Bytes rgb;
  for (std::uint8_t v : grey8) rgb.insert(rgb.end(), {v, v, v});
  WriteBytes(PathOf("grey.rgb"), rgb);
  const Bytes plain = Converted("rgb", "cmyk", PathOf("grey.rgb"), {"--width", "6", "--height", "1"});
  WriteTiff(PathOf("grey16.tif"), PHOTOMETRIC_MINISBLACK, 16, 1, grey16, 6);
  WriteTiff(PathOf("white8.tif"), PHOTOMETRIC_MINISWHITE, 8, 1, whiteIsZero.data(), 6);
  EXPECT_EQ(Converted("rgb", "cmyk", PathOf("grey16.tif")), plain);
  EXPECT_EQ(Converted("rgb", "cmyk", PathOf("white8.tif")), plain);
}

// Outputs that the peers read without a word of complaint, carrying the registered profile.
TEST_F(ConvertImagesTest, OutputsReadCleanlyInThePeers) {
  constexpr int kWidth = 40, kHeight = 30;
  const Bytes rgb = Random(kWidth * kHeight * 3, 4);
  WritePnm("rgb.ppm", kWidth, kHeight, rgb);
  Shell("convert rgb.ppm -alpha set -channel A -fx 'i/w' +channel rgba.png");
  Shell("convert rgb.ppm in.tif");
  const Bytes display = ReadBytes(kColourFolder + "/Gendisp7.icm");
  const Bytes printer = ReadBytes(kColourFolder + "/Jpnl34m7.icm");
  ASSERT_FALSE(display.empty());
  const struct {
    const char* in;
    const char* to;
    const char* out;
    std::vector<std::string> options;
    const char* mode;  // as Pillow names it; empty when Pillow cannot hold it
    const Bytes* profile;
  } cases[] = {
      {"rgb.ppm", "rgb", "o.tif", {}, "RGB", &display},
      {"rgb.ppm", "rgb", "o.tif", {"--compress", "lzw"}, "RGB", &display},
      {"rgb.ppm", "cmyk", "o.tif", {"--compress", "deflate"}, "CMYK", &printer},
      {"rgba.png", "cmyk", "o.tif", {}, "", &printer},  // Pillow has no CMYK with alpha
      {"rgba.png", "rgb", "o.tif", {"--compress", "lzw"}, "RGBA", &display},
      {"rgb.ppm", "lab", "o.tif", {}, "", nullptr},  // Pillow reads no ICC-Lab
      {"rgba.png", "rgb", "o.png", {}, "RGBA", &display},
      {"rgb.ppm", "rgb", "o.jpg", {"--quality", "80"}, "RGB", &display},
      {"rgb.ppm", "cmyk", "o.jpg", {}, "CMYK", &printer},
  };
  for (const auto& c : cases) {
    std::string name = std::string(c.in) + " to " + c.to + " " + c.out;
    for (const std::string& o : c.options) name += " " + o;
    SCOPED_TRACE(name);
    const std::string in = std::string(c.in) == "rgb.ppm" ? "in.tif" : c.in;
    fs::remove(PathOf(c.out));
    std::vector<std::string> args{"--from", "rgb", "--to", c.to, PathOf(in), PathOf(c.out)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test_support::ProgramResult r = Run(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string said;
    if (std::string(c.out) == "o.tif") {
      EXPECT_EQ(test_support::RunShell("tiffinfo -D '" + PathOf(c.out) + "' >/dev/null", said), 0);
      EXPECT_EQ(said, "") << "tiffinfo";
    }
    EXPECT_EQ(test_support::RunShell("identify -regard-warnings '" + PathOf(c.out) + "'", said), 0)
        << said;
    EXPECT_EQ(said.find("arning"), std::string::npos) << said;
    if (*c.mode != '\0') {
      const std::string pillow =
          Pillow(PathOf(c.out),
                 "im = Image.open(f)\nim.load()\nprint(im.mode, im.size[0], im.size[1])\n"
                 "open('icc', 'wb').write(im.info.get('icc_profile', b''))");
      EXPECT_EQ(pillow, std::string(c.mode) + " " + std::to_string(kWidth) + " " +
                            std::to_string(kHeight) + "\n");
      EXPECT_EQ(ReadBytes(PathOf("icc")), *c.profile);
    }
    if (std::string(c.mode) == "RGBA") {
      // The alpha channel passes through unchanged.
      const std::string alpha = "print(Image.open(f).getchannel('A').tobytes().hex())";
      EXPECT_EQ(Pillow(PathOf(c.out), alpha), Pillow(PathOf("rgba.png"), alpha));
    }
  }
}

}  // namespace
