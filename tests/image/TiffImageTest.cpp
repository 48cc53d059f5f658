/*
 * Tests image::CClrTiffImage in both directions. Load is fed files made by libtiff's command-line
 * tools or laid out byte by byte with TiffBuilder; Save's output is compared with a fixed byte
 * table and read back by libtiff. A load test writes a file into the scratch folder, calls Load,
 * then checks the return value (1 or 0), info, palette, pixels and the messages shown. The
 * fixture's front end gathers messages through a whole test, so loops that compare message ids
 * clear the list in each round. Several tests rely on exact byte offsets, so the order in which
 * the file builders write matters.
 */
#include "image/TiffImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/SeparatedHeader.h"
#include "image/TiffTestSupport.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "support/WriteFaults.h"

namespace {

using image::CClrTiffImage;
using imagetest::Bytes;
using imagetest::Pattern;
using imagetest::ReadBytes;
using imagetest::TiffBuilder;
using imagetest::Tool;
using imagetest::WriteBytes;

// Copies the whole block by the block's own size, not by info.imageSize, so a comparison with the
// expected bytes also fails on a block that is too long or too short. A Lock that gives null
// yields an empty vector, which differs from the non-empty patterns used here.
Bytes PixelsOf(image::CImage& image) {
  const auto* p = static_cast<const std::uint8_t*>(image.pixels.Lock());
  return p == nullptr ? Bytes{} : Bytes(p, p + image.pixels.Size());
}

// Ids stay in order of arrival, so one comparison covers which messages came, how many and in what
// order.
std::vector<int> Ids(const platform::RecordingFrontEnd& frontEnd) {
  std::vector<int> ids;
  for (const auto& m : frontEnd.messages) ids.push_back(m.id);
  return ids;
}

// The tool check in SetUp applies to each test of the fixture: without libtiff's tools, even tests
// that build their files by hand are skipped.
class TiffImageTest : public imagetest::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    std::string output;
    // The && chain gives a non-zero status as soon as one of the three tools is not found.
    // GTEST_SKIP inside SetUp also keeps the test body from running.
    if (imagetest::RunShell("command -v raw2tiff && command -v tiffcp && command -v tiffset",
                            output) != 0) {
      GTEST_SKIP() << "libtiff's tools are not installed (libtiff-tools)";
    }
  }

  // Raw pixels made into a TIFF by libtiff's raw2tiff at 300 dpi, then copied by tiffcp with
  // `copyOptions`.
  std::string ToolFile(const std::string& name, const Bytes& raw, int width, int height,
                       int samples, const std::string& photometric,
                       const std::string& copyOptions) {
    // All three paths come from `name`, so a second call with the same name in one test overwrites
    // the files of the first.
    const std::string rawPath = Path(name + ".raw");
    const std::string first = Path(name + "-raw2tiff.tif");
    const std::string out = Path(name + ".tif");
    WriteBytes(rawPath, raw);
    Tool("raw2tiff -w " + std::to_string(width) + " -l " + std::to_string(height) + " -b " +
         std::to_string(samples) + " -d byte -p " + photometric + " -c none " + rawPath + " " +
         first);
    // Tag 282 is the horizontal and 283 the vertical resolution. They get different values so that
    // a reader mixing them up is noticed.
    Tool("tiffset -s 282 300 " + first);
    Tool("tiffset -s 283 150 " + first);
    // raw2tiff stores the bits of each byte reversed (FillOrder 2); the copy puts them in order.
    Tool("tiffcp -f msb2lsb " + copyOptions + " " + first + " " + out);
    return out;
  }

  // Must stay declared before scoped_, which is built from it: members are constructed in this
  // order and destroyed in reverse, so the recorder outlives the scope.
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

// Each case sends interleaved raw pixels through another file layout, and Load must bring them
// back byte for byte. Byte order, strip height and planar storage may not show in the result.
TEST_F(TiffImageTest, LoadsFilesMadeByLibtiff) {
  struct Case {
    const char* name;
    int samples;
    const char* photometric;
    const char* copyOptions;
    std::uint16_t imageKind;
  };
  // With 23 rows, -r 5 gives four strips of 5 rows and one of 3, -r 7 three of 7 and one of 2, and
  // -r 1 a strip for each row. The planar files use -r 23 to get one strip per sample, which
  // PlanarFileNeedsOneStripPerSample shows to be required.
  const Case cases[] = {
      {"rgb", 3, "rgb", "-c none", 24},
      {"rgb-big-endian-strips", 3, "rgb", "-B -r 5 -c none", 24},
      {"rgb-planar", 3, "rgb", "-p separate -r 23 -c none", 24},
      {"rgb-planar-big-endian", 3, "rgb", "-B -p separate -r 23 -c none", 24},
      {"cmyk-big-endian", 4, "cmyk", "-B -r 7 -c none", 64},
      {"black-is-zero-row-strips", 1, "minisblack", "-r 1 -c none", 6},
      {"white-is-zero", 1, "miniswhite", "-L -c none", 50},
  };
  // Odd and unequal sides, so that swapped sides or rows padded to an even length would not pass:
  // an RGB row is 37 x 3 = 111 bytes and the image 111 x 23 = 2553.
  constexpr int kWidth = 37;
  constexpr int kHeight = 23;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes raw = Pattern(std::size_t{kWidth} * kHeight * static_cast<std::size_t>(c.samples));
    const std::string path =
        ToolFile(c.name, raw, kWidth, kHeight, c.samples, c.photometric, c.copyOptions);
    CClrTiffImage image;
    ASSERT_EQ(image.Load(path), 1);
    ASSERT_TRUE(image.info);
    const image::ImageInfo& info = *image.info;
    EXPECT_EQ(info.width, 37u);
    EXPECT_EQ(info.height, 23u);
    EXPECT_EQ(info.imageKind, c.imageKind);
    EXPECT_EQ(info.samplesPerPixel, c.samples);
    for (int s = 0; s < c.samples; ++s) EXPECT_EQ(info.bitsPerSample[s], 8);
    EXPECT_EQ(info.rowBytes, 37u * static_cast<unsigned>(c.samples));
    EXPECT_EQ(info.imageSize, raw.size());
    EXPECT_EQ(info.xResolution[0], 300u);
    EXPECT_EQ(info.xResolution[1], 1u);
    EXPECT_EQ(info.yResolution[0], 150u);
    EXPECT_EQ(info.yResolution[1], 1u);
    EXPECT_TRUE(image.palette.empty());
    EXPECT_EQ(PixelsOf(image), raw);
  }
  // The list is not cleared inside the loop, so this one check covers the whole table.
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(TiffImageTest, SkipsReducedResolutionImageInFront) {
  const Bytes thumb = Pattern(5 * 4 * 3, 7);
  const Bytes full = Pattern(37 * 23 * 3, 8);
  const std::string thumbPath = ToolFile("thumb", thumb, 5, 4, 3, "rgb", "-c none");
  // Value 1 in tag 254 marks the small image as a reduced version of another one, which is what
  // Load must pass over.
  Tool("tiffset -s 254 1 " + thumbPath);
  const std::string fullPath = ToolFile("full", full, 37, 23, 3, "rgb", "-c none");
  Tool("tiffcp -r 4 " + thumbPath + " " + fullPath + " " + Path("both.tif"));
  const std::string dump = Tool("tiffdump " + Path("both.tif"));
  // If tiffcp had dropped the mark, the first image would be an ordinary one and the test would
  // prove nothing, so the joined file is checked before it is loaded.
  ASSERT_NE(dump.find("SubFileType (254) LONG (4) 1<1>"), std::string::npos) << dump;

  CClrTiffImage image;
  ASSERT_EQ(image.Load(Path("both.tif")), 1);
  EXPECT_EQ(image.info->width, 37u);
  EXPECT_EQ(image.info->height, 23u);
  EXPECT_EQ(image.info->xResolution[0], 300u);
  EXPECT_EQ(PixelsOf(image), full);
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// What the reduced image's directory set before its NewSubfileType stays unless the full
// image's directory sets it again.
TEST_F(TiffImageTest, ValuesOfTheReducedImageRemain) {
  TiffBuilder tiff(true);
  const std::uint32_t resolution = tiff.Longs({72, 1});
  const std::uint32_t thumbBits = tiff.Shorts({4, 4, 4});
  // Entries before NewSubfileType are taken; going on at the next directory skips the rest.
  tiff.Short(256, 1);
  // Photometric 2 and the 72 / 1 resolution stand before entry 254 and are not given again by the
  // second directory, so the loaded image can have them only from here.
  tiff.Short(262, 2);
  tiff.Entry(282, 5, 1, resolution);
  tiff.Long(254, 1);
  // If these three entries were taken, the bit depth would start as 4 and the image would count as
  // planar; the second directory has no entry 284 to undo that.
  tiff.Short(257, 1);
  tiff.Entry(258, 3, 3, thumbBits);
  tiff.Short(284, 2);
  tiff.EndDirectory();
  const Bytes pixels = Pattern(3 * 2 * 3);
  const std::uint32_t bits = tiff.Shorts({8, 8, 8});
  const std::uint32_t data = tiff.Data(pixels);
  // Puts the second directory at byte 1000, well away from the start of the file.
  tiff.PadTo(1000);
  // Width is given in both directories; the later value, 3, must replace the 1 of the reduced
  // image.
  tiff.Short(256, 3);
  tiff.Short(257, 2);
  tiff.Entry(258, 3, 3, bits);
  tiff.Long(273, data);
  tiff.Short(277, 3);
  tiff.EndDirectory();
  WriteBytes(Path("reduced.tif"), tiff.bytes);

  CClrTiffImage image;
  ASSERT_EQ(image.Load(Path("reduced.tif")), 1);
  EXPECT_EQ(image.info->width, 3u);
  EXPECT_EQ(image.info->height, 2u);
  EXPECT_EQ(image.info->imageKind, 24);  // from the reduced image's directory
  EXPECT_EQ(image.info->xResolution[0], 72u);
  EXPECT_EQ(image.info->bitsPerSample[0], 8);
  EXPECT_EQ(PixelsOf(image), pixels);  // chunky: the planar entry came after NewSubfileType
}

// Every compression but none is refused alike; the coded bytes are never taken for pixels.
TEST_F(TiffImageTest, RefusesCompressedImagesWithTwoMessages) {
  for (const char* compression : {"lzw", "packbits", "zip"}) {
    frontEnd_.messages.clear();
    const std::string path = ToolFile(compression, Pattern(37 * 23 * 3), 37, 23, 3, "rgb",
                                      std::string("-c ") + compression);
    CClrTiffImage image;
    EXPECT_EQ(image.Load(path), 0) << compression;
    // The message about coding comes first, followed by the general refusal 2193, which other
    // refused files show alone.
    EXPECT_EQ(Ids(frontEnd_), (std::vector<int>{2223, 2193})) << compression;
    // Asserted because the lines below index the list, while the id comparison above only records
    // a failure and goes on.
    ASSERT_EQ(frontEnd_.messages.size(), 2u);
    EXPECT_EQ(frontEnd_.messages[0].text, "Coded image,can not open!");
    EXPECT_EQ(frontEnd_.messages[1].text, "Unsupproted image file, load image failed.");
    for (const auto& m : frontEnd_.messages) EXPECT_EQ(m.icon, platform::Icon::kExclamation);
    EXPECT_FALSE(image.info);
    EXPECT_FALSE(image.pixels);
  }
}

// A 4 x 3 RGB file with its 12-entry directory at byte 8, or after its data at byte 700.
Bytes TwelveEntryFile(bool directoryFirst, const Bytes& pixels) {
  TiffBuilder tiff;
  // Directory at 8: 2 + 12 x 12 + 4 bytes, so the values start at 158.
  std::uint32_t bits = 158, x = 164, y = 172, data = 180;
  // The start values hold only when the directory comes first: three 2-byte bit counts put x at
  // 158 + 6 = 164, and two 4-byte numbers each put y at 172 and the data at 180. With the
  // directory last, the values are written first and their actual offsets replace these.
  if (!directoryFirst) {
    bits = tiff.Shorts({8, 8, 8});
    x = tiff.Longs({72, 1});
    y = tiff.Longs({96, 1});
    data = tiff.Data(pixels);
    tiff.PadTo(700);
  }
  tiff.Long(254, 0);
  tiff.Short(256, 4);
  tiff.Short(257, 3);
  tiff.Entry(258, 3, 3, bits);
  tiff.Short(259, 1);
  tiff.Short(262, 2);
  tiff.Long(273, data);
  tiff.Short(277, 3);
  tiff.Short(278, 3);
  tiff.Entry(282, 5, 1, x);
  tiff.Entry(283, 5, 1, y);
  tiff.Short(284, 1);
  const std::uint32_t at = tiff.EndDirectory();
  EXPECT_EQ(at, directoryFirst ? 8u : 700u);
  // The entries already carry the predicted offsets, so the values must be appended in exactly
  // this order. Each check fails if the builder put one somewhere else.
  if (directoryFirst) {
    EXPECT_EQ(tiff.Shorts({8, 8, 8}), bits);
    EXPECT_EQ(tiff.Longs({72, 1}), x);
    EXPECT_EQ(tiff.Longs({96, 1}), y);
    EXPECT_EQ(tiff.Data(pixels), data);
  }
  return tiff.bytes;
}

TEST_F(TiffImageTest, ReadsDirectoryFromWindowOrBySecondRead) {
  const Bytes pixels = Pattern(4 * 3 * 3);
  for (const bool directoryFirst : {true, false}) {
    SCOPED_TRACE(directoryFirst ? "directory at 8" : "directory at 700");
    const Bytes file = TwelveEntryFile(directoryFirst, pixels);
    // The sizes are 180 + 36 = 216 bytes and 700 + 150 = 850. The check keeps the two files on
    // different sides of 600 bytes, so that the loop goes on covering both ways of reaching the
    // directory.
    EXPECT_EQ(file.size() < 600, directoryFirst);
    WriteBytes(Path("twelve.tif"), file);
    CClrTiffImage image;
    ASSERT_EQ(image.Load(Path("twelve.tif")), 1);
    EXPECT_EQ(image.info->width, 4u);
    EXPECT_EQ(image.info->height, 3u);
    EXPECT_EQ(image.info->rowBytes, 12u);
    EXPECT_EQ(image.info->imageSize, 36u);
    EXPECT_EQ(image.info->xResolution[0], 72u);
    EXPECT_EQ(image.info->yResolution[0], 96u);
    EXPECT_EQ(PixelsOf(image), pixels);
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// A 3 x 10 RGB file whose strips of `rowsPerStrip` rows (0: no RowsPerStrip entry) are stored
// last strip first, so that only the offsets put the rows in order.
Bytes StripFile(std::uint32_t rowsPerStrip, int strips, const Bytes& pixels,
                std::uint16_t compression = 1, std::uint16_t photometric = 2) {
  TiffBuilder tiff;
  const std::uint32_t bits = tiff.Shorts({8, 8, 8});
  std::vector<std::uint32_t> offsets(static_cast<std::size_t>(strips));
  // A row is 3 pixels x 3 samples = 9 bytes. Without RowsPerStrip the single strip holds all 10
  // rows.
  const std::size_t stripBytes = (rowsPerStrip == 0 ? 10 : rowsPerStrip) * 9;
  // With 4 rows per strip, the slices of `pixels` begin at 72, 36 and 0, and the first one is cut
  // at 90 instead of 108 because the last strip is short. Written in that order behind the bit
  // counts, they land at file offsets 14, 32 and 68, which go into offsets[2], [1] and [0].
  for (int s = strips - 1; s >= 0; --s) {
    const std::size_t begin = static_cast<std::size_t>(s) * stripBytes;
    const std::size_t end = std::min(pixels.size(), begin + stripBytes);
    offsets[static_cast<std::size_t>(s)] =
        tiff.Data(Bytes(pixels.begin() + begin, pixels.begin() + end));
  }
  const std::uint32_t offsetArray = tiff.Longs(offsets);
  tiff.Short(256, 3);
  tiff.Short(257, 10);
  tiff.Entry(258, 3, 3, bits);
  tiff.Short(259, compression);
  tiff.Short(262, photometric);
  // A single 4-byte offset fits into the entry's value field and stands there itself; with
  // several, the field holds the position of the array.
  tiff.Entry(273, 4, static_cast<std::uint32_t>(strips), strips == 1 ? offsets[0] : offsetArray);
  tiff.Short(277, 3);
  if (rowsPerStrip != 0) tiff.Long(278, rowsPerStrip);
  tiff.EndDirectory();
  return tiff.bytes;
}

TEST_F(TiffImageTest, ReadsRowsOfEveryStrip) {
  struct Case {
    std::uint32_t rowsPerStrip;
    int strips;
    std::uint16_t compression;
  };
  // 4 + 4 + 2 rows; 5 + 5 rows; one strip without RowsPerStrip.
  const Case cases[] = {{4, 3, 1}, {5, 2, 1}, {0, 1, 1}};
  const Bytes pixels = Pattern(90, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.rowsPerStrip << " rows per strip, " << c.strips << " strips");
    WriteBytes(Path("strips.tif"), StripFile(c.rowsPerStrip, c.strips, pixels, c.compression));
    CClrTiffImage image;
    ASSERT_EQ(image.Load(Path("strips.tif")), 1);
    EXPECT_EQ(image.info->imageSize, 90u);
    EXPECT_EQ(PixelsOf(image), pixels);
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(TiffImageTest, RefusesPhotometricFourWithMessage) {
  // The same layout loads in ReadsRowsOfEveryStrip with photometric 2, so the value 4 is the only
  // reason left for the refusal.
  WriteBytes(Path("p4.tif"), StripFile(4, 3, Pattern(90), 1, 4));
  CClrTiffImage image;
  EXPECT_EQ(image.Load(Path("p4.tif")), 0);
  ASSERT_EQ(Ids(frontEnd_), std::vector<int>{2193});
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kExclamation);
  EXPECT_FALSE(image.info);
}

TEST_F(TiffImageTest, KeepsHighBytesOfColorMap) {
  TiffBuilder tiff(true);
  // Holds 256 reds, then 256 greens, then 256 blues, each run with its own ramp so that mixed-up
  // channels show. Entry 100 is 0x647F, 0x9B80, 0x2C01 and must load as 100, 155, 44. The low
  // bytes are dropped, not rounded: rounding 0x9B80 would give 156.
  std::vector<std::uint16_t> map(768);
  for (int i = 0; i < 256; ++i) {
    map[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i << 8 | 0x7F);
    map[static_cast<std::size_t>(256 + i)] = static_cast<std::uint16_t>((255 - i) << 8 | 0x80);
    map[static_cast<std::size_t>(512 + i)] = static_cast<std::uint16_t>((i * 3 & 0xFF) << 8 | 0x01);
  }
  const std::uint32_t mapAt = tiff.Shorts(map);
  const Bytes indices = {0, 1, 2, 127, 128, 200, 254, 255};
  const std::uint32_t data = tiff.Data(indices);
  tiff.Short(256, 4);
  tiff.Short(257, 2);
  tiff.Short(258, 8);
  tiff.Short(262, 3);
  tiff.Long(273, data);
  tiff.Short(277, 1);
  tiff.Entry(320, 3, 768, mapAt);
  tiff.EndDirectory();
  WriteBytes(Path("palette.tif"), tiff.bytes);

  CClrTiffImage image;
  ASSERT_EQ(image.Load(Path("palette.tif")), 1);
  EXPECT_EQ(image.info->imageKind, 8);
  // The pixels stay palette indices; Load does not replace them with colours.
  EXPECT_EQ(PixelsOf(image), indices);
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const image::PaletteEntry& e = image.palette[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.red, i);
    EXPECT_EQ(e.green, 255 - i);
    EXPECT_EQ(e.blue, i * 3 & 0xFF);
    EXPECT_EQ(e.reserved, 0);
  }
}

TEST_F(TiffImageTest, PlanarFileNeedsOneStripPerSample) {
  const Bytes planes = Pattern(2 * 2 * 3);  // R plane, G plane, B plane of 2 x 2
  for (const int strips : {3, 4, 2}) {
    SCOPED_TRACE(strips);
    TiffBuilder tiff;
    const std::uint32_t bits = tiff.Shorts({8, 8, 8});
    std::vector<std::uint32_t> offsets;
    // A plane is 4 bytes. With 4 strips, p % 3 makes the last one repeat the R plane; with 2, the
    // B plane is lacking although the file still claims 3 samples.
    for (int p = 0; p < strips; ++p) {
      offsets.push_back(
          tiff.Data(Bytes(planes.begin() + 4 * (p % 3), planes.begin() + 4 * (p % 3) + 4)));
    }
    const std::uint32_t offsetArray = tiff.Longs(offsets);
    tiff.Short(256, 2);
    tiff.Short(257, 2);
    tiff.Entry(258, 3, 3, bits);
    tiff.Short(262, 2);
    tiff.Entry(273, 4, static_cast<std::uint32_t>(strips), offsetArray);
    tiff.Short(277, 3);
    tiff.Short(278, 2);
    tiff.Short(284, 2);
    tiff.EndDirectory();
    WriteBytes(Path("planar.tif"), tiff.bytes);
    CClrTiffImage image;
    if (strips == 3) {
      ASSERT_EQ(image.Load(Path("planar.tif")), 1);
      // Pixel 0 takes the first byte of each plane, planes[0], [4] and [8]; pixel 1 takes [1], [5]
      // and [9], and so on.
      const Bytes interleaved = {planes[0],  planes[4], planes[8], planes[1],
                                 planes[5],  planes[9], planes[2], planes[6],
                                 planes[10], planes[3], planes[7], planes[11]};
      EXPECT_EQ(PixelsOf(image), interleaved);
    } else {
      EXPECT_EQ(image.Load(Path("planar.tif")), 0);
      EXPECT_FALSE(image.info);
    }
  }
  // A wrong strip count is refused silently: Load returns 0 but shows nothing, unlike for
  // compressed or photometric 4 files.
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// Files whose numbers point outside the file, the window or the pixel block.
TEST_F(TiffImageTest, RefusesBrokenFilesWithoutReadingOutside) {
  struct Case {
    const char* name;
    Bytes file;
    // The one id expected. In the cases below, 2192 goes with a header, directory or pointed-to
    // value that cannot be read, or a reduced image with no full one after it; 2193 goes with
    // values that were read but describe an image Load refuses. A directory that is too long gives
    // either, depending on where it lies.
    int message;
  };
  std::vector<Case> cases;
  const Bytes good = StripFile(4, 3, Pattern(90));
  // Changes 4 bytes in a copy of `good`, so each patched case differs from a loadable file in a
  // single number.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    TiffBuilder tiff;
    tiff.bytes = good;
    tiff.Set32(at, value);
    return tiff.bytes;
  };
  // StripFile: bits at 8, strips of 18, 36 and 36 bytes from 14, the offset array at 104, the
  // directory at 116 (count, then entries of 12 bytes: the value field at +8).
  const std::size_t directory = 116;
  // field(2) is 116 + 2 + 24 + 8 = 150, the value of the bit count entry, and field(5) is 186,
  // which says where the strip offset array is. Adding or moving an entry in StripFile shifts
  // these positions.
  auto field = [&](int entry) { return directory + 2 + 12 * static_cast<std::size_t>(entry) + 8; };
  cases.push_back({"no byte order mark", Bytes{'X', 'X', 42, 0, 8, 0, 0, 0}, 2192});
  cases.push_back({"five bytes", Bytes{'I', 'I', 42, 0, 8}, 2192});
  // Bytes 4 to 7 of the header hold the offset of the first directory.
  cases.push_back({"directory beyond the file", patched(4, 100000), 2192});
  // The file has 218 bytes, so the directory is looked for at 198. The number there is the 3 of
  // the samples-per-pixel entry, now taken as an entry count: three entries need 38 bytes and only
  // 20 are left.
  cases.push_back({"directory running past the file",
                   patched(4, static_cast<std::uint32_t>(good.size() - 20)), 2192});
  cases.push_back({"bit counts outside the file", patched(field(2), 0xFFFFFFF0u), 2192});
  cases.push_back({"strip offsets outside the file", patched(field(5), 0x7FFFFFFFu), 2192});
  // Byte 104 is the first element of the offset array, the position of the strip with rows 0 to 3.
  cases.push_back({"strip beyond the file", patched(104, 100000), 2193});
  // The first strip would start at 214 and needs 36 bytes, but only 4 remain.
  cases.push_back({"strip running past the end",
                   patched(104, static_cast<std::uint32_t>(good.size() - 4)), 2193});
  {
    // 65536 x 65536 RGB pixels: 12 GiB.
    TiffBuilder tiff;
    tiff.Long(256, 65536);
    tiff.Long(257, 65536);
    tiff.Entry(258, 3, 3, 8);
    tiff.Short(262, 2);
    tiff.Long(273, 8);
    tiff.Short(277, 3);
    tiff.EndDirectory();
    cases.push_back({"12 GiB of pixels", tiff.bytes, 2193});
  }
  {
    TiffBuilder tiff;
    // The one pixel needs 40 bytes from offset 8, and the 80 bytes of bit counts there cover them,
    // so the number of samples is what must be refused, not the size.
    const std::uint32_t bits = tiff.Shorts(std::vector<std::uint16_t>(40, 8));
    tiff.Short(256, 1);
    tiff.Short(257, 1);
    tiff.Entry(258, 3, 40, bits);
    tiff.Short(262, 2);
    tiff.Long(273, 8);
    tiff.Short(277, 40);
    tiff.EndDirectory();
    cases.push_back({"40 samples", tiff.bytes, 2193});
  }
  {
    TiffBuilder tiff;
    tiff.Short(256, 1);
    tiff.Short(257, 1);
    tiff.Short(258, 8);
    tiff.Short(262, 1);
    tiff.Short(277, 1);
    tiff.EndDirectory();
    cases.push_back({"no strip offsets", tiff.bytes, 2193});
  }
  {
    TiffBuilder tiff;
    const std::uint32_t data = tiff.Data(Bytes(16));
    tiff.Short(256, 2);
    tiff.Short(257, 2);
    tiff.Short(258, 8);
    tiff.Short(262, 1);
    tiff.Long(273, data);
    // Two rows at one row per strip need two strips, but entry 273 names only one. The 16 data
    // bytes would be enough for the 4 pixels, so the strip count alone decides.
    tiff.Long(278, 1);
    tiff.Short(277, 1);
    tiff.EndDirectory();
    cases.push_back({"two rows in one strip offset", tiff.bytes, 2193});
  }
  {
    TiffBuilder tiff;
    tiff.Short(256, 2);
    tiff.Short(257, 2);
    tiff.Short(258, 8);
    tiff.Short(262, 1);
    // Entry 273 is missing here as well, yet 2192 is expected and not the 2193 of "no strip
    // offsets": the bad position must stop the load while the entries are still being read.
    tiff.Entry(282, 5, 1, 4000);
    tiff.EndDirectory();
    cases.push_back({"resolution outside the file", tiff.bytes, 2192});
  }
  {
    TiffBuilder tiff;
    tiff.Short(258, 8);
    tiff.Short(262, 3);
    // 768 values of 2 bytes need 1536 bytes from offset 8, in a file of 50.
    tiff.Entry(320, 3, 768, 8);
    tiff.EndDirectory();
    cases.push_back({"colour map outside the file", tiff.bytes, 2192});
  }
  {
    // Mixed bit counts: a plane row of 16-bit samples does not interleave into the pixel row.
    TiffBuilder tiff;
    const std::uint32_t bits = tiff.Shorts({8, 16, 8});
    // The strips may share offset 8 because their contents do not matter: 4, 8 and 4 bytes from
    // there lie inside the file, which leaves the bit counts as the reason to refuse.
    const std::uint32_t offsets = tiff.Longs({8, 8, 8});
    tiff.Short(256, 4);
    tiff.Short(257, 1);
    tiff.Entry(258, 3, 3, bits);
    tiff.Short(262, 2);
    tiff.Entry(273, 4, 3, offsets);
    tiff.Short(277, 3);
    tiff.Short(284, 2);
    tiff.EndDirectory();
    cases.push_back({"planar with mixed bit counts", tiff.bytes, 2193});
  }
  for (const bool toItself : {true, false}) {
    TiffBuilder tiff;
    tiff.Long(254, 1);
    tiff.Short(256, 1);
    const std::uint32_t at = tiff.EndDirectory();
    // The directory has two entries, so the link to the next one is 2 + 2 x 12 = 26 bytes from its
    // start. Pointing it back at the same directory must not keep Load going round for ever.
    if (toItself) tiff.Set32(at + 2 + 2 * 12, at);
    cases.push_back(
        {toItself ? "reduced image pointing at itself" : "reduced image with nothing after",
         tiff.bytes, 2192});
  }
  {
    TiffBuilder tiff;
    // 60 entries take 2 + 60 x 12 + 4 = 726 bytes. Tags 1000 to 1059 appear in no other file here,
    // so only the length and place of the directory count; the same entries at byte 8, in the next
    // case, give a different message.
    tiff.PadTo(700);
    for (int i = 0; i < 60; ++i) tiff.Short(static_cast<std::uint16_t>(1000 + i), 0);
    tiff.EndDirectory();
    cases.push_back({"60 entries, more than the window holds", tiff.bytes, 2193});
  }
  {
    TiffBuilder tiff;
    for (int i = 0; i < 60; ++i) tiff.Short(static_cast<std::uint16_t>(1000 + i), 0);
    tiff.EndDirectory();
    cases.push_back({"60 entries at byte 8", tiff.bytes, 2192});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frontEnd_.messages.clear();
    WriteBytes(Path("broken.tif"), c.file);
    CClrTiffImage image;
    EXPECT_EQ(image.Load(Path("broken.tif")), 0);
    EXPECT_EQ(Ids(frontEnd_), std::vector<int>{c.message});
    // A refusal must leave the image empty, at whatever stage of loading it came.
    EXPECT_FALSE(image.info);
    EXPECT_FALSE(image.pixels);
  }
}

TEST_F(TiffImageTest, ReportsMemoryErrorsAndMissingFiles) {
  WriteBytes(Path("chunky.tif"), StripFile(4, 3, Pattern(90)));
  // Made before any fault is set, so that the faults hit Load and not the preparation of the file.
  const std::string planar =
      ToolFile("planar", Pattern(37 * 23 * 3), 37, 23, 3, "rgb", "-p separate -r 23");
  struct Case {
    std::string path;
    int failAllocation;
    int failLock;
  };
  // The pixel block, its lock, and the plane row buffer.
  const Case cases[] = {{Path("chunky.tif"), 1, 0}, {Path("chunky.tif"), 0, 1}, {planar, 2, 0}};
  for (const Case& c : cases) {
    frontEnd_.messages.clear();
    platform::MemoryFaults::FailAllocation(c.failAllocation);
    platform::MemoryFaults::FailLock(c.failLock);
    CClrTiffImage image;
    EXPECT_EQ(image.Load(c.path), 0);
    // Comes before the assertion on purpose: a failed ASSERT leaves the test at once and would
    // otherwise leave the faults set for later tests.
    platform::MemoryFaults::Reset();
    ASSERT_EQ(Ids(frontEnd_), std::vector<int>{2152});
    EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop);
    EXPECT_FALSE(image.info);
  }
  frontEnd_.messages.clear();
  CClrTiffImage image;
  // A file that is not there gives 0 without a message, whereas Save does show one (2224) when it
  // cannot open its target.
  EXPECT_EQ(image.Load(Path("missing.tif")), 0);
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// An image to save: `samples` 8-bit samples of kind `kind`, 5 x 4 pixels.
void MakeImage(image::CImage& image, std::uint16_t kind, std::uint16_t samples,
               const Bytes& pixels) {
  // `pixels` must hold 5 x 4 x `samples` bytes: the sizes in info come from `samples`, but the
  // block is sized from the vector.
  image.info = std::make_unique<image::ImageInfo>();
  image::ImageInfo& info = *image.info;
  info.width = 5;
  info.height = 4;
  info.imageKind = kind;
  info.samplesPerPixel = samples;
  for (int s = 0; s < samples; ++s) info.bitsPerSample[s] = 8;
  info.rowBytes = 5u * samples;
  info.imageSize = info.rowBytes * 4;
  info.xResolution[0] = 300;
  info.xResolution[1] = 1;
  // 600 / 2 is left unreduced so that a test can see Save write the numerator and denominator as
  // they stand.
  info.yResolution[0] = 600;
  info.yResolution[1] = 2;
  image.pixels = platform::MemoryBlock::Allocate(pixels.size());
  std::memcpy(image.pixels.Lock(), pixels.data(), pixels.size());
}

TEST_F(TiffImageTest, SaveWritesTheFixedHeaderBlock) {
  const Bytes pixels = Pattern(60);
  CClrTiffImage image;
  MakeImage(image, 24, 3, pixels);
  ASSERT_EQ(image.Save(Path("saved.tif")), 1);
  const Bytes file = ReadBytes(Path("saved.tif"));
  // 256 header bytes and 4 rows of 15. Asserted because the ranges compared below need at least
  // 256 bytes.
  ASSERT_EQ(file.size(), 256u + 60u);
  const Bytes expected = {
      'I',  'I',  42, 0, 66, 0, 0, 0,                             // 0: header, directory at 66
      8,    0,    8,  0, 8,  0, 0, 0, 0,   0,    0,   0,   0, 0,  // 8: bit counts 0..6
      0,    0,    0,  0, 0,  0, 0, 0, 0,   0,    0,   0,   0, 0,  // 22: zero
      0,    0,    0,  0, 0,  0, 0, 0, 0,   0,    0,   0,   0, 0,  //
      0x2C, 1,    0,  0, 1,  0, 0, 0,                             // 50: 300 / 1
      0x58, 2,    0,  0, 2,  0, 0, 0,                             // 58: 600 / 2
      15,   0,                                                    // 66: 15 entries
      0xFE, 0,    3,  0, 1,  0, 0, 0, 0,   0,    0,   0,          // 254 short 1: 0
      0x00, 1,    4,  0, 1,  0, 0, 0, 5,   0,    0,   0,          // 256 long 1: 5
      0x01, 1,    4,  0, 1,  0, 0, 0, 4,   0,    0,   0,          // 257 long 1: 4
      0x02, 1,    3,  0, 3,  0, 0, 0, 8,   0,    0,   0,          // 258 short 3: at 8
      0x03, 1,    3,  0, 1,  0, 0, 0, 1,   0,    0,   0,          // 259 short 1: 1
      0x06, 1,    3,  0, 1,  0, 0, 0, 2,   0,    0,   0,          // 262 short 1: 2
      0x11, 1,    4,  0, 1,  0, 0, 0, 0,   1,    0,   0,          // 273 long 1: 256
      0x15, 1,    3,  0, 1,  0, 0, 0, 3,   0,    0,   0,          // 277 short 1: 3
      0x16, 1,    4,  0, 1,  0, 0, 0, 4,   0,    0,   0,          // 278 long 1: 4
      0x1A, 1,    5,  0, 1,  0, 0, 0, 50,  0,    0,   0,          // 282 rational: at 50
      0x1B, 1,    5,  0, 1,  0, 0, 0, 58,  0,    0,   0,          // 283 rational: at 58
      0x1C, 1,    3,  0, 1,  0, 0, 0, 1,   0,    0,   0,          // 284 short 1: 1
      0xB3, 0x15, 1,  0, 2,  0, 0, 0, 0,   0xFF, 0,   0,          // 5555 byte 2: 0x00 0xFF
      0xB3, 0x15, 2,  0, 4,  0, 0, 0, 'K', 'Y',  'M', 'C',        // 5555 ascii 4: "KYMC"
      0xEC, 2,    4,  0, 1,  0, 0, 0, 4,   0,    0,   0,          // 748 long 1: 4
      0,    0,    0,  0, 0,  0, 0, 0,                             // 248: no next directory, zero
  };
  // Guards the table itself against a miscounted line: 66 + 2 + 15 x 12 = 248, and 8 zero bytes
  // fill it up to 256, where entry 273 says the pixels start.
  ASSERT_EQ(expected.size(), 256u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 256), expected);
  EXPECT_EQ(Bytes(file.begin() + 256, file.end()), pixels);
}

TEST_F(TiffImageTest, SavedFilesReadInLibtiff) {
  struct Case {
    std::uint16_t kind;
    std::uint16_t samples;
    const char* photometric;  // as tiffinfo names it
  };
  // Two samples: both bit counts sit in the entry's own value field.
  const Case cases[] = {{24, 3, "RGB color"},
                        {64, 4, "separated"},
                        {6, 1, "min-is-black"},
                        {50, 1, "min-is-white"},
                        {6, 2, "min-is-black"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photometric);
    const Bytes pixels = Pattern(20u * c.samples, c.samples);
    CClrTiffImage image;
    MakeImage(image, c.kind, c.samples, pixels);
    ASSERT_EQ(image.Save(Path("saved.tif")), 1);
    const std::string info = Tool("tiffinfo " + Path("saved.tif"));
    std::cout << "tiffinfo on a saved " << c.photometric << " image:\n" << info;
    // The tools' output is matched as plain text, so these checks depend on the wording the
    // installed libtiff uses.
    EXPECT_NE(info.find("Image Width: 5 Image Length: 4"), std::string::npos);
    EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos);
    EXPECT_NE(info.find("Samples/Pixel: " + std::to_string(c.samples)), std::string::npos);
    EXPECT_NE(info.find(std::string("Photometric Interpretation: ") + c.photometric),
              std::string::npos);
    const std::string dump = Tool("tiffdump " + Path("saved.tif"));
    EXPECT_NE(dump.find("Directory 0: offset 66 (0x42) next 0 (0)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("5555 (0x15b3) ASCII (2) 4<KYMC>"), std::string::npos) << dump;
    // libtiff reads the pixels back: its copy, reloaded, holds the same bytes.
    Tool("tiffcp -c none " + Path("saved.tif") + " " + Path("copy.tif"));
    CClrTiffImage copy;
    ASSERT_EQ(copy.Load(Path("copy.tif")), 1);
    EXPECT_EQ(copy.info->imageKind, c.kind);
    EXPECT_EQ(PixelsOf(copy), pixels);
  }
}

TEST_F(TiffImageTest, SaveFailures) {
  CClrTiffImage image;
  MakeImage(image, 24, 3, Pattern(60));
  EXPECT_EQ(image.Save(Path("no-such-folder/saved.tif")), 0);
  ASSERT_EQ(Ids(frontEnd_), std::vector<int>{2224});
  EXPECT_EQ(frontEnd_.messages[0].text, "Can't open file!");
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kNone);
  // A palette image has no photometric value to write; an empty image nothing to write.
  frontEnd_.messages.clear();
  CClrTiffImage palette;
  MakeImage(palette, 8, 1, Pattern(20));
  EXPECT_EQ(palette.Save(Path("palette.tif")), 0);
  CClrTiffImage empty;
  EXPECT_EQ(empty.Save(Path("empty.tif")), 0);
  // Returning 0 is not enough: neither call may leave a file behind, and both stay silent.
  EXPECT_FALSE(std::filesystem::exists(Path("palette.tif")));
  EXPECT_FALSE(std::filesystem::exists(Path("empty.tif")));
  EXPECT_TRUE(frontEnd_.messages.empty());
  // A full disk or a kill while the header or the rows are written: the old file stays.
  test_support::ExpectPreviousKept(Path("saved.tif"), {'o', 'l', 'd'}, {0, 200, 280},
                                   [&] { image.Save(Path("saved.tif")); });
}

// The separated-image header with interleaved pixels after it: libtiff's view, and ours.
TEST_F(TiffImageTest, SeparatedHeaderImagesLoad) {
  for (const std::uint16_t samples : {std::uint16_t{3}, std::uint16_t{4}}) {
    SCOPED_TRACE(samples);
    const Bytes pixels = Pattern(7u * 5 * samples, samples);
    Bytes file(image::kSeparatedHeaderSize);
    image::WriteSeparatedHeader(file.data(), 7, 5, samples);
    file.insert(file.end(), pixels.begin(), pixels.end());
    WriteBytes(Path("separated.tif"), file);
    std::string output;
    // The exit status is not looked at here; what counts is the strip entry searched for in the
    // tiffdump output below.
    imagetest::RunShell("tiffinfo " + Path("separated.tif"), output);
    std::cout << "tiffinfo on a separated-header image of " << samples << " samples:\n" << output;
    imagetest::RunShell("tiffdump " + Path("separated.tif"), output);
    std::cout << output;
    // A 7 x 5 plane is 35 bytes, so the second offset is 212 + 35 = 247. The header lists one
    // strip for each sample, although the pixels behind it are interleaved.
    EXPECT_NE(output.find("StripOffsets (273) LONG (4) " + std::to_string(samples) + "<212 247"),
              std::string::npos);

    CClrTiffImage image;
    ASSERT_EQ(image.Load(Path("separated.tif")), 1);
    EXPECT_EQ(image.info->imageKind, samples == 3 ? 24 : 64);
    EXPECT_EQ(image.info->samplesPerPixel, samples);
    EXPECT_EQ(image.info->xResolution[0], 300u);
    // The bytes must come back in the order they were written; taking the listed strips for colour
    // planes and interleaving them would shuffle the pixels.
    EXPECT_EQ(PixelsOf(image), pixels);
  }
}

}  // namespace
