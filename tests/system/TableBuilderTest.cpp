// The table builder on real profiles: which files a rebuild writes, in which order, with which
// shapes, what a failing step reports and what it leaves behind.

#include "system/TableBuilder.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "image/SeparatedHeader.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"
#include "support/WriteFaults.h"
#include "system/SampleGrids.h"
#include "system/TableBuilderProfiles.h"
#include "system/TableProfiles.h"
#include "tables/ConversionTable.h"
#include "tables/TableKind.h"

namespace {

using colour_system::SampleGrid;
using colour_system::TableBuilder;
using colour_system::TableMode;
using namespace table_builder_test;

// The names of the files that appeared in a folder, in order: created in place or renamed in
// (a table is written beside its name and renamed over it; the temporaries are left out).
class CreationLog {
 public:
  explicit CreationLog(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  }
  ~CreationLog() { ::close(fd_); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && event->name[0] != '.') names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int fd_;
};

class TableBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-tables");
    fs::remove_all(root_);
    fs::create_directories(root_ / "color");
    fs::create_directories(root_ / "tables");
    fs::create_directories(root_ / "profiles");
    ASSERT_NO_FATAL_FAILURE(WriteSampleGrids(root_ / "color"));
    state_.colourFolder = (root_ / "color").string();
    state_.tableFolder = (root_ / "tables").string();
    scanner_ = ScannerProfile(root_ / "profiles");
    printer_ = PrinterProfile();
  }
  void TearDown() override {
    platform::MemoryFaults::Reset();
    fs::remove_all(root_);
  }

  std::string Table(const char* name) const { return (root_ / "tables" / name).string(); }

  // One mode through the four steps, as the transfer export runs it.
  int RunMode(TableMode mode, const std::string& input, const std::string& display,
              const std::string& output) {
    TableBuilder builder(state_);
    builder.inputProfilePath = input;
    builder.displayProfilePath = display;
    builder.outputProfilePath = output;
    builder.mode = mode;
    if (builder.AllocateBuffers() != 1) return -2;
    const int result = builder.ReadSampleGrid() == 1 ? builder.ConvertAndWrite() : -1;
    builder.ReleaseBuffers();
    return result;
  }

  fs::path root_;
  colour_system::TablePaths state_;
  std::string scanner_;
  std::string printer_;
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

// The table header as the table loader reads it.
tables::TableHeader HeaderOf(const std::string& path) {
  platform::File file;
  EXPECT_TRUE(file.Open(path, platform::File::Mode::kRead)) << path;
  tables::ConversionTable table;
  EXPECT_EQ(table.ReadHeader(file), 1) << path;
  return table.header;
}

TEST_F(TableBuilderTest, SampleGridsHoldTheNodeValuesInTableOrder) {
  struct Case {
    SampleGrid grid;
    int width, height, samples;
    std::size_t node;           // a node index
    std::vector<int> expected;  // its values
  };
  const Case cases[] = {
      // node 16 + 17 x 3 + 289 x 8: R index 16 (256 -> 255), G 3 x 16, B 8 x 16
      {SampleGrid::kItd, 289, 17, 3, 16 + 17 * 3 + 289 * 8, {255, 48, 128}},
      {SampleGrid::kItd, 289, 17, 3, 0, {0, 0, 0}},
      // node 1 + 33 x 32 + 1089 x 31: 8, 256 -> 255, 248
      {SampleGrid::kDto, 1089, 33, 3, 1 + 33 * 32 + 1089 * 31, {8, 255, 248}},
      // node 2 + 17 x 0 + 289 x 16 + 4913 x 15: 32, 0, 255, 240
      {SampleGrid::kOtd, 289, 289, 4, 2 + 289 * 16 + 4913 * 15, {32, 0, 255, 240}},
      {SampleGrid::kOtd, 289, 289, 4, 83520, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    const std::string path = (root_ / "color" / colour_system::SampleGridFileName(c.grid)).string();
    const std::string bytes = ReadText(path);
    ASSERT_EQ(bytes.size(), 212u + static_cast<std::size_t>(c.width) * c.height * c.samples);
    const tables::TableHeader header = HeaderOf(path);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.samplesPerPixel, c.samples);
    EXPECT_EQ(header.bitsPerSample, 8);
    EXPECT_EQ(header.contiguous, 1u);
    EXPECT_EQ(header.dataOffset, 212u);
    for (int s = 0; s < c.samples; ++s) {
      EXPECT_EQ(static_cast<std::uint8_t>(bytes[212 + c.node * c.samples + s]), c.expected[s])
          << path << " node " << c.node << " sample " << s;
    }
  }
}

TEST_F(TableBuilderTest, FullRebuildWritesEveryTableInOrderAndEachLoads) {
  CreationLog log(root_ / "tables");
  TableBuilder builder(state_);
  ASSERT_EQ(builder.BuildTables(scanner_, kDisplayProfile, printer_), 1);
  EXPECT_TRUE(frontEnd_.messages.empty()) << frontEnd_.messages[0].text;
  // The tables, then the record of the profiles they were built from.
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"itd.cvt", "ltr.cvt", "rtl.cvt", "dto.cvt",
                                                   "ltc.cvt", "ctl.cvt", "otd.cvt",
                                                   "TableProfiles.txt"}));
  const colour_system::SystemProfiles built =
      colour_system::TableProfiles::Read(state_.tableFolder, state_.colourFolder).Profiles();
  EXPECT_EQ(built.input, scanner_);
  EXPECT_EQ(built.display, kDisplayProfile);
  EXPECT_EQ(built.output, printer_);

  const tables::TableKind kinds[] = {tables::TableKind::kItd, tables::TableKind::kDto,
                                     tables::TableKind::kOtd, tables::TableKind::kRtl,
                                     tables::TableKind::kCtl, tables::TableKind::kLtc};
  const std::string host = (root_ / "bin").string();
  for (const tables::TableKind kind : kinds) {
    const tables::TableGeometry& g = tables::Geometry(kind);
    std::vector<std::uint8_t> grid(g.gridBytes);
    tables::ConversionTable table;
    EXPECT_EQ(table.LoadTable(host.c_str(), state_.tableFolder.c_str(), grid.data(), kind), 1)
        << g.fileName;
    EXPECT_EQ(fs::file_size(Table(g.fileName)), 212u + g.gridBytes) << g.fileName;
    EXPECT_EQ(table.header.samplesPerPixel, g.channels) << g.fileName;
  }
  EXPECT_EQ(ReadText(Table("ltr.cvt")), ReadText(kDisplayProfile));
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(TableBuilderTest, ProfileCopyIsByteIdenticalAlsoForWholeChunks) {
  // 3268 bytes (13 chunks and 18 bytes) as shipped, and padded to 3500 (exactly 14 chunks).
  std::string padded = ReadText(kDisplayProfile);
  ASSERT_EQ(padded.size(), 3268u);
  padded.resize(3500, '\0');
  padded[0] = 0, padded[1] = 0, padded[2] = 0x0D, padded[3] = static_cast<char>(0xAC);
  const std::string paddedPath = (root_ / "profiles" / "padded.icm").string();
  WriteText(paddedPath, padded);
  for (const std::string& display : {kDisplayProfile, paddedPath}) {
    ASSERT_EQ(RunMode(TableMode::kRgbToDisplay, scanner_, display, printer_), 1) << display;
    EXPECT_EQ(ReadText(Table("ltr.cvt")), ReadText(display)) << display;
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(TableBuilderTest, MissingGridOfModeOneKeepsLaterTablesUnchanged) {
  const char* const later[] = {"rtl.cvt", "dto.cvt", "ltc.cvt", "ctl.cvt", "otd.cvt"};
  for (const char* name : later) WriteText(Table(name), "old");
  WriteText(Table("itd.cvt"), "old");
  WriteText(Table("ltr.cvt"), "old");
  fs::remove(root_ / "color" / "dto.org");

  TableBuilder builder(state_);
  EXPECT_EQ(builder.BuildTables(scanner_, kDisplayProfile, printer_), -1);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2225);
  EXPECT_EQ(frontEnd_.messages[0].text, "Can't open file:" + state_.colourFolder + "/dto.org");
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop);
  EXPECT_EQ(fs::file_size(Table("itd.cvt")), 212u + 289 * 17 * 3);
  EXPECT_EQ(ReadText(Table("ltr.cvt")), ReadText(kDisplayProfile));
  for (const char* name : later) EXPECT_EQ(ReadText(Table(name)), "old") << name;
}

TEST_F(TableBuilderTest, AlternatePathGetsTheOneMainTable) {
  struct Case {
    TableMode mode;
    std::uintmax_t size;
    const char* compareWith;  // the same table from a rebuild into the table folder
  };
  const Case cases[] = {
      {TableMode::kRgbToDisplay, 212u + 289 * 17 * 3, "itd.cvt"},
      {TableMode::kRgbToDevice, 212u + 1089 * 33 * 4, "dto.cvt"},
      {TableMode::kCmykToDisplay, 212u + 289 * 289 * 3, "otd.cvt"},
  };
  TableBuilder full(state_);
  ASSERT_EQ(full.BuildTables(scanner_, kDisplayProfile, printer_), 1);
  const fs::path expected = root_ / "expected";
  fs::rename(root_ / "tables", expected);
  fs::create_directories(root_ / "tables");

  state_.useAlternateTablePath = true;
  state_.alternateTablePath = (root_ / "one.tbl").string();
  for (const Case& c : cases) {
    ASSERT_EQ(RunMode(c.mode, scanner_, kDisplayProfile, printer_), 1) << NumberOf(c.mode);
    EXPECT_EQ(fs::file_size(state_.alternateTablePath), c.size) << NumberOf(c.mode);
    EXPECT_EQ(ReadText(state_.alternateTablePath), ReadText((expected / c.compareWith).string()))
        << NumberOf(c.mode);
    EXPECT_TRUE(fs::is_empty(root_ / "tables")) << NumberOf(c.mode);
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// A sample grid file whose header says something else than a grid of the mode.
TEST_F(TableBuilderTest, UnusableSampleGridsAreFileTypeErrors) {
  struct Case {
    const char* what;
    int patchOffset;  // a byte of the itd.org header to change
    std::uint8_t value;
  };
  // The header's bits-per-sample values lie at 8 ... 13; entry 284 (planar configuration) is
  // the twelfth of the directory at 50: its value at 50 + 2 + 11 x 12 + 8.
  const Case cases[] = {
      {"16 bits per sample", 8, 16},
      {"planes, not contiguous", 50 + 2 + 11 * 12 + 8, 2},
      // width (entry 256 at 50 + 2 + 12, value + 8) 290 nodes: more than the mode's grid
      {"wider than the grid", 50 + 2 + 12 + 8, 290 - 256},
  };
  const std::string path = (root_ / "color" / "itd.org").string();
  const std::string original = ReadText(path);
  for (const Case& c : cases) {
    std::string bytes = original;
    bytes[c.patchOffset] = static_cast<char>(c.value);
    if (c.patchOffset == 50 + 2 + 12 + 8) bytes[c.patchOffset + 1] = 1;  // 256 + 34
    WriteText(path, bytes);
    frontEnd_.messages.clear();
    EXPECT_EQ(RunMode(TableMode::kRgbToDisplay, scanner_, kDisplayProfile, printer_), -1) << c.what;
    ASSERT_EQ(frontEnd_.messages.size(), 1u) << c.what;
    EXPECT_EQ(frontEnd_.messages[0].id, 2218) << c.what;
    EXPECT_EQ(frontEnd_.messages[0].text, "File Type Error!") << c.what;
    EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop) << c.what;
    EXPECT_FALSE(fs::exists(Table("itd.cvt"))) << c.what;
  }
}

// A sample grid shorter than its header says is evaluated as it stands (the rest of the grid
// 0), with a warning on the console.
TEST_F(TableBuilderTest, AShortSampleGridIsUsedAndWarnedAbout) {
  const std::string path = (root_ / "color" / "itd.org").string();
  WriteText(path, ReadText(path).substr(0, 212 + 1000));
  EXPECT_EQ(RunMode(TableMode::kRgbToDisplay, scanner_, kDisplayProfile, printer_), 1);
  EXPECT_TRUE(frontEnd_.messages.empty());
  EXPECT_EQ(frontEnd_.warnings,
            std::vector<std::string>{path + " holds 1000 of its 14739 bytes; the rest of the grid is 0"});
  EXPECT_EQ(fs::file_size(Table("itd.cvt")), 212u + 14739u);
}

TEST_F(TableBuilderTest, ProfileFailuresEndTheMode) {
  const std::string missing = (root_ / "profiles" / "none.icm").string();
  struct Case {
    TableMode mode;
    std::string input, display, output;
    int id;
    std::string text;
  };
  const Case cases[] = {
      {TableMode::kRgbToDisplay, missing, kDisplayProfile, printer_, 2225,
       "Can't open file " + missing + "!"},
      {TableMode::kRgbToDisplay, scanner_, missing, printer_, 2225,
       "Can't open file " + missing + "!"},
      {TableMode::kRgbToDevice, scanner_, kDisplayProfile, missing, 2225,
       "Can't open file " + missing + "!"},
      // A display profile has no 'B2A0' to evaluate as the output.
      {TableMode::kRgbToDevice, scanner_, kDisplayProfile, kDisplayProfile, 2201,
       "Read profile error."},
  };
  for (const Case& c : cases) {
    frontEnd_.messages.clear();
    EXPECT_EQ(RunMode(c.mode, c.input, c.display, c.output), -1) << c.text;
    ASSERT_EQ(frontEnd_.messages.size(), 1u) << c.text;
    EXPECT_EQ(frontEnd_.messages[0].id, c.id);
    EXPECT_EQ(frontEnd_.messages[0].text, c.text);
    EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop);
  }
}

TEST_F(TableBuilderTest, TableThatCannotBeCreatedIsSkipped) {
  fs::create_directories(Table("dto.cvt"));  // a folder in the file's place
  TableBuilder builder(state_);
  EXPECT_EQ(builder.BuildTables(scanner_, kDisplayProfile, printer_), 1);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2214);
  EXPECT_EQ(frontEnd_.messages[0].text, "Open file error - " + state_.tableFolder + "/dto.cvt");
  for (const char* name : {"itd.cvt", "ltr.cvt", "rtl.cvt", "ltc.cvt", "ctl.cvt", "otd.cvt"}) {
    EXPECT_TRUE(fs::is_regular_file(Table(name))) << name;
  }
  EXPECT_EQ(builder.tablesNotWritten, std::vector<std::string>{Table("dto.cvt")});
}

// The disk fills (or the process is killed) inside "rtl.cvt": the two tables before it are
// new, it and every later table keep their previous bytes whole, and the builder names them.
TEST_F(TableBuilderTest, AFullDiskOrAKillLeavesEachTableWholeOldOrNew) {
  const char* const names[] = {"itd.cvt", "ltr.cvt", "rtl.cvt", "dto.cvt",
                               "ltc.cvt", "ctl.cvt", "otd.cvt"};
  {
    TableBuilder builder(state_);
    ASSERT_EQ(builder.BuildTables(scanner_, kDisplayProfile, printer_), 1);
  }
  std::map<std::string, test_support::Bytes> fresh;
  for (const char* name : names) fresh[name] = test_support::ReadBytes(Table(name));
  const std::uint64_t cut = fresh["itd.cvt"].size() + fresh["ltr.cvt"].size() + 5000;
  const auto previous = [](const std::string& name) {
    return test_support::Bytes(name.begin(), name.end());
  };
  const auto expectTables = [&](const std::string& how) {
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(test_support::ReadBytes(Table(names[i])), i < 2 ? fresh[names[i]] : previous(names[i]))
          << names[i] << " " << how;
    }
  };
  for (const char* name : names) test_support::WriteBytes(Table(name), previous(name));
  TableBuilder builder(state_);
  test_support::WriteWithDiskFullAfter(
      cut, [&] { EXPECT_EQ(builder.BuildTables(scanner_, kDisplayProfile, printer_), 1); });
  expectTables("after a full disk");
  EXPECT_EQ(builder.tablesNotWritten,
            (std::vector<std::string>{Table("rtl.cvt"), Table("ltc.cvt"), Table("dto.cvt"),
                                      Table("ctl.cvt"), Table("otd.cvt"),
                                      Table("TableProfiles.txt")}));
  // The record that could not be written is gone: no table is taken for another's profiles.
  EXPECT_FALSE(std::filesystem::exists(Table("TableProfiles.txt")));
  EXPECT_EQ(test_support::StrayFiles(state_.tableFolder, {}).size(), 7u);
  EXPECT_EQ(frontEnd_.messages.size(), 5u);
  for (const auto& message : frontEnd_.messages) EXPECT_EQ(message.id, 2213);

  for (const char* name : names) test_support::WriteBytes(Table(name), previous(name));
  EXPECT_TRUE(test_support::WriteKilledAfter(
      cut, [&] { TableBuilder(state_).BuildTables(scanner_, kDisplayProfile, printer_); }));
  expectTables("after a kill");
}

TEST_F(TableBuilderTest, GridBuffersGetOneRetry) {
  struct Case {
    int failAllocation, failLock;
    int expected;
  };
  // Allocations: source, (source again), result, (result again); locks likewise, counting
  // only blocks that exist.
  const Case cases[] = {
      {1, 0, 1},   // the source block is had on the second try
      {0, 1, 1},   // its first lock fails, the second block locks
      {1, 1, -1},  // no source block on either try
      {3, 0, 1},   // the result block on its second try
      {2, 2, -1},  // source fine; result: no block, then a block that does not lock
  };
  for (const Case& c : cases) {
    TableBuilder builder(state_);
    builder.mode = TableMode::kCmykToDisplay;
    platform::MemoryFaults::FailAllocation(c.failAllocation);
    platform::MemoryFaults::FailLock(c.failLock);
    EXPECT_EQ(builder.AllocateBuffers(), c.expected) << c.failAllocation << ' ' << c.failLock;
    platform::MemoryFaults::Reset();
    if (c.expected == 1) {
      ASSERT_NE(builder.sourceGrid, nullptr);
      ASSERT_NE(builder.resultGrid, nullptr);
      EXPECT_EQ(builder.sourceGridBlock.Size(), 668168u);
      EXPECT_EQ(builder.resultGridBlock.Size(), 501126u);
    } else {
      EXPECT_EQ(builder.sourceGrid, nullptr);
      EXPECT_EQ(builder.resultGrid, nullptr);
    }
  }
  EXPECT_TRUE(frontEnd_.messages.empty());

  // BuildTables reports it and writes nothing.
  platform::MemoryFaults::FailAllocation(1);
  platform::MemoryFaults::FailLock(1);
  TableBuilder builder(state_);
  EXPECT_EQ(builder.BuildTables(scanner_, kDisplayProfile, printer_), -1);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2212);
  EXPECT_EQ(frontEnd_.messages[0].text, "No enough memory£¡");
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop);
  EXPECT_TRUE(fs::is_empty(root_ / "tables"));
}

// An RGB output profile: a 'B2A0' from Lab whose grid of two points holds (10, 20, 30) x 257 at
// every node, with identity curves, so every node of the mode-1 result is (10, 20, 30).
TEST_F(TableBuilderTest, RgbOutputProfileGivesRtrTif) {
  icc::IccProfile profile;
  profile.InitHeader(3);
  icc::IccHeader header = profile.Header();
  header.colourSpace = icc::MakeSignature("RGB ");
  profile.CopyHeader(header);
  profile.SetRenderingIntent(0);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<std::uint16_t> curves = {0, 65535, 0, 65535, 0, 65535};
  std::vector<std::uint16_t> clut;
  for (int node = 0; node < 8; ++node) clut.insert(clut.end(), {10 * 257, 20 * 257, 30 * 257});
  ASSERT_EQ(profile.AddTable(icc::MakeSignature("B2A0"), false, identity, 3, 2, 3, 2, 2,
                             curves.data(), curves.data(), clut.data()),
            0);
  const std::string path = (root_ / "profiles" / "rgbout.icm").string();
  {
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kCreate));
    ASSERT_EQ(profile.Write(file), 0);
  }
  ASSERT_EQ(RunMode(TableMode::kRgbToDevice, scanner_, kDisplayProfile, path), 1);
  EXPECT_TRUE(frontEnd_.messages.empty());
  const std::string bytes = ReadText(Table("rtr.tif"));
  ASSERT_EQ(bytes.size(), 212u + 1089 * 33 * 3);
  EXPECT_EQ(HeaderOf(Table("rtr.tif")).samplesPerPixel, 3);
  for (std::size_t i = 212; i < bytes.size(); i += 3) {
    ASSERT_EQ(bytes.substr(i, 3), std::string("\x0a\x14\x1e")) << i;
  }
  EXPECT_TRUE(fs::exists(Table("rtl.cvt")));
  EXPECT_FALSE(fs::exists(Table("dto.cvt")));
  EXPECT_FALSE(fs::exists(Table("ltc.cvt")));
}

// A display whose three primaries are equal has no inverse: the mode's table and the profile
// copy are not written, and the mode still succeeds so that the build goes on.
TEST_F(TableBuilderTest, SingularDisplaySkipsItsTable) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  ASSERT_EQ(profile.AddXyz(icc::MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f), 0);
  for (const char* primary : {"rXYZ", "gXYZ", "bXYZ"}) {
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature(primary), 0.3f, 0.3f, 0.3f), 0);
  }
  for (const char* curve : {"rTRC", "gTRC", "bTRC"}) {
    ASSERT_EQ(profile.AddCurve(icc::MakeSignature(curve), 1, 1.0f, nullptr), 0);
  }
  const std::string path = (root_ / "profiles" / "singular.icm").string();
  {
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kCreate));
    ASSERT_EQ(profile.Write(file), 0);
  }
  EXPECT_EQ(RunMode(TableMode::kRgbToDisplay, scanner_, path, printer_), 1);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2217);
  EXPECT_FALSE(fs::exists(Table("itd.cvt")));
  EXPECT_FALSE(fs::exists(Table("ltr.cvt")));

  // A whole build goes on past the tables it cannot compute and names them.
  TableBuilder builder(state_);
  EXPECT_EQ(builder.BuildTables(scanner_, path, printer_), 1);
  EXPECT_EQ(builder.tablesNotWritten,
            (std::vector<std::string>{Table("itd.cvt"), Table("ltr.cvt"), Table("otd.cvt")}));
}

}  // namespace
