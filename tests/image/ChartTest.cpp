#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "image/ChartImage.h"
#include "image/ChartLayout.h"
#include "image/SamplePatchIndex.h"
#include "image/SamplePatches.h"
#include "image/TiffImage.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/RecordingFrontEnd.h"
#include "platform/ReplacingFile.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/WriteFaults.h"

namespace {

using image::ChartGrid;
using image::SampleCell;
using image::SamplePatches;

// A cell is 120 pixels with a gap of 20 after it, and one more gap of 20 leads each axis: 20 + 38
// x 140 = 5340.
constexpr std::uint32_t kWidth = 5340;   // 20 + 38 x (120 + 20)
constexpr std::uint32_t kHeight = 3660;  // 20 + 26 x (120 + 20)
// 212 bytes stand before the pixels, then 4 bytes for each pixel: 212 + 5340 x 3660 x 4 =
// 78177812. The braces widen the first factor, so the whole product is computed in 64 bits.
constexpr std::uint64_t kFileLength = 212 + std::uint64_t{kWidth} * kHeight * 4;

// Puts the inks into one array in the order C, M, Y, K, so a single comparison covers all four and
// a failure prints them together as numbers.
std::array<int, 4> Inks(int c, int m, int y, int k) {
  return {c, m, y, k};
}

// The table is indexed by patch number, so the patches sit at 1 to 928 and index 0 belongs to none
// of them.
SamplePatches Generated() {
  SamplePatches patches;
  image::GeneratePatches(patches);
  return patches;
}

// Inks are in percent here. Names are four characters long: block numbers below 10 carry a leading
// blank, as in " 1A1" against "12F6".
struct PatchCase {
  int number;
  const char* name;
  std::uint16_t cyan, magenta, yellow, black;
};

// Both ends of the basic set's rows and of every page run of the extended set.
constexpr PatchCase kPatchCases[] = {
    {1, "0A01", 100, 0, 0, 0},  {13, "0A13", 40, 40, 40, 0},
    {14, "0B01", 40, 0, 40, 0}, {182, "0N13", 0, 40, 40, 70},
    {183, " 1A1", 0, 0, 0, 0},  {184, " 1A2", 0, 10, 0, 0},
    {189, " 1B1", 10, 0, 0, 0}, {218, " 1F6", 100, 100, 0, 0},
    {219, " 2A1", 0, 0, 10, 0}, {614, "12F6", 100, 100, 100, 20},
    {615, "13A1", 0, 0, 0, 40}, {864, "22E5", 100, 100, 100, 60},
    {865, "23A1", 0, 0, 0, 80}, {928, "26D4", 100, 100, 100, 80},
};

// The number is compared as well as used as the index, so a table shifted by one entry cannot
// pass.
TEST(SamplePatchesTest, NamesAndInksOfTheEdges) {
  const SamplePatches patches = Generated();
  for (const PatchCase& c : kPatchCases) {
    SCOPED_TRACE(c.number);
    const image::SamplePatch& p = patches[c.number];
    EXPECT_EQ(p.number, c.number);
    EXPECT_STREQ(p.name, c.name);
    EXPECT_EQ(p.cyan, c.cyan);
    EXPECT_EQ(p.magenta, c.magenta);
    EXPECT_EQ(p.yellow, c.yellow);
    EXPECT_EQ(p.black, c.black);
  }
}

// Every patch's inks against the CGATS TR002 characterisation data, which lists the 928 patches
// of the IT8.7/3 ink value sets in patch order.
TEST(SamplePatchesTest, InksMatchTheCgatsData) {
  std::ifstream in("/usr/share/color/icc/TR002.ti3");
  if (!in) GTEST_SKIP() << "TR002.ti3 is not installed (icc-profiles-free)";
  const SamplePatches patches = Generated();
  bool inData = false;
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    // "BEGIN_DATA_FORMAT" also starts with "BEGIN_DATA", so it has to be ruled out first;
    // otherwise the field names would be parsed as the first data row.
    if (line.rfind("BEGIN_DATA_FORMAT", 0) == 0) continue;
    if (line.rfind("BEGIN_DATA", 0) == 0) {
      inData = true;
      continue;
    }
    // Also skips END_DATA_FORMAT, which the END_DATA prefix below would match and so end the loop
    // before the first row.
    if (!inData) continue;
    if (line.rfind("END_DATA", 0) == 0) break;
    int id = 0;
    int c = 0, m = 0, y = 0, k = 0;
    // Takes the sample number and the four inks; whatever measured values follow on the line are
    // left unread.
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %d", &id, &c, &m, &y, &k), 5) << line;
    // Demands rows numbered 1, 2, 3 and so on without a gap, because the number is used directly
    // as the patch index below.
    ASSERT_EQ(id, count + 1);
    ASSERT_LE(id, image::kPatchCount);
    const image::SamplePatch& p = patches[id];
    EXPECT_EQ(Inks(p.cyan, p.magenta, p.yellow, p.black), Inks(c, m, y, k)) << "patch " << id;
    ++count;
  }
  // Catches data that ends early, which the checks inside the loop would not notice.
  EXPECT_EQ(count, image::kPatchCount);
}

// Rounds to the nearest byte: 3 % is 7.65 and becomes 8. The exact halves depend on the double
// product: 70 % is 178.5 and becomes 179, while 90 % is 229.5 and stays at 229.
TEST(SamplePatchesTest, PercentToByte) {
  // 2.55 in double lies just below 2.55: 50 x 2.55 + 0.5 stays below 128.
  const std::pair<std::uint16_t, int> cases[] = {
      {0, 0},    {3, 8},    {50, 127},  {70, 179},  {80, 204},
      {85, 217}, {90, 229}, {100, 255}, {101, 255}, {65535, 255},  // beyond 100 % as full ink
  };
  for (const auto& [percent, byte] : cases) {
    EXPECT_EQ(image::PercentToByte(percent), byte) << percent << " %";
  }
}

// Unlike PatchCase, the inks here are bytes from 0 to 255: 10 % is 26 and 40 % is 102. Row 0 is
// the top of the chart; number 0 with the name "****" marks a cell without a patch.
struct CellCase {
  int row, column;
  int number;
  const char* name;
  std::array<int, 4> bytes;
};

// The block sizes can be read off the numbers. From 183 to 219 are 36 patches, a block of 6 x 6
// cells; from 615 to 640 are 25, a block of 5 x 5. Patches 865 to 928 fill 4 columns by 16 rows,
// hence the last one in cell (15, 13).
constexpr CellCase kCellCases[] = {
    {17, 14, 183, " 1A1", {0, 0, 0, 0}},   // black 0 blocks: bottom row of the first column
    {16, 14, 184, " 1A2", {0, 26, 0, 0}},  // magenta rises upward
    {12, 14, 188, " 1A6", {0, 255, 0, 0}},
    {17, 15, 189, " 1B1", {26, 0, 0, 0}},       // cyan rises to the right
    {11, 14, 219, " 2A1", {0, 0, 26, 0}},       // next yellow level: the block above
    {0, 37, 614, "12F6", {255, 255, 255, 51}},  // black 20: last block, top right
    {0, 0, 615, "13A1", {0, 0, 0, 102}},        // black 40: row by row
    {0, 1, 616, "13A2", {0, 51, 0, 102}},
    {1, 0, 620, "13B1", {51, 0, 0, 102}},
    {0, 5, 640, "14A1", {0, 0, 51, 102}},  // right block: the next yellow level
    {24, 9, 864, "22E5", {255, 255, 255, 153}},
    {0, 10, 865, "23A1", {0, 0, 0, 204}},  // black 80
    {15, 13, 928, "26D4", {255, 255, 255, 204}},
    {18, 12, 1, "0A01", {255, 0, 0, 0}},  // basic set, first area
    {23, 24, 78, "0F13", {0, 0, 0, 8}},
    {18, 25, 79, "0G01", {102, 255, 0, 0}},  // second area
    {21, 29, 122, "0J05", {255, 217, 217, 255}},
    {25, 37, 182, "0N13", {0, 102, 102, 179}},
    {25, 0, 0, "****", {0, 0, 0, 0}},  // empty
    {16, 10, 0, "****", {0, 0, 0, 0}},
};

// LayoutChart converts the percentages while placing the patches, so position, name and ink
// conversion are checked together.
TEST(ChartLayoutTest, CellsOfTheEdges) {
  ChartGrid grid;
  image::LayoutChart(Generated(), grid);
  for (const CellCase& c : kCellCases) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.row << ", " << c.column);
    const SampleCell& cell = grid[c.row][c.column];
    EXPECT_EQ(cell.number, c.number);
    EXPECT_STREQ(cell.name, c.name);
    EXPECT_EQ(Inks(cell.cyan, cell.magenta, cell.yellow, cell.black), c.bytes);
  }
}

TEST(ChartLayoutTest, EveryPatchOnceAndSixtyEmptyCells) {
  ChartGrid grid;
  // Cell (25, 0) holds no patch. If the layout did not reset it, the empty count would be 59 and
  // patch 7 would turn up twice.
  grid[25][0].number = 7;  // left over from an earlier layout
  image::LayoutChart(Generated(), grid);
  std::set<int> seen;
  int empty = 0;
  for (const auto& row : grid) {
    for (const SampleCell& cell : row) {
      if (cell.number == 0) {
        ++empty;
        EXPECT_STREQ(cell.name, "****");
      } else {
        EXPECT_TRUE(seen.insert(cell.number).second) << "patch " << cell.number << " twice";
      }
    }
  }
  // 26 x 38 = 988 cells less 928 patches leaves 60.
  EXPECT_EQ(empty, 26 * 38 - 928);
  EXPECT_EQ(seen.size(), 928u);
  // With 928 distinct numbers, a smallest of 1 and a largest of 928 leave no room for a gap.
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 928);
}

// Output and error of a command, and whether it exited with 0.
std::string Shell(const std::string& command, bool& ok) {
  std::string text;
  ok = test_support::RunShell(command, text) == 0;
  return text;
}

// The chart is 78 MB: it is written once for all tests that read it.
class ChartImageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string pattern = test_support::MakeScratchFolder("tintara-chart");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    path_ = root_ + "/chart.tif";
    platform::ScopedFrontEnd scoped(frontEnd_);
    platform::File file;
    ASSERT_TRUE(file.Open(path_, platform::File::Mode::kCreate));
    created_ = image::CreateSampleImage(file);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

  // Reads 4 bytes at their offset instead of loading the whole file. Pixel (20, 20) lies at 212 +
  // (20 x 5340 + 20) x 4 = 427492. A position past the end fails the test through the stream state
  // and does not pass as zero ink.
  static std::array<int, 4> Pixel(std::uint32_t x, std::uint32_t y) {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(212 + (std::uint64_t{y} * kWidth + x) * 4));
    unsigned char bytes[4] = {};
    in.read(reinterpret_cast<char*>(bytes), 4);
    EXPECT_TRUE(in) << "pixel " << x << ", " << y << " is not in the file";
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }

  // Static because the suite's setup fills these before any test object exists. The tests only
  // read them, so they can run in any order.
  static inline std::string root_;
  static inline std::string path_;
  static inline bool created_ = false;
  static inline platform::RecordingFrontEnd frontEnd_;
};

// Examines what was recorded during the suite's setup: the progress starts at its minimum, ends at
// its maximum and is closed exactly once.
TEST_F(ChartImageTest, WrittenUnderTheProgressWindow) {
  EXPECT_TRUE(created_);
  EXPECT_TRUE(frontEnd_.messages.empty());
  ASSERT_FALSE(frontEnd_.progress.empty());
  const platform::ProgressState& first = frontEnd_.progress.front();
  EXPECT_EQ(first.text, "Creating color sample data file...");
  EXPECT_EQ(first.position, first.minimum);
  EXPECT_EQ(frontEnd_.progress.back().position, first.maximum);
  EXPECT_EQ(frontEnd_.progressClosed, 1);
  EXPECT_EQ(std::filesystem::file_size(path_), kFileLength);
}

TEST_F(ChartImageTest, LibtiffReadsIt) {
  if (std::system("command -v tiffinfo >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "libtiff's tiffinfo is not installed (libtiff-tools)";
  }
  bool ok = false;
  const std::string info = Shell("tiffinfo -s " + path_, ok);
  EXPECT_TRUE(ok) << info;
  for (const char* line : {"Image Width: 5340 Image Length: 3660", "Samples/Pixel: 4",
                           "Photometric Interpretation: separated", "Rows/Strip: 3660",
                           "Resolution: 300, 300", "Planar Configuration: single image plane"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << " not in\n" << info;
  }
  // The strip's offset and length are parsed from this point on. One strip has to hold all 3660
  // rows, starting right behind the 212 leading bytes.
  const std::size_t strips = info.find("1 Strips:");
  ASSERT_NE(strips, std::string::npos) << info;
  unsigned long offset = 0;
  unsigned long bytes = 0;
  ASSERT_EQ(std::sscanf(info.c_str() + strips, "1 Strips: 0: [ %lu, %lu]", &offset, &bytes), 2)
      << info;
  EXPECT_EQ(offset, 212u);
  EXPECT_EQ(bytes, kFileLength - 212);
  // Shell returns the error output too, so a complaint printed despite exit code 0 is still
  // caught.
  EXPECT_EQ(info.find("Error"), std::string::npos) << info;
}

// A baseline TIFF for the programs that print it: no reader may warn (a missing strip byte count
// or an unknown private tag both make ImageMagick and Pillow complain).
TEST_F(ChartImageTest, ImageMagickAndPillowReadItWithoutAWarning) {
  bool ok = false;
  const std::string tags = Shell("tiffdump " + path_, ok);
  if (ok) {
    EXPECT_NE(tags.find("StripByteCounts (279) LONG (4) 1<78177600>"), std::string::npos) << tags;
    EXPECT_EQ(tags.find("748"), std::string::npos) << tags;
  }
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    const std::string info = Shell("identify -regard-warnings " + path_ + " 2>&1", ok);
    EXPECT_TRUE(ok) << info;
    EXPECT_NE(info.find("5340x3660"), std::string::npos) << info;
    EXPECT_NE(info.find("CMYK"), std::string::npos) << info;
  }
  if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) {
    GTEST_SKIP() << "Pillow is not installed (python3-pil)";
  }
  // Warnings become errors; the pixels are those of the layout table below.
  const std::string pixels = Shell(
      "/usr/bin/python3 -W error -c \"from PIL import Image; im = Image.open('" + path_ +
          "'); im.load(); print(im.mode, im.getpixel((20, 20)), im.getpixel((4080, 2960)))\" 2>&1",
      ok);
  EXPECT_TRUE(ok) << pixels;
  EXPECT_EQ(pixels, "CMYK (0, 0, 0, 102) (255, 217, 217, 255)\n");
}

// The system's own TIFF reader takes the chart as before: one strip of CMYK rows.
TEST_F(ChartImageTest, TheSystemsReaderLoadsIt) {
  image::CClrTiffImage chart;
  ASSERT_EQ(chart.Load(path_), 1);
  EXPECT_EQ(chart.info->width, kWidth);
  EXPECT_EQ(chart.info->height, kHeight);
  EXPECT_EQ(chart.info->samplesPerPixel, 4);
  const auto* pixels = static_cast<const std::uint8_t*>(chart.pixels.Lock());
  ASSERT_NE(pixels, nullptr);
  const std::size_t at = (std::size_t{2960} * kWidth + 4080) * 4;  // cell (21, 29), patch 122
  EXPECT_EQ((std::array<int, 4>{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]}),
            (std::array<int, 4>{255, 217, 217, 255}));
  chart.pixels.Unlock();
}

// Coordinates are x before y, the reverse of the row and column order in CellCase. Cell (18, 12)
// therefore starts at x = 20 + 140 x 12 = 1700, y = 20 + 140 x 18 = 2540.
struct PixelCase {
  std::uint32_t x, y;
  std::array<int, 4> bytes;
};

// Cell (r, c) covers x = 20 + 140c .. 139 + 140c and y = 20 + 140r .. 139 + 140r.
constexpr PixelCase kPixelCases[] = {
    {0, 0, {0, 0, 0, 0}},
    {20, 20, {0, 0, 0, 102}},      // cell (0, 0), patch 615: first pixel
    {139, 139, {0, 0, 0, 102}},    // and last
    {19, 20, {0, 0, 0, 0}},        // left gap
    {140, 20, {0, 0, 0, 0}},       // gap to cell (0, 1)
    {20, 19, {0, 0, 0, 0}},        // top gap
    {20, 140, {0, 0, 0, 0}},       // gap to cell (1, 0)
    {160, 20, {0, 51, 0, 102}},    // cell (0, 1), patch 616
    {1420, 20, {0, 0, 0, 204}},    // cell (0, 10), patch 865
    {1700, 2540, {255, 0, 0, 0}},  // cell (18, 12), patch 1
    {1819, 2659, {255, 0, 0, 0}},
    {4080, 2960, {255, 217, 217, 255}},  // cell (21, 29), patch 122
    {5200, 3520, {0, 102, 102, 179}},    // cell (25, 37), patch 182
    {5319, 3639, {0, 102, 102, 179}},
    {5320, 3639, {0, 0, 0, 0}},  // right gap
    {5319, 3640, {0, 0, 0, 0}},  // bottom gap
    {20, 3520, {0, 0, 0, 0}},    // empty cell (25, 0)
    {5339, 3659, {0, 0, 0, 0}},  // the last pixel
};

TEST_F(ChartImageTest, PixelsWhereTheLayoutPutsThem) {
  for (const PixelCase& c : kPixelCases) {
    EXPECT_EQ(Pixel(c.x, c.y), c.bytes) << "pixel " << c.x << ", " << c.y;
  }
}

// /dev/full can be opened but refuses writes for lack of space. CreateSampleImage has to close the
// file and the progress window itself and report exactly one message naming the path.
TEST(CreateSampleImageTest, WriteErrorIsReported) {
  platform::File file;
  if (!file.Open("/dev/full", platform::File::Mode::kCreate)) GTEST_SKIP() << "no /dev/full";
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  EXPECT_FALSE(image::CreateSampleImage(file));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(frontEnd.progressClosed, 1);
  ASSERT_EQ(frontEnd.messages.size(), 1u);
  EXPECT_EQ(frontEnd.messages[0].id, 2213);
  EXPECT_EQ(frontEnd.messages[0].text, "Write file error - /dev/full");
}

// The chart written over an earlier one, as the chart command writes it: a full disk or a kill
// on the way leaves the earlier chart whole.
TEST(CreateSampleImageTest, AFailedChartLeavesTheEarlierOne) {
  const std::string folder = test_support::MakeScratchFolder("tintara-chart-kept");
  ASSERT_FALSE(folder.empty());
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string path = folder + "/chart.tif";
  test_support::ExpectPreviousKept(path, {'o', 'l', 'd'}, {0, 100, 1000000}, [&] {
    // Created inside the callback, so each run gets its own replacing file, gone again when the
    // callback returns. Opening must succeed; the failure is expected from writing.
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_FALSE(image::CreateSampleImage(file));
  });
  std::filesystem::remove_all(folder);
}

TEST(SamplePatchIndexTest, LinesAsTheMergeReadsThem) {
  const std::string pattern = test_support::MakeScratchFolder("tintara-index");
  ASSERT_FALSE(pattern.empty());
  const std::string path = std::string(pattern) + "/iso873.idx";
  {
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kCreate));
    image::WriteSamplePatchIndex(file, Generated());
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove_all(pattern);

  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 928u);
  EXPECT_EQ(text.str().back(), '\n');
  EXPECT_EQ(text.str().find('\r'), std::string::npos);
  const std::pair<int, const char*> expected[] = {
      {1, "1 0A01 100 0 0 0"},       {182, "182 0N13 0 40 40 70"},     {183, "183  1A1 0 0 0 0"},
      {218, "218  1F6 100 100 0 0"}, {928, "928 26D4 100 100 100 80"},
  };
  for (const auto& [number, line] : expected) EXPECT_EQ(lines[number - 1], line);
  // The merge reads "%d %s %d %d %d %d": the number, the name without its leading blank.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int number = 0;
    char name[8] = {};
    int c = 0, m = 0, y = 0, k = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d %7s %d %d %d %d", &number, name, &c, &m, &y, &k), 6)
        << lines[i];
    EXPECT_EQ(number, static_cast<int>(i + 1));
  }
}

// tintara chart, run as a process; the chart goes to /dev/null, the index file to a folder.
TEST(ChartCommandTest, WritesTheIndexAndReportsFailures) {
  const std::string program = TINTARA_BIN_DIR "/tintara";
  const std::string pattern = test_support::MakeScratchFolder("tintara-chart-command");
  ASSERT_FALSE(pattern.empty());
  const std::string root = pattern;
  bool ok = false;
  std::string output = Shell(program + " chart /dev/null --index " + root + "/iso873.idx", ok);
  EXPECT_TRUE(ok) << output;
  EXPECT_NE(output.find("Creating color sample data file..."), std::string::npos) << output;
  std::ifstream in(root + "/iso873.idx");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 928u);
  EXPECT_EQ(lines[0], "1 0A01 100 0 0 0");
  EXPECT_EQ(lines[927], "928 26D4 100 100 100 80");

  output = Shell(program + " chart " + root + "/missing/chart.tif", ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(output.find("cannot create " + root + "/missing/chart.tif"), std::string::npos)
      << output;
  output = Shell(program + " chart /dev/full", ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(output.find("tintara: Write file error - /dev/full"), std::string::npos) << output;
  std::filesystem::remove_all(root);
}

}  // namespace
