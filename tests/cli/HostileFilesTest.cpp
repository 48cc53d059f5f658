// Small files that describe far more than they hold: tintara ends quickly with a message that
// names the file and the reason, within a capped address space, and leaves no output. Every
// file is made here, byte by byte or through libjpeg and zlib.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::ProgramResult;
using test_support::ReadBytes;
using test_support::ReadText;
using test_support::WriteBytes;
using test_support::WriteText;

constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";
const std::string kColourFolder = TINTARA_BIN_DIR "/../color";
// What a hostile file may cost at most: the program, its libraries and a conversion's bands.
// AddressSanitizer reserves terabytes of address space for its shadow, so its builds check the
// messages without the cap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCapped = false;
#else
constexpr bool kCapped = true;
#endif
constexpr rlim_t kAddressSpace = rlim_t{512} << 20;

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value, bool big = true) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (big ? 24 - 8 * i : 8 * i));
  }
}

void Append32(Bytes& bytes, std::uint32_t value, bool big = true) {
  bytes.resize(bytes.size() + 4);
  Put32(bytes, bytes.size() - 4, value, big);
}

void Append16(Bytes& bytes, std::uint16_t value) {  // little-endian, for TIFF
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendText(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

Bytes Deflate(const Bytes& data) {
  uLongf size = compressBound(data.size());
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), 9), Z_OK);
  out.resize(size);
  return out;
}

void AppendChunk(Bytes& png, const std::string& type, const Bytes& data) {
  Append32(png, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  Append32(png, static_cast<std::uint32_t>(crc32(0, typed.data(), typed.size())));
}

// An 8-bit PNG of colour type `type` (2 RGB, 6 RGBA), its deflated rows `rows`, an optional
// embedded profile.
Bytes Png(std::uint32_t width, std::uint32_t height, int type, bool interlaced, const Bytes& rows,
          const Bytes& profile = {}) {
  Bytes png;
  AppendText(png, "\x89PNG\r\n\x1a\n");
  Bytes header;
  Append32(header, width);
  Append32(header, height);
  header.insert(header.end(), {8, static_cast<std::uint8_t>(type), 0, 0,
                               static_cast<std::uint8_t>(interlaced ? 1 : 0)});
  AppendChunk(png, "IHDR", header);
  if (!profile.empty()) {
    Bytes iccp{'p', 0, 0};
    const Bytes packed = Deflate(profile);
    iccp.insert(iccp.end(), packed.begin(), packed.end());
    AppendChunk(png, "iCCP", iccp);
  }
  AppendChunk(png, "IDAT", Deflate(rows));
  AppendChunk(png, "IEND", {});
  return png;
}

// An 'mluc' tag of `records` French records that all share one text of `textBytes` bytes.
Bytes SharedTextMluc(std::uint32_t records, std::uint32_t textBytes) {
  Bytes tag;
  AppendText(tag, "mluc");
  Append32(tag, 0);
  Append32(tag, records);
  Append32(tag, 12);
  const std::uint32_t text = 16 + 12 * records;
  for (std::uint32_t i = 0; i < records; ++i) {
    AppendText(tag, "frFR");
    Append32(tag, textBytes);
    Append32(tag, text);
  }
  for (std::uint32_t i = 0; i < textBytes / 2; ++i) tag.insert(tag.end(), {0, 'A'});
  return tag;
}

// The default display profile with its description replaced by `description`, put at its end.
Bytes WithDescription(const Bytes& description) {
  Bytes profile = ReadBytes(kColourFolder + "/Gendisp7.icm");
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{profile[at]} << 24 | std::uint32_t{profile[at + 1]} << 16 |
           std::uint32_t{profile[at + 2]} << 8 | profile[at + 3];
  };
  const std::uint32_t count = u32(128);
  std::size_t entry = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (std::memcmp(&profile[132 + 12 * i], "desc", 4) == 0) entry = 132 + 12 * i;
  }
  EXPECT_NE(entry, 0u) << "the display profile has a description";
  profile.resize((profile.size() + 3) / 4 * 4);
  Put32(profile, entry + 4, static_cast<std::uint32_t>(profile.size()));
  Put32(profile, entry + 8, static_cast<std::uint32_t>(description.size()));
  profile.insert(profile.end(), description.begin(), description.end());
  Put32(profile, 0, static_cast<std::uint32_t>(profile.size()));
  return profile;
}

struct TiffEntry {
  std::uint16_t tag, type;  // 3 short, 4 long
  std::uint32_t value;
};

// A little-endian TIFF of one directory (entries in tag order) followed by `data`; the value
// kDataOffset stands for the data's offset.
constexpr std::uint32_t kDataOffset = 0xFFFFFFFF;
Bytes Tiff(const std::vector<TiffEntry>& entries, const Bytes& data) {
  Bytes tiff;
  AppendText(tiff, std::string("II*\0", 4));
  Append32(tiff, 8, false);
  Append16(tiff, static_cast<std::uint16_t>(entries.size()));
  const std::uint32_t dataAt = static_cast<std::uint32_t>(8 + 2 + 12 * entries.size() + 4);
  for (const TiffEntry& e : entries) {
    Append16(tiff, e.tag);
    Append16(tiff, e.type);
    Append32(tiff, 1, false);
    const std::uint32_t value = e.value == kDataOffset ? dataAt : e.value;
    if (e.type == 3) {
      Append16(tiff, static_cast<std::uint16_t>(value));
      Append16(tiff, 0);
    } else {
      Append32(tiff, value, false);
    }
  }
  Append32(tiff, 0, false);
  tiff.insert(tiff.end(), data.begin(), data.end());
  return tiff;
}

// A grey JPEG of 8 x 8 pixels written with the scan script `scans` (progressive unless empty).
Bytes Jpeg(const std::vector<jpeg_scan_info>& scans) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = 8;
  info.image_height = 8;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  if (scans.empty()) {
    jpeg_simple_progression(&info);
  } else {
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
  }
  jpeg_start_compress(&info, TRUE);
  unsigned char pixels[8 * 8];
  for (int i = 0; i < 64; ++i) pixels[i] = static_cast<unsigned char>(i * 4);
  for (int y = 0; y < 8; ++y) {
    JSAMPROW row = pixels + 8 * y;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

class HostileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-hostile");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string PathOf(const std::string& name) const { return root_ + "/" + name; }

  // tintara with `args` in a child whose address space is capped at kAddressSpace.
  ProgramResult RunCapped(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    const std::string out = PathOf("stdout"), err = PathOf("stderr");
    const pid_t child = ::fork();
    if (child == 0) {
      const rlimit limit{kAddressSpace, kAddressSpace};
      if (kCapped) ::setrlimit(RLIMIT_AS, &limit);
      ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
      ::unsetenv("PRAVEX_TRACE");
      const int in = ::open("/dev/null", O_RDONLY);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(o, 1);
      ::dup2(e, 2);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ProgramResult result;
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadText(out);
    result.err = ReadText(err);
    return result;
  }

  // A conversion of `name` refused with a message that names it and says `reason`; no output.
  void ExpectRefused(const std::string& name, const std::string& reason) {
    const std::string out = PathOf("out.tif");
    const ProgramResult r = RunCapped(
        {"convert", "--from", "rgb", "--to", "cmyk", PathOf(name), out, "--threads", "2"});
    EXPECT_EQ(r.exit, 1) << name << ": " << r.err;
    EXPECT_NE(r.err.find(PathOf(name)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out)) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()),
              3 + fs::exists(PathOf("cache")))
        << "the input, stdout and stderr only";
  }

  std::string root_;
};

// Interlaced images are held whole: one whose few bytes cannot fill what it declares is refused
// before it is allocated (1,000,000 x 1,500 RGBA would be 6 GB; 1,000,000 squared, 4 TB).
TEST_F(HostileFilesTest, InterlacedPngsTheirDataCannotFill) {
  WriteBytes(PathOf("wide.png"), Png(1000000, 1500, 6, true, Bytes(10)));
  ExpectRefused("wide.png", "cannot hold the 1000000 x 1500 interlaced pixels");
  fs::remove(PathOf("wide.png"));
  WriteBytes(PathOf("square.png"), Png(1000000, 1000000, 6, true, Bytes(10)));
  ExpectRefused("square.png", "cannot hold the 1000000 x 1000000 interlaced pixels");
}

// 40,000 records sharing 500 KB of text would decode to 20 GB: the image's conversion reads only
// the description's record, and showing the tag refuses what the tag's size cannot hold.
TEST_F(HostileFilesTest, LocalizedRecordsSharingOneText) {
  const Bytes profile = WithDescription(SharedTextMluc(40000, 500000));
  WriteBytes(PathOf("shared.icc"), profile);
  const Bytes pixels{0, 10, 20, 30, 40, 50, 60};  // one filtered row of 2 RGB pixels
  WriteBytes(PathOf("shared.png"), Png(2, 1, 2, false, pixels, profile));

  const ProgramResult converted =
      RunCapped({"convert", "--from", "rgb", "--to", "cmyk", PathOf("shared.png"),
                 PathOf("out.tif"), "--threads", "2"});
  EXPECT_EQ(converted.exit, 0) << converted.err;
  EXPECT_TRUE(fs::exists(PathOf("out.tif")));

  const ProgramResult shown = RunCapped({"profile", "show", PathOf("shared.icc"), "--tag", "desc"});
  EXPECT_EQ(shown.exit, 1) << shown.err;
  EXPECT_NE(shown.err.find(PathOf("shared.icc") + ": cannot read the localized texts"),
            std::string::npos)
      << shown.err;
  // A few records sharing a short text are what real profiles hold: all are shown.
  WriteBytes(PathOf("few.icc"), WithDescription(SharedTextMluc(3, 12)));
  const ProgramResult few = RunCapped({"profile", "show", PathOf("few.icc"), "--tag", "desc"});
  EXPECT_EQ(few.exit, 0) << few.err;
  std::size_t shownTexts = 0;
  for (std::size_t at = few.out.find("AAAAAA"); at != std::string::npos;
       at = few.out.find("AAAAAA", at + 1)) {
    ++shownTexts;
  }
  EXPECT_EQ(shownTexts, 3u) << few.out;
}

// A tile 22,369,616 rows long on an image of one row: only the image's row is decoded, so the
// honest pixel converts; a strip of rows 3,000,000 pixels wide is refused for its width.
TEST_F(HostileFilesTest, TilesBeyondTheImageAndRowsTooWide) {
  const Bytes tile = Deflate(Bytes(16 * 3, 200));
  // The tile as the only tile of a 16-pixel-wide image of `rows` rows.
  const auto write = [&](const std::string& name, std::uint32_t rows) {
    WriteBytes(PathOf(name), Tiff({{256, 4, 16},
                                   {257, 4, rows},
                                   {258, 3, 8},
                                   {259, 3, 8},
                                   {262, 3, 2},
                                   {277, 3, 3},
                                   {284, 3, 1},
                                   {322, 4, 16},
                                   {323, 4, 22369616},
                                   {324, 4, kDataOffset},
                                   {325, 4, static_cast<std::uint32_t>(tile.size())}},
                                  tile));
  };
  write("tile.tif", 1);
  const ProgramResult r = RunCapped({"convert", "--from", "rgb", "--to", "rgb", PathOf("tile.tif"),
                                     PathOf("out.raw"), "--raw", "--threads", "2"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(ReadBytes(PathOf("out.raw")).size(), 16u * 3);
  fs::remove(PathOf("out.raw"));
  fs::remove(PathOf("tile.tif"));
  fs::remove_all(PathOf("cache"));

  // The same tile on an image as long as the tile: a gigabyte of pixels that its few stored
  // bytes cannot hold is refused before room is made for it.
  write("long.tif", 22369616);
  ExpectRefused("long.tif", "1073741568 bytes of pixels are stored in " +
                                std::to_string(tile.size()) + " bytes");
  fs::remove(PathOf("long.tif"));

  constexpr std::uint32_t kWidth = 3000000;
  const Bytes rows = Deflate(Bytes(std::size_t{kWidth} * 3 * 2));
  WriteBytes(PathOf("wide.tif"), Tiff({{256, 4, kWidth},
                                       {257, 4, 2},
                                       {258, 3, 8},
                                       {259, 3, 8},
                                       {262, 3, 2},
                                       {273, 4, kDataOffset},
                                       {277, 3, 3},
                                       {278, 4, 2},
                                       {279, 4, static_cast<std::uint32_t>(rows.size())}},
                                      rows));
  ExpectRefused("wide.tif", "has rows of 3000000 pixels; rows of at most 2097152 pixels");
}

// One row of 65,535 pixels of 2,901 samples, its 190 MB deflated to a few hundred kilobytes:
// held as stored and widened it would take over half a gigabyte, so it is refused on opening.
TEST_F(HostileFilesTest, RowsOfTooManyBytes) {
  constexpr std::uint32_t kWidth = 65535, kSamples = 2901;
  const Bytes row = Deflate(Bytes(std::size_t{kWidth} * kSamples));
  WriteBytes(PathOf("deep.tif"), Tiff({{256, 4, kWidth},
                                       {257, 4, 1},
                                       {258, 3, 8},
                                       {259, 3, 8},
                                       {262, 3, 2},
                                       {273, 4, kDataOffset},
                                       {277, 3, kSamples},
                                       {278, 4, 1},
                                       {279, 4, static_cast<std::uint32_t>(row.size())}},
                                      row));
  ExpectRefused("deep.tif", "has rows too large to read (65535 pixels of 2901 samples take "
                            "380234070 bytes; at most 67108864 are read)");
}

// A progressive image is absorbed whole before its first row: one of 65 scans is refused for
// its scans, one declaring 30,000 x 30,000 pixels for the coefficients it would keep.
TEST_F(HostileFilesTest, ProgressiveJpegsBeyondTheLimits) {
  std::vector<jpeg_scan_info> scans{{1, {0}, 0, 0, 0, 1}, {1, {0}, 0, 0, 1, 0}};
  for (int k = 1; k < 64; ++k) scans.push_back({1, {0}, k, k, 0, 0});
  WriteBytes(PathOf("scans.jpg"), Jpeg(scans));
  ExpectRefused("scans.jpg", "has more than 64 scans");
  fs::remove(PathOf("scans.jpg"));

  // Without its last scan the file is an ordinary progressive image.
  scans.pop_back();
  WriteBytes(PathOf("fine.jpg"), Jpeg(scans));
  const ProgramResult fine =
      RunCapped({"convert", "--from", "rgb", "--to", "rgb", PathOf("fine.jpg"), PathOf("fine.raw"),
                 "--raw", "--threads", "2"});
  EXPECT_EQ(fine.exit, 0) << fine.err;
  fs::remove(PathOf("fine.jpg"));
  fs::remove(PathOf("fine.raw"));
  fs::remove_all(PathOf("cache"));

  Bytes large = Jpeg({});
  bool patched = false;
  for (std::size_t i = 0; i + 8 < large.size() && !patched; ++i) {
    if (large[i] == 0xFF && large[i + 1] == 0xC2) {  // the progressive frame header
      large[i + 5] = large[i + 7] = 30000 >> 8;
      large[i + 6] = large[i + 8] = 30000 & 0xFF;
      patched = true;
    }
  }
  ASSERT_TRUE(patched);
  WriteBytes(PathOf("large.jpg"), large);
  ExpectRefused("large.jpg", "is a progressive JPEG of 30000 x 30000 pixels whose decoding needs");
}

// A measurement file of one 4 MB line is refused at that line, not held whole; a value no
// float holds (1e308) is refused at its line rather than written out as infinity.
TEST_F(HostileFilesTest, MeasurementFilesWithLongLinesAndHugeValues) {
  const std::string out = PathOf("out.it8");
  WriteText(PathOf("long.txt"), "CGATS.17\nORIGINATOR \"" + std::string(4 << 20, 'x') + "\"\n");
  ProgramResult r = RunCapped({"it8", "chart-patches", PathOf("long.txt"), out});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find(PathOf("long.txt") + ": line 2 is longer than 65536 characters"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(out));

  std::string chart = ReadText(TINTARA_BIN_DIR "/../color-work/FOGRA39-chart.txt");
  std::size_t row = chart.find("BEGIN_DATA\n");
  ASSERT_NE(row, std::string::npos);
  row += std::string("BEGIN_DATA\n").size();
  const std::size_t end = chart.find('\n', row);
  // The first patch's line: its fifth value is XYZ_X.
  std::string line = chart.substr(row, end - row);
  std::vector<std::string> tokens;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t start = line.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t stop = std::min(line.find(' ', start), line.size());
    tokens.push_back(line.substr(start, stop - start));
    at = stop;
  }
  ASSERT_EQ(tokens.size(), 8u) << line;
  tokens[5] = "1e308";
  line.clear();
  for (const std::string& token : tokens) line += token + " ";
  chart.replace(row, end - row, line);
  WriteText(PathOf("huge.txt"), chart);
  const int lineNumber =
      1 + static_cast<int>(std::count(chart.begin(), chart.begin() + static_cast<long>(row), '\n'));
  r = RunCapped({"it8", "chart-patches", PathOf("huge.txt"), out});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find(PathOf("huge.txt") + ": line " + std::to_string(lineNumber) +
                       ": XYZ_X is not a number: \"1e308\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
