// tintara build-tables, transfer and colorspace run as a user runs them, in a process of
// their own, on a colour folder of the test.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"
#include "system/SampleGrids.h"
#include "system/TableBuilderProfiles.h"

namespace {

using namespace table_builder_test;

// exit is -1 if the command did not end by a normal exit, so it cannot be mistaken for an exit
// code of the program.
struct Result {
  int exit = -1;
  std::string out, err;
};

// Each test runs the built program through the shell and checks its exit code, its two output
// streams and the files it leaves. State passes from one run to the next through the colour folder
// alone, as each run is a new process.
class TableBuilderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-tables-cli");
    // Clears whatever the folder holds, so that a count of the files in it later includes nothing
    // from elsewhere.
    fs::remove_all(root_);
    fs::create_directories(root_ / "color");
    fs::create_directories(root_ / "tables");
    // An ASSERT inside a helper ends just the helper. This wrapper makes it end SetUp too, so no
    // test runs without its grids.
    ASSERT_NO_FATAL_FAILURE(WriteSampleGrids(root_ / "color"));
    scanner_ = ScannerProfile(root_);
    printer_ = PrinterProfile();
  }
  void TearDown() override { fs::remove_all(root_); }

  // tintara ARGS with no terminal to answer questions.
  Result Run(const std::string& args) {
    const std::string out = (root_ / "stdout").string(), err = (root_ / "stderr").string();
    const std::string command = std::string(TINTARA_BIN_DIR "/tintara ") + args +
                                " --colour-folder '" + Colour() + "' </dev/null >'" + out +
                                "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be taken apart first.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
  }
  std::string Colour() const { return (root_ / "color").string(); }
  std::string Table(const char* name) const { return (root_ / "tables" / name).string(); }

  fs::path root_;
  std::string scanner_, printer_;
};

TEST_F(TableBuilderCommandTest, BuildTablesUsesTheRegisteredDefaults) {
  // Nothing is registered yet. The input profile is the first one found missing, so the message
  // names that kind.
  const Result none = Run("build-tables --table-folder '" + (root_ / "tables").string() + "'");
  EXPECT_EQ(none.exit, 1);
  EXPECT_NE(none.err.find("no input profile registered"), std::string::npos) << none.err;

  ASSERT_EQ(Run("config add '" + scanner_ + "' --kind input").exit, 0);
  ASSERT_EQ(Run("config add '" + kDisplayProfile + "' --kind display").exit, 0);
  ASSERT_EQ(Run("config add '" + printer_ + "' --kind output").exit, 0);
  const Result built = Run("build-tables --table-folder '" + (root_ / "tables").string() + "'");
  ASSERT_EQ(built.exit, 0) << built.err;
  for (const char* name : {"itd.cvt", "rtl.cvt", "dto.cvt", "ltc.cvt", "ctl.cvt", "otd.cvt"}) {
    EXPECT_TRUE(fs::is_regular_file(Table(name))) << name;
  }
  // The seventh table is no computed one but a byte-for-byte copy of the display profile, so it
  // shows which display profile a build used.
  EXPECT_EQ(ReadText(Table("ltr.cvt")), ReadText(kDisplayProfile));

  // An option replaces its default: the scanner as the display of the rebuild.
  ASSERT_EQ(Run("build-tables --display '" + scanner_ + "' --table-folder '" +
                (root_ / "tables").string() + "'")
                .exit,
            0);
  EXPECT_EQ(ReadText(Table("ltr.cvt")), ReadText(scanner_));
}

TEST_F(TableBuilderCommandTest, ATableNotWrittenFailsTheBuildAndIsNamed) {
  // A file cannot take the place of a folder, so this one table fails at the moment it is put in
  // place, after the building itself has succeeded.
  fs::create_directories(Table("dto.cvt"));  // a folder in the table's place
  const Result built = Run("build-tables --input '" + scanner_ + "' --display '" +
                           kDisplayProfile + "' --output '" + printer_ + "' --table-folder '" +
                           (root_ / "tables").string() + "'");
  EXPECT_EQ(built.exit, 1);
  EXPECT_EQ(built.out, "");
  EXPECT_NE(built.err.find("not rebuilt and are older than the rest:\n  " + Table("dto.cvt") + "\n"),
            std::string::npos)
      << built.err;
  // One table that cannot be replaced does not stop the others. The folder then holds tables of
  // two ages, which is why the message has to name the old one.
  EXPECT_TRUE(fs::is_regular_file(Table("otd.cvt")));
}

// A build that fails at its last table (the CMYK grid is gone from the colour folder, after
// the RGB tables are built): every table in use stays as it was, one set from the same
// profiles, and the command says so.
TEST_F(TableBuilderCommandTest, ABuildThatFailsLateReplacesNoTable) {
  fs::remove(root_ / "color" / "otd.org");
  const char* const names[] = {"itd.cvt", "rtl.cvt", "dto.cvt", "ltc.cvt",
                               "ltr.cvt", "ctl.cvt", "otd.cvt"};
  // The marker texts are no real tables. Any table that was replaced, even by one with equal
  // content to an earlier build, would differ from its marker.
  for (const char* name : names) WriteText(Table(name), std::string("before ") + name);
  const Result built = Run("build-tables --input '" + scanner_ + "' --display '" +
                           kDisplayProfile + "' --output '" + printer_ + "' --table-folder '" +
                           (root_ / "tables").string() + "'");
  EXPECT_EQ(built.exit, 1);
  EXPECT_NE(built.err.find("no table was replaced: " + (root_ / "tables").string() +
                           " holds the tables built before"),
            std::string::npos)
      << built.err;
  for (const char* name : names) EXPECT_EQ(ReadText(Table(name)), std::string("before ") + name);
  // Seven names and seven files: tables finished before the failure must not be left behind under
  // temporary names.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "tables"), fs::directory_iterator()), 7)
      << "nothing left of the build";
}

TEST_F(TableBuilderCommandTest, TransferAndColorSpace) {
  const std::string out = (root_ / "one.cvt").string();
  const Result built =
      Run("transfer '" + Colour() + "' '" + kDisplayProfile + "' '" + printer_ + "' '" + out + "'");
  EXPECT_EQ(built.exit, 0) << built.err;
  // 1089 is 33 * 33, so the table has 33 * 33 * 33 = 35937 points of 4 bytes, one for each CMYK
  // ink. With the 212 bytes besides them the file has 143960.
  EXPECT_EQ(fs::file_size(out), 212u + 1089 * 33 * 4);

  const Result refused =
      Run("transfer '" + Colour() + "' '" + kDisplayProfile + "' '" + scanner_ + "' '" + out + "'");
  EXPECT_EQ(refused.exit, 1);
  // The message says that the second profile must not be of the scanner type and that the
  // conversion failed. It is compared byte for byte, so this source file has to stay in UTF-8.
  EXPECT_EQ(refused.err, "tintara: 第二个PROFILE文件类型不能为扫描仪，转换失败！\n");

  const Result space = Run("colorspace '" + printer_ + "'");
  EXPECT_EQ(space.exit, 0);
  // Scripts can split these lines at the tabs: a label, a number and the name of the colour space.
  EXPECT_EQ(space.out, "data colour space\t1\tCMYK\nconnection space\t0\tLab\n");
  // A version 4 profile: its description is an 'mluc'.
  const Result v4 = Run("colorspace /usr/share/color/icc/colord/sRGB.icc");
  EXPECT_EQ(v4.exit, 0);
  EXPECT_EQ(v4.out, "data colour space\t0\tRGB\nconnection space\t1\tXYZ\n");
  const Result missing = Run("colorspace '" + (root_ / "none.icm").string() + "'");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.out, "");
  // The reason at the end is the system's own text for a missing file, and nothing goes to
  // standard output on failure.
  EXPECT_EQ(missing.err,
            "tintara: cannot open " + (root_ / "none.icm").string() + ": No such file or directory\n");
}

}  // namespace
