// tintara convert on image files, run as a user runs it, through the default colour folder
// beside the program. Files of every kind are made by peers (ImageMagick, libtiff's tiffcp,
// Pillow) or, for the Lab encodings and 16-bit rounding, written here with libtiff; a file's
// converted pixels must equal those of the same pixels given as raw bytes. Outputs are read back
// by tiffinfo, ImageMagick, Pillow and Little CMS.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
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
      {"rgb",
       "convert rgb.ppm -compress none p.tif && tiffcp -t -w 16 -l 16 -p separate p.tif f.tif",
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
  const Bytes expected =
      Converted("lab", "rgb", PathOf("in.lab"), {"--width", "2", "--height", "1"});
  const std::int8_t cieLab8[] = {-1, -20, 30, -128, 0, -128};  // L 255 stored as the byte 0xFF
  const std::uint16_t iccLab16[] = {65535,     108 * 257 + 100, 158 * 257 - 100,
                                    128 * 257, 128 * 257,       0};
  // 16-bit CIE-Lab: L* unsigned, a* and b* signed in 256ths.
  auto s16 = [](int v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); };
  const std::uint16_t cieLab16[] = {65535, s16(-20 * 256 + 100), s16(30 * 256 - 100), 128 * 257,
                                    0,     s16(-128 * 256)};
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
  const Bytes plain =
      Converted("rgb", "cmyk", PathOf("grey.rgb"), {"--width", "6", "--height", "1"});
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

// Reads a TIFF of 8-bit samples whole: its photometric kind and pixels.
Bytes ReadTiff(const std::string& path, std::uint16_t& photometric) {
  Bytes pixels;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  EXPECT_NE(tiff, nullptr) << path;
  if (tiff == nullptr) return pixels;
  std::uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  const tmsize_t row = TIFFScanlineSize(tiff);
  pixels.resize(static_cast<std::size_t>(row) * height);
  for (std::uint32_t y = 0; y < height; ++y) TIFFReadScanline(tiff, &pixels[y * row], y, 0);
  TIFFClose(tiff);
  return pixels;
}

// Our Lab output is ICC-Lab: the bytes Little CMS makes of the same colours through the
// registered display profile in its ICC-Lab format (TYPE_Lab_8), within the tables' accuracy.
TEST_F(ConvertImagesTest, LabOutputIsIccLab) {
  const Bytes patches{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128};
  WritePnm("patches.ppm", 5, 1, patches);
  Shell("convert patches.ppm patches.tif");
  ASSERT_EQ(Run({"--from", "rgb", "--to", "lab", PathOf("patches.tif"), PathOf("lab.tif")}).exit,
            0);
  std::uint16_t photometric = 0;
  const Bytes lab = ReadTiff(PathOf("lab.tif"), photometric);
  EXPECT_EQ(photometric, PHOTOMETRIC_ICCLAB);
  ASSERT_EQ(lab.size(), patches.size());
  cmsHPROFILE display = cmsOpenProfileFromFile((kColourFolder + "/Gendisp7.icm").c_str(), "r");
  cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
  ASSERT_NE(display, nullptr);
  cmsHTRANSFORM t = cmsCreateTransform(display, TYPE_RGB_8, labProfile, TYPE_Lab_8,
                                       INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(t, nullptr);
  Bytes peer(patches.size());
  cmsDoTransform(t, patches.data(), peer.data(), 5);
  cmsDeleteTransform(t);
  cmsCloseProfile(labProfile);
  cmsCloseProfile(display);
  for (std::size_t i = 0; i < lab.size(); ++i) EXPECT_NEAR(lab[i], peer[i], 4) << "sample " << i;
}

// A table of the two chosen profiles equals the one `tintara transfer` builds for them, is built
// once, and stays within the accuracy of the built tables against Little CMS.
TEST_F(ConvertImagesTest, ChosenProfilesConvertThroughTheirOwnTable) {
  std::string log;
  const std::string fogra =
      test_support::Fogra39Profile(fs::path(TINTARA_SHARED_CACHE) / "colprof", log);
  ASSERT_FALSE(fogra.empty()) << log;
  constexpr int kCount = 2000;
  const Bytes rgb = Random(kCount * 3, 5);
  const Bytes cmyk = Random(kCount * 4, 6);
  WritePnm("rgb.ppm", kCount, 1, rgb);
  Shell("convert rgb.ppm rgb.tif");
  WriteBytes(PathOf("in.cmyk"), cmyk);
  Shell("convert -size " + Size(kCount, 1) + " -depth 8 cmyk:in.cmyk cmyk.tif");

  fs::create_directories(PathOf("tables"));
  const auto transfer = [&](const std::string& first, const std::string& second,
                            const std::string& table) {
    const test_support::ProgramResult r = test_support::RunProgram(
        {kProgram, "transfer", kColourFolder, first, second, PathOf("tables/" + table)}, root_);
    ASSERT_EQ(r.exit, 0) << r.err;
  };
  transfer(kSrgb, fogra, "dto.cvt");
  transfer(fogra, kSrgb, "otd.cvt");
  const std::vector<std::string> chosenRgb{"--source-profile", kSrgb, "--dest-profile", fogra};
  const std::vector<std::string> chosenCmyk{"--source-profile", fogra, "--dest-profile", kSrgb};
  const std::vector<std::string> tables{"--table-folder", PathOf("tables")};
  const Bytes toCmyk = Converted("rgb", "cmyk", PathOf("rgb.tif"), chosenRgb);
  const Bytes toRgb = Converted("cmyk", "rgb", PathOf("cmyk.tif"), chosenCmyk);
  EXPECT_EQ(toCmyk, Converted("rgb", "cmyk", PathOf("rgb.tif"), tables));
  EXPECT_EQ(toRgb, Converted("cmyk", "rgb", PathOf("cmyk.tif"), tables));

  // The second conversion of a pair builds nothing.
  std::vector<fs::path> built;
  for (const auto& entry : fs::recursive_directory_iterator(PathOf("cache/tintara"))) {
    if (entry.path().extension() == ".cvt") built.push_back(entry.path());
  }
  ASSERT_EQ(built.size(), 4u);  // each pair's table beside a copy of the other direction's
  std::vector<fs::file_time_type> times;
  for (const fs::path& table : built) times.push_back(fs::last_write_time(table));
  EXPECT_EQ(Converted("rgb", "cmyk", PathOf("rgb.tif"), chosenRgb), toCmyk);
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(fs::last_write_time(built[i]), times[i]) << built[i];
  }

  // A cached table cut short, emptied or with a good header over another body is built again:
  // the colours stay those of the table transfer builds.
  std::vector<fs::path> cachedTables;
  for (const fs::path& table : built) {
    if (fs::exists(table.string() + ".digest")) cachedTables.push_back(table);
  }
  ASSERT_EQ(cachedTables.size(), 2u);
  const std::function<Bytes(const Bytes&)> damages[] = {
      [](const Bytes& table) { return Bytes(table.begin(), table.begin() + table.size() / 2); },
      [](const Bytes&) { return Bytes(); },
      [](const Bytes& table) {
        Bytes damaged = Random(table.size(), 7);
        std::copy(table.begin(), table.begin() + 212, damaged.begin());
        return damaged;
      },
  };
  for (const auto& damage : damages) {
    for (const fs::path& table : cachedTables) WriteBytes(table, damage(ReadBytes(table)));
    EXPECT_EQ(Converted("rgb", "cmyk", PathOf("rgb.tif"), chosenRgb), toCmyk);
    EXPECT_EQ(Converted("cmyk", "rgb", PathOf("cmyk.tif"), chosenCmyk), toRgb);
  }

  // Against Little CMS on the same profiles, both seen through the destination profile.
  cmsHPROFILE source = cmsOpenProfileFromFile(kSrgb.c_str(), "r");
  cmsHPROFILE printer = cmsOpenProfileFromFile(fogra.c_str(), "r");
  cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(printer, nullptr);
  const cmsUInt32Number intent = cmsGetHeaderRenderingIntent(printer);
  const auto transform = [&](cmsHPROFILE from, cmsUInt32Number fromType, cmsHPROFILE to,
                             cmsUInt32Number toType, const void* in, void* out) {
    cmsHTRANSFORM t = cmsCreateTransform(from, fromType, to, toType, intent,
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    ASSERT_NE(t, nullptr);
    cmsDoTransform(t, in, out, kCount);
    cmsDeleteTransform(t);
  };
  const auto deltaE = [&](const Bytes& ours, const Bytes& peer, cmsHPROFILE seenBy,
                          cmsUInt32Number type, double meanBound, double p95Bound) {
    std::vector<cmsCIELab> a(kCount), b(kCount);
    transform(seenBy, type, labProfile, TYPE_Lab_DBL, ours.data(), a.data());
    transform(seenBy, type, labProfile, TYPE_Lab_DBL, peer.data(), b.data());
    std::vector<double> d(kCount);
    for (int i = 0; i < kCount; ++i) d[i] = cmsCIE2000DeltaE(&a[i], &b[i], 1, 1, 1);
    std::sort(d.begin(), d.end());
    double sum = 0;
    for (double v : d) sum += v;
    EXPECT_LT(sum / kCount, meanBound);
    EXPECT_LT(d[kCount * 95 / 100], p95Bound);
  };
  Bytes peerCmyk(cmyk.size()), peerRgb(rgb.size());
  transform(source, TYPE_RGB_8, printer, TYPE_CMYK_8, rgb.data(), peerCmyk.data());
  transform(printer, TYPE_CMYK_8, source, TYPE_RGB_8, cmyk.data(), peerRgb.data());
  deltaE(toCmyk, peerCmyk, printer, TYPE_CMYK_8, 1.5, 3.0);
  deltaE(toRgb, peerRgb, source, TYPE_RGB_8, 2.0, 4.0);
  cmsCloseProfile(labProfile);
  cmsCloseProfile(printer);
  cmsCloseProfile(source);
}

// An embedded profile other than the registered one converts through a table built for it.
TEST_F(ConvertImagesTest, EmbeddedProfileChoosesItsTable) {
  const Bytes rgb = Random(500 * 3, 7);
  WritePnm("rgb.ppm", 500, 1, rgb);
  Shell("convert rgb.ppm plain.tif");
  Shell("convert rgb.ppm -profile " + kSrgb + " tagged.tif");
  const std::string printer = kColourFolder + "/Jpnl34m7.icm";
  const Bytes viaProfile = Converted("rgb", "cmyk", PathOf("plain.tif"),
                                     {"--source-profile", kSrgb, "--dest-profile", printer});
  const Bytes system = Converted("rgb", "cmyk", PathOf("plain.tif"));
  EXPECT_NE(viaProfile, system);
  EXPECT_EQ(Converted("rgb", "cmyk", PathOf("tagged.tif")), viaProfile);
  EXPECT_EQ(Converted("rgb", "cmyk", PathOf("tagged.tif"), {"--ignore-embedded"}), system);
  // The registered display profile embedded is the system's own: nothing to build.
  fs::remove_all(PathOf("cache"));
  Shell("convert rgb.ppm -profile " + kColourFolder + "/Gendisp7.icm own.tif");
  EXPECT_EQ(Converted("rgb", "cmyk", PathOf("own.tif")), system);
  EXPECT_FALSE(fs::exists(PathOf("cache/tintara")) && !fs::is_empty(PathOf("cache/tintara")));
}

// A grey image tagged with a grey profile converts from that profile (its neutral axis taken
// as RGB) to the registered printer profile, as Little CMS converts the grey pixels; with an
// XYZ and a Lab connection space.
TEST_F(ConvertImagesTest, GreyImagesConvertFromTheirGreyProfile) {
  const std::string greyProfiles[] = {"/usr/share/color/icc/ghostscript/sgray.icc",
                                      "/usr/share/color/icc/Gray-CIE_L.icc"};
  Bytes ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(i);
  WritePnm("ramp.pgm", 256, 1, ramp);
  const std::string printer = kColourFolder + "/Jpnl34m7.icm";
  cmsHPROFILE output = cmsOpenProfileFromFile(printer.c_str(), "r");
  cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
  ASSERT_NE(output, nullptr);
  for (const std::string& grey : greyProfiles) {
    SCOPED_TRACE(grey);
    if (!fs::exists(grey)) {
      std::printf("%s is not installed (ghostscript, icc-profiles-free); skipped\n", grey.c_str());
      continue;
    }
    Shell("convert ramp.pgm -profile '" + grey + "' grey.tif");
    const Bytes ours = Converted("rgb", "cmyk", PathOf("grey.tif"));
    ASSERT_EQ(ours.size(), 256u * 4);
    cmsHPROFILE input = cmsOpenProfileFromFile(grey.c_str(), "r");
    ASSERT_NE(input, nullptr);
    Bytes peer(256 * 4);
    cmsHTRANSFORM t = cmsCreateTransform(input, TYPE_GRAY_8, output, TYPE_CMYK_8,
                                         INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    ASSERT_NE(t, nullptr);
    cmsDoTransform(t, ramp.data(), peer.data(), 256);
    cmsDeleteTransform(t);
    cmsCloseProfile(input);
    std::vector<cmsCIELab> a(256), b(256);
    cmsHTRANSFORM seen = cmsCreateTransform(output, TYPE_CMYK_8, labProfile, TYPE_Lab_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    ASSERT_NE(seen, nullptr);
    cmsDoTransform(seen, ours.data(), a.data(), 256);
    cmsDoTransform(seen, peer.data(), b.data(), 256);
    cmsDeleteTransform(seen);
    double sum = 0, worst = 0;
    for (int i = 0; i < 256; ++i) {
      const double d = cmsCIE2000DeltaE(&a[i], &b[i], 1, 1, 1);
      sum += d;
      worst = std::max(worst, d);
    }
    std::printf("%s: dE00 mean %.2f max %.2f\n", grey.c_str(), sum / 256, worst);
    EXPECT_LE(sum / 256, 1.5);
    EXPECT_LE(worst, 3.5);
  }
  cmsCloseProfile(labProfile);
  cmsCloseProfile(output);
}

// Profiles from outside chosen on the command line: ghostscript's CMYK profile with its XYZ
// tables (the matrix of XYZ input, the XYZ encoding) gives Little CMS's colours; a profile
// that cannot stand on its side is refused, naming it and the reason, before anything is built.
TEST_F(ConvertImagesTest, ChosenProfilesFromOutside) {
  const std::string srgb = "/usr/share/color/icc/colord/sRGB.icc";
  const std::string psCmyk = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
  if (!fs::exists(srgb) || !fs::exists(psCmyk)) {
    GTEST_SKIP() << "colord-data or ghostscript's profiles are not installed";
  }
  // transicc -n -t1 -i sRGB.icc -o ps_cmyk.icc: 255 0 0 gives 28.52 97.40 98.19 0.00 %.
  const test_support::ProgramResult red =
      Run({"--from", "rgb", "--to", "cmyk", "--values", "--source-profile", srgb,
           "--dest-profile", psCmyk, "255", "0", "0"});
  ASSERT_EQ(red.exit, 0) << red.err;
  std::istringstream values(red.out);
  const double peer[4] = {28.52, 97.40, 98.19, 0.0};
  for (double percent : peer) {
    int byte = -1;
    values >> byte;
    EXPECT_NEAR(byte / 2.55, percent, 3.0) << red.out;
  }
  struct Refused {
    std::string from, to, source, dest, says;
  };
  const Refused refused[] = {
      {"rgb", "cmyk", srgb, "/usr/share/color/icc/Gray.icc",
       "/usr/share/color/icc/Gray.icc cannot serve as the cmyk profile: its colour space is "
       "GRAY, not CMYK"},
      {"cmyk", "rgb", psCmyk, "/usr/share/color/icc/LCMSLABI.ICM",
       "/usr/share/color/icc/LCMSLABI.ICM cannot serve as the rgb profile: its colour space is "
       "Lab, not RGB"},
  };
  for (const Refused& r : refused) {
    if (!fs::exists(r.dest)) continue;
    std::vector<std::string> args{"--from", r.from, "--to", r.to, "--values",
                                  "--source-profile", r.source, "--dest-profile", r.dest};
    args.resize(args.size() + (r.from == "rgb" ? 3 : 4), "0");
    const test_support::ProgramResult result = Run(args);
    EXPECT_NE(result.exit, 0);
    EXPECT_NE(result.err.find(r.says), std::string::npos) << result.err;
  }
}

// After a rebuild with profiles of the user's choice, an output carries the profile its table
// converts to, which reads it back as Little CMS reads the input through the printer profile;
// tables that do not record their profiles refuse to tag an output, and --no-embed leaves the
// profile out.
TEST_F(ConvertImagesTest, TheOutputCarriesTheProfileOfItsTable) {
  const std::string adobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
  if (!fs::exists(adobe)) GTEST_SKIP() << adobe << " is not installed (icc-profiles-free)";
  const std::string colour = PathOf("color");
  fs::copy(kColourFolder, colour, fs::copy_options::recursive);
  const std::string folder = "--colour-folder=" + colour;
  const std::string tables = "--table-folder=" + colour;
  test_support::ProgramResult r = test_support::RunProgram(
      {kProgram, "build-tables", folder, tables, "--display", adobe}, root_, {});
  ASSERT_EQ(r.exit, 0) << r.err;

  constexpr int kWidth = 40, kHeight = 30;
  const Bytes cmyk = Random(kWidth * kHeight * 4, 11);
  WriteBytes(PathOf("in.cmyk"), cmyk);
  Shell("convert -size " + Size(kWidth, kHeight) + " -depth 8 cmyk:in.cmyk in.tif");
  r = Run({folder, tables, "--from", "cmyk", "--to", "rgb", PathOf("in.tif"), PathOf("o.tif")});
  ASSERT_EQ(r.exit, 0) << r.err;
  Pillow(PathOf("o.tif"),
         "im = Image.open(f)\nopen('rgb', 'wb').write(im.tobytes())\n"
         "open('icc', 'wb').write(im.info.get('icc_profile', b''))");
  const Bytes embedded = ReadBytes(PathOf("icc"));
  ASSERT_EQ(embedded, ReadBytes(adobe));

  // The output through its embedded profile against the input through the printer profile.
  const Bytes printer = ReadBytes(colour + "/Jpnl34m7.icm");
  const Bytes rgb = ReadBytes(PathOf("rgb"));
  ASSERT_EQ(rgb.size(), std::size_t{kWidth} * kHeight * 3);
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHPROFILE display = cmsOpenProfileFromMem(embedded.data(), embedded.size());
  cmsHPROFILE device = cmsOpenProfileFromMem(printer.data(), printer.size());
  ASSERT_NE(display, nullptr);
  ASSERT_NE(device, nullptr);
  cmsHTRANSFORM fromRgb = cmsCreateTransform(display, TYPE_RGB_8, lab, TYPE_Lab_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM fromCmyk = cmsCreateTransform(device, TYPE_CMYK_8, lab, TYPE_Lab_DBL,
                                              INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<cmsCIELab> read(kWidth * kHeight), expected(kWidth * kHeight);
  cmsDoTransform(fromRgb, rgb.data(), read.data(), kWidth * kHeight);
  cmsDoTransform(fromCmyk, cmyk.data(), expected.data(), kWidth * kHeight);
  double sum = 0;
  for (std::size_t i = 0; i < read.size(); ++i) sum += cmsCIE2000DeltaE(&read[i], &expected[i], 1, 1, 1);
  const double mean = sum / static_cast<double>(read.size());
  std::printf("output read through its embedded profile: ΔE2000 mean %.2f\n", mean);
  EXPECT_LT(mean, 1.5);
  cmsDeleteTransform(fromRgb);
  cmsDeleteTransform(fromCmyk);
  cmsCloseProfile(display);
  cmsCloseProfile(device);
  cmsCloseProfile(lab);

  // --no-embed: the same pixels without a profile.
  r = Run({folder, tables, "--no-embed", "--from", "cmyk", "--to", "rgb", PathOf("in.tif"),
           PathOf("plain.png")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(Pillow(PathOf("plain.png"),
                   "im = Image.open(f)\nprint('icc_profile' in im.info, im.tobytes() == "
                   "open('rgb', 'rb').read())"),
            "False True\n");

  // Tables from before the record: nothing is written, and the reason is told.
  fs::remove(colour + "/TableProfiles.txt");
  r = Run({folder, tables, "--from", "cmyk", "--to", "rgb", PathOf("in.tif"), PathOf("old.tif")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("otd.cvt has no record of the profiles it was built from"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(PathOf("old.tif")));
  r = Run({folder, tables, "--no-embed", "--from", "cmyk", "--to", "rgb", PathOf("in.tif"),
           PathOf("old.tif")});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(Run({folder, "--embed", "--no-embed", "--from", "cmyk", "--to", "rgb",
                 PathOf("in.tif"), PathOf("both.tif")})
                .exit,
            2);
}

// Single colours convert as the same samples in an image do.
TEST_F(ConvertImagesTest, SingleColoursEqualTheImagePath) {
  const Bytes rgb{255, 0, 0, 10, 200, 30, 128, 128, 128};
  WriteBytes(PathOf("in.rgb"), rgb);
  const Bytes cmyk = Converted("rgb", "cmyk", PathOf("in.rgb"), {"--width", "3", "--height", "1"});
  std::ostringstream expected;
  for (std::size_t i = 0; i < cmyk.size(); ++i) {
    expected << int{cmyk[i]} << (i % 4 == 3 ? "\n" : " ");
  }
  const test_support::ProgramResult args = Run({"--from", "rgb", "--to", "cmyk", "--values", "255",
                                                "0", "0", "10", "200", "30", "128", "128", "128"});
  EXPECT_EQ(args.exit, 0) << args.err;
  EXPECT_EQ(args.out, expected.str());
  const std::string stdinOut =
      Shell("printf '255 0 0\\n10 200 30\\n128 128 128\\n' | " + std::string(kProgram) +
            " convert --from rgb --to cmyk --values");
  EXPECT_EQ(stdinOut, expected.str());

  // Lab in units: (100, -20, 30) and (50, 0, -128) are the bytes (255, 108, 158), (128, 128, 0).
  const test_support::ProgramResult bytes =
      Run({"--from", "lab", "--to", "rgb", "--values", "255", "108", "158", "128", "128", "0"});
  const test_support::ProgramResult units = Run({"--from", "lab", "--to", "rgb", "--values",
                                                 "--units", "100", "-20", "30", "50", "0", "-128"});
  EXPECT_EQ(bytes.exit, 0) << bytes.err;
  EXPECT_EQ(units.out, bytes.out);
  // Lab out in units: the byte 255 is L* 100, and a*, b* are the bytes less 128.
  const test_support::ProgramResult white =
      Run({"--from", "lab", "--to", "cmyk", "--values", "255", "128", "128"});
  ASSERT_EQ(white.exit, 0) << white.err;
  WriteBytes(PathOf("white.lab"), {255, 128, 128});
  std::ostringstream whiteBytes;
  const Bytes ink =
      Converted("lab", "cmyk", PathOf("white.lab"), {"--width", "1", "--height", "1"});
  whiteBytes << int{ink[0]} << " " << int{ink[1]} << " " << int{ink[2]} << " " << int{ink[3]}
             << "\n";
  EXPECT_EQ(white.out, whiteBytes.str());

  const std::vector<std::vector<std::string>> wrong{
      {"--from", "rgb", "--to", "cmyk", "--values", "1", "2"},
      {"--from", "rgb", "--to", "cmyk", "--values", "1", "2", "256"},
      {"--from", "rgb", "--to", "cmyk", "--values", "1", "2", "x"},
      {"--from", "rgb", "--to", "cmyk", "--values", "1", "2", "3.5"},
  };
  for (const auto& w : wrong) {
    const test_support::ProgramResult r = Run(w);
    EXPECT_NE(r.exit, 0) << w.back();
    EXPECT_EQ(r.out, "");
  }
}

// Bands, encoders and decoders on 1 to 16 threads give the same file, byte for byte, in both
// compressions.
TEST_F(ConvertImagesTest, ThreadsGiveTheSameBytes) {
  constexpr int kWidth = 1000, kHeight = 700;  // some twenty bands of rows
  WriteBytes(PathOf("in.cmyk"), Random(kWidth * kHeight * 4, 8));
  Shell("convert -size " + Size(kWidth, kHeight) + " -depth 8 cmyk:in.cmyk -compress lzw in.tif");
  for (const char* compress : {"lzw", "deflate"}) {
    Bytes first;
    for (const char* threads : {"1", "2", "4", "8", "16"}) {
      SCOPED_TRACE(std::string(compress) + " threads " + threads);
      const std::string out = PathOf(std::string("out") + threads + ".tif");
      const test_support::ProgramResult r =
          Run({"--from", "cmyk", "--to", "rgb", "--threads", threads, "--compress", compress,
               PathOf("in.tif"), out});
      ASSERT_EQ(r.exit, 0) << r.err;
      const Bytes bytes = ReadBytes(out);
      ASSERT_GT(bytes.size(), 1000u);
      if (first.empty()) first = bytes;
      EXPECT_EQ(bytes, first);
    }
  }
}

// Each strip's stored bytes, and the rows of a strip; nothing when libtiff cannot read the file.
std::vector<Bytes> RawStrips(const std::string& path, std::uint32_t& rowsPerStrip) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return {};
  std::vector<Bytes> strips(TIFFNumberOfStrips(tiff));
  TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  std::uint64_t* counts = nullptr;
  TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts);
  for (std::uint32_t s = 0; s < strips.size(); ++s) {
    strips[s].resize(counts[s]);
    TIFFReadRawStrip(tiff, s, strips[s].data(), static_cast<tmsize_t>(counts[s]));
  }
  TIFFClose(tiff);
  return strips;
}

// LZW outputs hold the strips libtiff encodes from the same pixels (tiffcp re-encoding them),
// for 3, 4 and 5 samples a pixel, odd widths, random and smooth pixels, on 1 and 8 threads.
TEST_F(ConvertImagesTest, LzwStripsAreThoseOfLibtiff) {
  constexpr int kWidth = 1333, kHeight = 251;  // some four strips, the last one short
  WriteBytes(PathOf("in.cmyk"), Random(kWidth * kHeight * 4, 11));
  WritePnm("rgb.ppm", kWidth, kHeight, Random(kWidth * kHeight * 3, 12));
  Shell("convert -size " + Size(kWidth, kHeight) +
        " -depth 8 cmyk:in.cmyk cmyk.tif && convert rgb.ppm rgb.tif && convert rgb.ppm -alpha set "
        "-channel A -fx 'i/w' "
        "+channel rgba.png && convert -size " +
        Size(kWidth, kHeight) + " gradient:red-blue smooth.png");
  const struct {
    const char* in;
    const char* from;
    const char* to;
  } cases[] = {
      {"cmyk.tif", "cmyk", "rgb"},
      {"rgb.tif", "rgb", "cmyk"},
      {"rgba.png", "rgb", "cmyk"},
      {"smooth.png", "rgb", "rgb"},
  };
  for (const auto& c : cases) {
    for (const char* threads : {"1", "8"}) {
      SCOPED_TRACE(std::string(c.in) + " to " + c.to + " threads " + threads);
      const test_support::ProgramResult r =
          Run({"--from", c.from, "--to", c.to, "--threads", threads, "--compress", "lzw",
               PathOf(c.in), PathOf("out.tif")});
      ASSERT_EQ(r.exit, 0) << r.err;
      std::uint32_t rows = 0, peerRows = 0;
      const std::vector<Bytes> ours = RawStrips(PathOf("out.tif"), rows);
      ASSERT_GT(ours.size(), 1u);
      Shell("tiffcp -c lzw:2 -r " + std::to_string(rows) + " out.tif peer.tif");
      const std::vector<Bytes> peer = RawStrips(PathOf("peer.tif"), peerRows);
      ASSERT_EQ(peerRows, rows);
      ASSERT_EQ(peer.size(), ours.size());
      for (std::size_t s = 0; s < ours.size(); ++s) EXPECT_TRUE(ours[s] == peer[s]) << s;
    }
  }
}

// tintara holds the engine, the platform layer and the codecs: single colours, raw bytes and a
// TIFF convert without opening a library of ours, nor the image or C++ libraries (a sanitizer
// build brings its runtime and libstdc++ with it). The dynamic loader's own trace tells what
// it opened.
TEST_F(ConvertImagesTest, ConversionsOpenOnlyTheSystemLibraries) {
  WriteBytes(PathOf("in.rgb"), Bytes{255, 0, 0, 10, 200, 30});
  Shell("convert -size 2x1 -depth 8 rgb:" + PathOf("in.rgb") + " " + PathOf("in.tif"));
  const auto opened = [&](const std::string& args) {
    return Shell("LD_DEBUG=files " + std::string(kProgram) + " convert --quiet " + args +
                 " 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u | tr '\\n' ' '");
  };
  for (const std::string& args : std::vector<std::string>{
           "--from rgb --to cmyk --values 255 0 0",
        "--from rgb --to cmyk --raw --width 2 --height 1 " + PathOf("in.rgb") + " " +
            PathOf("out.cmyk"),
        "--from rgb --to cmyk " + PathOf("in.tif") + " " + PathOf("out.tif")}) {
    const std::string files = opened(args);
    EXPECT_NE(files.find("file=libc.so.6"), std::string::npos) << args << ": " << files;
    for (const char* library : {"pravex", "tintara", "libtiff", "libpng", "libjpeg"})
      EXPECT_EQ(files.find(library), std::string::npos) << args << ": " << files;
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(files.find("libstdc++"), std::string::npos) << args << ": " << files;
#endif
  }
  EXPECT_TRUE(fs::exists(PathOf("out.tif")));
}

// Names in a folder that a failed conversion might have left behind.
std::vector<std::string> Leftovers(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' && name.find(".tmp") != std::string::npos) names.push_back(name);
  }
  return names;
}

// Truncated and corrupt images fail with the file's name and what is wrong, and leave neither
// an output nor a half-written temporary file; an older output stays as it was, on one thread
// as on several.
TEST_F(ConvertImagesTest, BadInputsFailAndWriteNothing) {
  constexpr int kWidth = 300, kHeight = 1000;  // bands of 291 rows: the cuts fall in later ones
  WritePnm("rgb.ppm", kWidth, kHeight, Random(kWidth * kHeight * 3, 9));
  Shell(
      "convert rgb.ppm -compress none plain.tif && convert rgb.ppm -compress lzw lzw.tif && "
      "convert rgb.ppm f.png && convert rgb.ppm f.jpg && convert rgb.ppm -compress zip zip.tif");
  // Pillow writes the directory first: cut short, the file loses pixels, not its directory.
  Pillow(PathOf("rgb.ppm"), "Image.open(f).save('pillow.tif')");
  const auto cut = [&](const std::string& from, const std::string& to, double share) {
    Bytes bytes = ReadBytes(PathOf(from));
    bytes.resize(static_cast<std::size_t>(bytes.size() * share));
    WriteBytes(PathOf(to), bytes);
  };
  cut("plain.tif", "short.tif", 0.6);
  cut("pillow.tif", "short-strip.tif", 0.6);
  cut("lzw.tif", "short-lzw.tif", 0.5);
  cut("f.png", "short.png", 0.5);
  cut("f.jpg", "short.jpg", 0.5);
  Bytes zip = ReadBytes(PathOf("zip.tif"));
  for (std::size_t i = 200; i < 4000 && i < zip.size(); ++i) zip[i] ^= 0x5A;
  WriteBytes(PathOf("corrupt.tif"), zip);
  WriteText(PathOf("text.tif"), "not an image\n");
  WriteText(PathOf("empty.png"), "");
  // An uncompressed file whose header claims 150994945 pixels a row: refused before rows that
  // wide are allocated.
  Bytes wide = ReadBytes(PathOf("plain.tif"));
  ASSERT_EQ(wide[0], 'I');
  const auto word = [&](std::size_t at) { return wide[at] | wide[at + 1] << 8; };
  const std::size_t directory = word(4) | word(6) << 16;
  for (std::size_t entry = directory + 2; entry < directory + 2 + 12 * word(directory);
       entry += 12) {
    if (word(entry) != 256) continue;  // ImageWidth, made a LONG
    const std::uint8_t claim[] = {4, 0, 1, 0, 0, 0, 0x01, 0x00, 0x00, 0x09};
    std::copy(std::begin(claim), std::end(claim), wide.begin() + entry + 2);
  }
  WriteBytes(PathOf("wide.tif"), wide);
  for (const char* name :
       {"short.tif", "short-strip.tif", "short-lzw.tif", "short.png", "short.jpg", "corrupt.tif",
        "text.tif", "empty.png", "missing.tif", "wide.tif"}) {
    SCOPED_TRACE(name);
    // One thread reads, converts and writes in turn; more share the stages.
    for (const auto& [out, threads] : {std::pair{"out.tif", "1"}, std::pair{"out.tif", "4"},
                                       std::pair{"out.png", "1"}, std::pair{"out.png", "4"}}) {
      SCOPED_TRACE(std::string(out) + " on threads " + threads);
      WriteText(PathOf(out), "older output");
      const test_support::ProgramResult r = Run(
          {"--from", "rgb", "--to", "rgb", "--threads", threads, PathOf(name), PathOf(out)});
      EXPECT_NE(r.exit, 0);
      EXPECT_EQ(r.err.rfind("tintara: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(PathOf(name)), std::string::npos) << r.err;
      if (std::string(name) == "wide.tif") {
        EXPECT_NE(r.err.find("rows of 452984835 bytes do not fit"), std::string::npos) << r.err;
      }
      EXPECT_EQ(ReadText(PathOf(out)), "older output");
    }
    EXPECT_EQ(Leftovers(root_), std::vector<std::string>{});
  }
}

// The input is never the output, however it is named; raw bytes need --raw; "-" is standard
// input and output.
TEST_F(ConvertImagesTest, InputsStayAndRawIsAskedFor) {
  WritePnm("rgb.ppm", 20, 10, Random(20 * 10 * 3, 10));
  Shell("convert rgb.ppm in.tif && ln -s in.tif link.tif && mkdir sub");
  const Bytes before = ReadBytes(PathOf("in.tif"));
  for (const std::string& out : {PathOf("in.tif"), PathOf("link.tif"), PathOf("sub/../in.tif")}) {
    SCOPED_TRACE(out);
    const test_support::ProgramResult r =
        Run({"--from", "rgb", "--to", "cmyk", PathOf("in.tif"), out});
    EXPECT_NE(r.exit, 0);
    EXPECT_NE(r.err.find("is the input"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(PathOf("in.tif")), before);
  }
  const struct {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{PathOf("in.tif"), PathOf("out.bin")}, "--raw"},
      {{PathOf("in.tif"), PathOf("out.png")}, "PNG holds RGB only"},
      {{PathOf("in.tif"), PathOf("out.jpg"), "--compress", "lzw"}, "--compress"},
      {{PathOf("in.tif"), PathOf("out.tif"), "--reverse"}, "--reverse"},
      {{PathOf("rgb.ppm"), PathOf("out.tif")}, "not a TIFF, PNG or JPEG"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.says);
    std::vector<std::string> args{"--from", "rgb", "--to", "cmyk"};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const test_support::ProgramResult result = Run(args);
    EXPECT_NE(result.exit, 0);
    EXPECT_NE(result.err.find(r.says), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(r.args[1]));
  }
  EXPECT_EQ(Leftovers(root_), std::vector<std::string>{});

  const Bytes viaFiles = Converted("rgb", "cmyk", PathOf("in.tif"));
  Shell(std::string(kProgram) + " convert --from rgb --to cmyk --raw in.tif - > tiff.cmyk");
  EXPECT_EQ(ReadBytes(PathOf("tiff.cmyk")), viaFiles);
  Shell("convert in.tif -depth 8 rgb:in.rgb && " + std::string(kProgram) +
        " convert --from rgb --to cmyk --raw --width 20 --height 10 - - < in.rgb > piped.cmyk");
  EXPECT_EQ(ReadBytes(PathOf("piped.cmyk")), viaFiles);
}

// A conversion ended by a signal halfway through its input leaves neither the output nor its
// temporary file: tintara reads raw bytes from a pipe that holds only half of them.
TEST_F(ConvertImagesTest, AnInterruptedConversionLeavesNothing) {
  constexpr int kWidth = 200, kHeight = 200;
  const Bytes rgb = Random(kWidth * kHeight * 3, 11);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::vector<std::string> args{kProgram, "convert", "--from",         "rgb", "--to",
                                      "cmyk",   "--raw",   "--width",        "200", "--height",
                                      "200",    "-",       PathOf("out.tif")};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(::write(fds[1], rgb.data(), rgb.size() / 2), static_cast<ssize_t>(rgb.size() / 2));
  // Once the pipe is empty, tintara has read all it was given and waits for the rest, its
  // output begun.
  int unread = 1;
  for (int i = 0; i < 1000 && unread > 0; ++i) {
    ::usleep(10000);
    ASSERT_EQ(::ioctl(fds[0], FIONREAD, &unread), 0);
  }
  EXPECT_EQ(unread, 0);
  EXPECT_EQ(Leftovers(root_).size(), 1u);
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_FALSE(fs::exists(PathOf("out.tif")));
  EXPECT_EQ(Leftovers(root_), std::vector<std::string>{});
}

}  // namespace
