// The record of the profiles each table was built from: its text, relative paths inside the
// colour folder that follow the folder when it moves, and folders without a record.

#include "system/TableProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using colour_system::TableProfiles;
using colour_system::TableSources;
using test_support::ReadText;
using test_support::WriteText;

// Writes a profile record to its text file, reads it back and checks what survives. Each test
// works in a scratch folder with a color folder of its own, where TableProfiles.txt is written by
// Write or by hand, then loaded with Read and queried by table name through Find. Profiles reduces
// the entries to one input, display and output path. SetUp must make the folder first, since Write
// fails where none exists.
class TableProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-table-profiles");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ + "/color/profiles");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string root_;
};

TEST_F(TableProfilesTest, ProfilesInsideTheColourFolderFollowItWhenItMoves) {
  const std::string colour = root_ + "/color";
  TableProfiles record;
  record.Set("dto.cvt", {colour + "/Gendisp7.icm", "/usr/share/color/icc/p.icc"});
  // The dotted path is stored as profiles/d.icm, and the empty destination stays as an empty last
  // field after its tab.
  record.Set("rtl.cvt", {colour + "/profiles/../profiles/d.icm", ""});
  // This source lies beside the colour folder, not in it, so it is stored in full and the rename
  // leaves it unchanged.
  record.Set("itd.cvt", {root_ + "/scanner.icm", colour + "/Gendisp7.icm"});
  ASSERT_TRUE(record.Write(colour, colour));
  // Lines are ordered by table name, not by Set calls: itd was set last but stands second.
  EXPECT_EQ(ReadText(colour + "/TableProfiles.txt"),
            "dto.cvt\tGendisp7.icm\t/usr/share/color/icc/p.icc\n"
            "itd.cvt\t" + root_ + "/scanner.icm\tGendisp7.icm\n"
            "rtl.cvt\tprofiles/d.icm\t\n");

  fs::rename(colour, root_ + "/moved");
  const std::string moved = root_ + "/moved";
  const TableProfiles read = TableProfiles::Read(moved, moved);
  ASSERT_TRUE(read.Find("dto.cvt"));
  EXPECT_EQ(read.Find("dto.cvt")->source, moved + "/Gendisp7.icm");
  EXPECT_EQ(read.Find("dto.cvt")->destination, "/usr/share/color/icc/p.icc");
  EXPECT_EQ(read.Find("rtl.cvt")->source, moved + "/profiles/d.icm");
  EXPECT_EQ(read.Find("rtl.cvt")->destination, "");
  EXPECT_FALSE(read.Find("otd.cvt"));
  const colour_system::SystemProfiles profiles = read.Profiles();
  EXPECT_EQ(profiles.input, root_ + "/scanner.icm");
  EXPECT_EQ(profiles.display, moved + "/Gendisp7.icm");
  EXPECT_EQ(profiles.output, "/usr/share/color/icc/p.icc");
}

TEST_F(TableProfilesTest, OldFoldersAndDamagedLinesGiveNoProfile) {
  const std::string colour = root_ + "/color";
  EXPECT_TRUE(TableProfiles::Read(colour, colour).Empty());
  EXPECT_EQ(TableProfiles::Read(colour, colour).Profiles().display, "");

  // A line counts only with exactly three fields and a table name. The first four have one field,
  // two fields, no name and four fields; the last is valid although its source is empty.
  WriteText(colour + "/TableProfiles.txt",
            "otd.cvt\n"
            "ctl.cvt\ta.icm\n"
            "\ta.icm\tb.icm\n"
            "dto.cvt\ta.icm\tb.icm\tc.icm\n"
            "ltc.cvt\t\t/p/printer.icc\n");
  const TableProfiles read = TableProfiles::Read(colour, colour);
  for (const char* table : {"otd.cvt", "ctl.cvt", "dto.cvt", ""}) {
    EXPECT_FALSE(read.Find(table)) << table;
  }
  ASSERT_TRUE(read.Find("ltc.cvt"));
  EXPECT_EQ(read.Find("ltc.cvt")->destination, "/p/printer.icc");

  // A path that the line format cannot hold leaves its table unknown, not wrong.
  TableProfiles record = read;
  // Written out, the tab would split the source and give the line four fields.
  record.Set("otd.cvt", {"/p/with\ttab.icc", "/p/d.icc"});
  ASSERT_TRUE(record.Write(colour, colour));
  EXPECT_FALSE(TableProfiles::Read(colour, colour).Find("otd.cvt"));
  EXPECT_TRUE(TableProfiles::Read(colour, colour).Find("ltc.cvt"));

  EXPECT_FALSE(record.Write(root_ + "/missing", colour));
}

}  // namespace
