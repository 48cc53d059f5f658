// The axis offset tables and the header reader's bounds. The loader's whole failure table is
// exercised through the exports, as a host sees it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/SeparatedHeader.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"
#include "tables/ConversionTable.h"

namespace {

using tables::TableKind;

// Checks the offset tables that turn an axis index into a grid byte offset, then how
// ConversionTable reads a header and grid from a file. The header tests build a valid header with
// Header, patch single fields with Put32, and pass the bytes to the fixture's Read, which stores
// them on disk and runs ReadHeader. A result of 1 means accepted and 0 refused, while the
// recording front end shows which messages and warnings were raised on the way.
TEST(BuildAxisOffsets, EveryKindHasItsStridesAndEntryCount) {
  struct Case {
    TableKind kind;
    std::uint32_t axes, entries;
    std::vector<std::uint32_t> strides;
  };
  // The first stride is the bytes per node, and each later one is the one before times the nodes
  // per axis: 3, 3 x 17 = 51, 51 x 17 = 867. The four-axis kinds have 16 entries but still step by
  // 17 nodes.
  const Case cases[] = {
      {TableKind::kOtd, 4, 16, {3, 51, 867, 14739}}, {TableKind::kCtl, 4, 16, {3, 51, 867, 14739}},
      {TableKind::kItd, 3, 17, {3, 51, 867}},        {TableKind::kRtl, 3, 33, {3, 99, 3267}},
      {TableKind::kDto, 3, 33, {4, 132, 4356}},      {TableKind::kLtc, 3, 33, {4, 132, 4356}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(tables::AxisOffsetCount(c.kind), c.axes * c.entries);
    // The one extra element keeps its marker unless the builder writes too far.
    std::vector<std::uint32_t> offsets(c.axes * c.entries + 1, 0xDEADBEEF);
    tables::BuildAxisOffsets(c.kind, offsets.data());
    for (std::uint32_t a = 0; a < c.axes; ++a) {
      for (std::uint32_t i = 0; i < c.entries; ++i) {
        EXPECT_EQ(offsets[a * c.entries + i], i * c.strides[a]) << "kind " << int(c.kind);
      }
    }
    EXPECT_EQ(offsets.back(), 0xDEADBEEF) << "wrote past the table of kind " << int(c.kind);
  }
}

class ReadHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeScratchFolder("tintara-header");
    ASSERT_FALSE(folder_.empty());
    path_ = folder_ + "/t.cvt";
  }
  // The file must go first, because rmdir removes only an empty folder.
  void TearDown() override {
    std::remove(path_.c_str());
    ::rmdir(folder_.c_str());
  }

  // The file stays on disk after the call, so a test can open it again for ReadGrid.
  int Read(const std::vector<std::uint8_t>& bytes, tables::ConversionTable& table) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    platform::File file;
    EXPECT_TRUE(file.Open(path_, platform::File::Mode::kRead));
    return table.ReadHeader(file);
  }

  std::string folder_;
  std::string path_;
  // Declared before scoped_, which is built from it and is destroyed first.
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

std::vector<std::uint8_t> Header(std::uint32_t w, std::uint32_t h, std::uint16_t s) {
  std::vector<std::uint8_t> bytes(image::kSeparatedHeaderSize);
  image::WriteSeparatedHeader(bytes.data(), w, h, s);
  return bytes;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST_F(ReadHeaderTest, FillsTheRecordFromTheSeparatedHeader) {
  tables::ConversionTable table;
  ASSERT_EQ(Read(Header(1089, 33, 4), table), 1);
  EXPECT_EQ(table.header.width, 1089);
  EXPECT_EQ(table.header.height, 33);
  EXPECT_EQ(table.header.samplesPerPixel, 4);
  EXPECT_EQ(table.header.bitsPerSample, 8);
  EXPECT_EQ(table.header.dataOffset, 212u);
  EXPECT_EQ(table.header.contiguous, 1u);
  EXPECT_EQ(table.header.invalid, 0u);
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// A table shorter than its header says is used as it stands, with a warning on the console.
TEST_F(ReadHeaderTest, AShortGridIsUsedAndWarnedAbout) {
  std::vector<std::uint8_t> bytes = Header(289, 17, 3);
  bytes.insert(bytes.end(), 1000, 9);
  tables::ConversionTable table;
  ASSERT_EQ(Read(bytes, table), 1);
  // The file is opened afresh, so ReadGrid must find the data itself: reading from byte 0 would
  // overwrite grid[1000] too.
  platform::File file;
  ASSERT_TRUE(file.Open(path_, platform::File::Mode::kRead));
  // The fives stand for the earlier table's nodes, which must survive from index 1000 on.
  std::vector<std::uint8_t> grid(289 * 17 * 3, 5);
  ASSERT_TRUE(table.ReadGrid(file, grid.data(), TableKind::kItd));
  EXPECT_EQ(grid[999], 9);
  EXPECT_EQ(grid[1000], 5);
  EXPECT_EQ(frontEnd_.warnings,
            std::vector<std::string>{path_ + " holds 1000 of its 14739 bytes; the rest of the grid "
                                             "keeps the earlier table's nodes"});
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(ReadHeaderTest, DirectoryMustLieInsideTheFirst600Bytes) {
  // The directory moved to `at`, with `entries` entries copied there (count in its low byte).
  struct Case {
    std::uint32_t at;
    int entries;
    int result;
  };
  // 13 entries take 2 + 156 bytes: at 442 they end at byte 600 exactly.
  const Case cases[] = {{442, 13, 1}, {443, 13, 0}, {599, 0, 0}, {600, 0, 0}, {601, 0, 0},
                        {0xFFFFFFF0u, 0, 0}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = Header(3, 2, 3);
    const std::vector<std::uint8_t> directory(bytes.begin() + 50, bytes.begin() + 208);
    // At 700 bytes the file itself is long enough for a directory at 443, so only the 600-byte
    // bound can refuse it.
    bytes.resize(700, 0);
    // With no entries nothing is copied, as 158 bytes placed at 599 or later would overrun the
    // buffer.
    if (c.entries > 0) std::copy(directory.begin(), directory.end(), bytes.begin() + c.at);
    Put32(bytes, 4, c.at);
    tables::ConversionTable table;
    EXPECT_EQ(Read(bytes, table), c.result) << "directory at " << c.at;
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(ReadHeaderTest, SingleStripOffsetIsTheValueItself) {
  std::vector<std::uint8_t> bytes = Header(3, 2, 3);
  // Entry 7 is StripOffsets: count 1 makes its value the data offset.
  Put32(bytes, 52 + 12 * 6 + 4, 1);
  // Entry n starts at 52 + 12 (n - 1), with its count 4 bytes in and its value 8 bytes in, so this
  // value is at byte 132.
  Put32(bytes, 52 + 12 * 6 + 8, 400);
  tables::ConversionTable table;
  ASSERT_EQ(Read(bytes, table), 1);
  EXPECT_EQ(table.header.dataOffset, 400u);
}

TEST_F(ReadHeaderTest, BitCountsBeyondTheEndOfTheFileAreInvalid) {
  std::vector<std::uint8_t> bytes = Header(3, 2, 3);
  // Three 16-bit counts do not fit the entry's 4-byte value field, so it holds their file offset
  // instead.
  Put32(bytes, 52 + 12 * 3 + 8, 5000);  // BitsPerSample points past the end
  tables::ConversionTable table;
  EXPECT_EQ(Read(bytes, table), 0);
  EXPECT_EQ(table.header.invalid, 1u);
  EXPECT_TRUE(frontEnd_.messages.empty());
}

}  // namespace
