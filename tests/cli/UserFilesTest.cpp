// tintara given the files users have: characterisation data sets as they are installed, and
// bad inputs, each with the message the user sees.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::ReadBytes;

// Runs the built tintara program as a separate process and checks its exit status, standard output
// and standard error, often as whole strings. The fixture gives each test a scratch folder of its
// own, which takes the inputs, outputs and cache of the runs. Where a test chains commands, a file
// written by one run is the input of the next, so an early failure ends the test. The exit status
// tells the outcomes apart: 0 for success, 1 for an input or output file that cannot be used, 2
// for a command line that is wrong.
constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";
constexpr const char* kColour = TINTARA_BIN_DIR "/../color";
constexpr const char* kDataSets = "/usr/share/color/icc/";

class UserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-user-files");
    ASSERT_FALSE(pattern.empty());
    // The variable set next reaches the program through the environment of this process, so it has
    // to be in place before the first Run.
    root_ = pattern;
    ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Takes the arguments by value, so putting the program's path in front leaves the caller's list
  // as it was; the table of bad inputs still prints its own args[0] after the run.
  test_support::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    return test_support::RunProgram(args, root_, {"PRAVEX_TRACE"});
  }
  // Returns the full path, ready to be used as an argument and to be looked for in a message.
  std::string Write(const std::string& name, const std::string& text) {
    test_support::WriteText(root_ + "/" + name, text);
    return root_ + "/" + name;
  }

  std::string root_;
};

// Each data set is made into a printer profile by one command; FOGRA39's is the colour folder's
// own printer profile, apart from the creation time in the header.
TEST_F(UserFilesTest, CharacterisationDataSetsMakePrinterProfiles) {
  for (const char* name : {"FOGRA39L.ti3", "FOGRA28L.ti3", "TR006.ti3"}) {
    const std::string data = std::string(kDataSets) + name;
    // GTEST_SKIP returns from the test body, so the first data set that is not installed also ends
    // the turns after it and the cache checks below.
    if (!fs::exists(data)) GTEST_SKIP() << data << " is not installed";
    const std::string out = root_ + "/" + name + ".icm";
    const auto run = Run({"printer-profile", data, out, "--no-register"});
    ASSERT_EQ(run.exit, 0) << name << ": " << run.err;
    EXPECT_EQ(run.out, out + "\n");
    if (std::string(name) != "FOGRA39L.ti3") continue;
    Bytes made = ReadBytes(out);
    Bytes reference = ReadBytes(std::string(kColour) + "/Jpnl34m7.icm");
    ASSERT_EQ(made.size(), reference.size());
    // Bytes 24 to 35 of an ICC header hold the creation time as six 16-bit numbers, year to
    // second. They differ from run to run, so they are zeroed in both copies before the rest is
    // compared byte for byte.
    std::fill(made.begin() + 24, made.begin() + 36, 0);
    std::fill(reference.begin() + 24, reference.begin() + 36, 0);
    EXPECT_TRUE(made == reference);
  }
  // The gamut cache is kept in the user's cache folder, not in the working folder.
  EXPECT_TRUE(fs::exists(root_ + "/cache/tintara/gamut4.dat"));
  EXPECT_FALSE(fs::exists(root_ + "/gamut4.dat"));
}

// The check and the merge take a data set as it is installed, and the measured file exported
// from it.
TEST_F(UserFilesTest, CompareAndMergeTakeDataSets) {
  const std::string fogra = std::string(kDataSets) + "FOGRA39L.ti3";
  if (!fs::exists(fogra)) GTEST_SKIP() << fogra << " is not installed";
  // The colour folder given to compare and merge holds nothing but a copy of iso873.idx, so
  // anything they write there stays in the scratch folder.
  fs::create_directory(root_ + "/color");
  fs::copy_file(std::string(kColour) + "/iso873.idx", root_ + "/color/iso873.idx");
  const std::string colour = "--colour-folder=" + root_ + "/color";
  const std::string exported = root_ + "/measured.txt";
  auto run = Run({"it8", "export-measured", fogra, exported});
  ASSERT_EQ(run.exit, 0) << run.err;
  run = Run({"compare", fogra, exported, colour});
  EXPECT_EQ(run.exit, 0) << run.err;
  // A data set and the measurements exported from it agree, and agreement is reported by printing
  // nothing.
  EXPECT_EQ(run.out, "");
  run = Run({"merge", fogra, exported, root_ + "/merged.it8", colour});
  EXPECT_EQ(run.exit, 0) << run.err;
  // The merge of two equal measurements is a chart file the printer model takes.
  run = Run({"printer-profile", root_ + "/merged.it8", root_ + "/merged.icm", "--no-register"});
  EXPECT_EQ(run.exit, 0) << run.err;
}

// Help, version, case-insensitive keywords, presets and usage errors that point to the help.
TEST_F(UserFilesTest, CommandsBehaveAsUsersExpect) {
  const auto version = Run({"--version"});
  EXPECT_EQ(version.exit, 0);
  // rfind with position 0 can match only at the start, so a result of 0 means that the output
  // begins with this text, whatever version number follows.
  EXPECT_EQ(version.out.rfind("tintara ", 0), 0u) << version.out;
  const auto help = Run({"printer-profile", "--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_EQ(help.out.rfind("Usage: tintara printer-profile ", 0), 0u) << help.out;
  // The three ways of asking for a command's help have to give the same text.
  EXPECT_EQ(Run({"help", "printer-profile"}).out, help.out);
  EXPECT_EQ(Run({"printer-profile", "-h"}).out, help.out);
  EXPECT_NE(Run({"help"}).out.find("Commands:\n"), std::string::npos);

  const auto phosphors = Run({"display-profile", "--phosphors", "list"});
  EXPECT_EQ(phosphors.exit, 0);
  // Only the first line is compared whole, without its newline; the default entry may stand
  // anywhere in the list.
  EXPECT_EQ(phosphors.out.substr(0, phosphors.out.find('\n')),
            "Barco            0.617,0.349,0.291,0.601,0.152,0.066");
  EXPECT_NE(phosphors.out.find("Trinitron        0.625,0.340,0.280,0.595,0.155,0.070  (default)"),
            std::string::npos);
  const auto white = Run({"display-profile", "--white", "list"});
  EXPECT_NE(white.out.find("Std.Illuminant D(50) 5000k    0.3451,0.3516  (default)\n"),
            std::string::npos)
      << white.out;

  fs::create_directory(root_ + "/color");
  const std::string display = root_ + "/display.icm";
  fs::copy_file(std::string(kColour) + "/Gendisp7.icm", display);
  // The kind is given in capitals and comes back as "display". The new folder has no registrations
  // yet, so the profile gets index 0.
  const auto added =
      Run({"config", "add", display, "--kind", "DISPLAY", "--colour-folder", root_ + "/color"});
  EXPECT_EQ(added.exit, 0) << added.err;
  EXPECT_EQ(added.out, "added display\t0\t" + display + "\nregistered in " + root_ +
                           "/color/ColorSys.ccs\n");

  const auto usage = Run({"it8", "frob"});
  EXPECT_EQ(usage.exit, 2);
  EXPECT_EQ(usage.err,
            "tintara: it8 takes check, convert, chart-patches or export-measured (see 'tintara it8 "
            "--help')\n");
  const auto unknown = Run({"frob"});
  EXPECT_EQ(unknown.exit, 2);
  EXPECT_EQ(unknown.err, "tintara: unknown command \"frob\" (see 'tintara --help')\n");
}

TEST_F(UserFilesTest, BadInputsSayWhatAndWhere) {
  // The text is longer than the 128 bytes of an ICC header, so there is a byte 36 to look at and
  // the missing 'acsp' is what gets reported.
  const std::string text = Write("notes.txt", std::string(200, 'x'));
  const Bytes profile = ReadBytes(std::string(kColour) + "/Jpnl34m7.icm");
  const std::string cut = root_ + "/cut.icm";
  // 300 bytes keep the whole header with its 'acsp', so the file passes as a profile and is
  // refused only when its tags are read.
  test_support::WriteBytes(cut, Bytes(profile.begin(), profile.begin() + 300));
  const std::string noBlack =
      Write("no-black.ti3",
            "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y XYZ_X XYZ_Y XYZ_Z\n"
            "END_DATA_FORMAT\nBEGIN_DATA\n1 0 0 0 95 100 80\nEND_DATA\n");
  const std::string missing = root_ + "/missing.icm";
  const std::string fogra = std::string(kDataSets) + "FOGRA39L.ti3";
  // Each case pairs a command line with its complete error text. The last one asks for an output
  // below notes.txt, which is a plain file, so the system answers "Not a directory".
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"profile", "show", text},
       "tintara: " + text + " is not an ICC profile (no 'acsp' at byte 36)\n"},
      {{"colorspace", text},
       "tintara: " + text + " is not an ICC profile (no 'acsp' at byte 36)\n"},
      {{"profile", "show", cut},
       "tintara: cannot read the profile " + cut +
           ": the file is cut short or malformed: a tag lies outside it or holds less than its "
           "counts describe\n"},
      {{"printer-profile", noBlack, root_ + "/out.icm", "--no-register"},
       "tintara: " + noBlack + ": line 4: no field CMYK_K\n"},
      {{"it8", "check", noBlack, "--type", "IT8.7/3"},
       "tintara: Error in ISO file!\n  " + noBlack +
           ": line 1: expected IT8.7/3, found CGATS.17\n"},
      {{"profile", "show", missing},
       "tintara: cannot open " + missing + ": No such file or directory\n"},
      {{"printer-profile", fogra, text + "/out.icm", "--no-register"},
       "tintara: Creating output device ICC Profile error.\n  " + text +
           "/out.icm: Not a directory\ntintara: no profile written: the file cannot be created (" +
           text + ": Not a directory)\n"},
  };
  for (const auto& c : cases) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit, 1) << c.args[0];
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  // The case without CMYK_K named this file as its output; the refusal must not leave one behind.
  EXPECT_FALSE(fs::exists(root_ + "/out.icm"));
}

}  // namespace
