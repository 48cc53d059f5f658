// tintara config run as a user runs it: a separate process on the "ColorSys.ccs" of a
// colour folder of its own, with profiles written by the profile code.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "system/SystemFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace system_test;

constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";

using Result = test_support::ProgramResult;

class ConfigCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-config");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    colour_ = root_ + "/color";
    fs::create_directory(colour_);
    fs::create_directory(root_ + "/p");
  }
  void TearDown() override { fs::remove_all(root_); }

  // tintara config ARGS on the test's colour folder, with no terminal to answer questions.
  Result Config(std::vector<std::string> args) {
    args.insert(args.begin(), "config");
    args.push_back("--colour-folder");
    args.push_back(colour_);
    args.insert(args.begin(), kProgram);
    return test_support::RunProgram(args, root_);
  }

  std::string Line(const char* kind, int position, const std::string& name,
                   const std::string& description) {
    return std::string(kind) + "\t" + std::to_string(position) + "\t" + root_ + "/p/" + name +
           "\t" + description + "\t" + kDateText + "\n";
  }

  // The line after each registration, naming where it went.
  std::string RegisteredIn() const { return "registered in " + colour_ + "/ColorSys.ccs\n"; }

  std::string root_;
  std::string colour_;
};

TEST_F(ConfigCommandTest, ListAddRemoveAndCheck) {
  WriteProfile(root_ + "/p/A.icm", "Ay", 1);
  WriteProfile(root_ + "/p/B.icm", "Bee", 1);
  WriteProfile(root_ + "/p/C.icm", "Cee", 1);
  WriteProfile(root_ + "/p/Upper.icm", "Up", 3);

  // A missing configuration is created empty.
  Result r = Config({"list"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::exists(colour_ + "/ColorSys.ccs"));

  const std::string a = root_ + "/p/A.icm";
  r = Config({"add", a, "--kind", "input"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "added input\t0\t" + a + "\n" + RegisteredIn());
  // A relative path is registered in full.
  const fs::path here = fs::current_path();
  fs::current_path(root_);
  r = Config({"add", "p/C.icm", "--kind", "input"});
  fs::current_path(here);
  EXPECT_EQ(r.out, "added input\t0\t" + root_ + "/p/C.icm\n" + RegisteredIn());
  r = Config({"add", root_ + "/p/B.icm", "--kind", "input"});
  EXPECT_EQ(r.out, "added input\t1\t" + root_ + "/p/B.icm\n" + RegisteredIn());
  r = Config({"add", root_ + "/p/Upper.icm", "--kind", "output", "--place", "end"});
  EXPECT_EQ(r.exit, 0) << r.err;
  // Once registered, Upper.icm stops being a profile.
  Bytes upper = ReadBytes(root_ + "/p/Upper.icm");
  std::memcpy(upper.data() + 36, "ACSP", 4);
  WriteBytes(root_ + "/p/Upper.icm", upper);

  const std::string listed = Line("input", 0, "C.icm", "Cee") + Line("input", 1, "B.icm", "Bee") +
                             Line("input", 2, "A.icm", "Ay") + Line("output", 0, "Upper.icm", "Up");
  r = Config({"list"});
  EXPECT_EQ(r.out, listed);

  // Adding a listed path asks question 2172: with nobody to answer, the command fails.
  const Bytes before = ReadBytes(colour_ + "/ColorSys.ccs");
  r = Config({"add", a, "--kind", "input"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("If you are sure to replace the old one"), std::string::npos) << r.err;
  r = Config({"add", a, "--kind", "input", "--no"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(ReadBytes(colour_ + "/ColorSys.ccs"), before);
  r = Config({"add", a, "--kind", "input", "--yes"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "replaced input\t2\t" + a + "\n" + RegisteredIn());
  EXPECT_EQ(Config({"list"}).out, listed);

  r = Config({"remove", "--kind", "input", "--index", "1"});
  EXPECT_EQ(r.exit, 0) << r.err;
  r = Config({"remove", "--kind", "input", root_ + "/p/C.icm"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(Config({"list"}).out,
            Line("input", 0, "A.icm", "Ay") + Line("output", 0, "Upper.icm", "Up"));
  EXPECT_EQ(Config({"remove", "--kind", "input", "--index", "1"}).exit, 1);
  EXPECT_EQ(Config({"remove", "--kind", "display", a}).exit, 1);
  EXPECT_EQ(Config({"add", a, "--kind", "printer"}).exit, 2);
  EXPECT_EQ(Config({"add", a, "--kind", "input", "--place", "middle"}).exit, 2);
  r = Config({"add", root_ + "/p/none.icm", "--kind", "input"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "tintara: Can't open file correctly!\n  " + root_ +
                       "/p/none.icm: No such file or directory\n");

  // The check asks before it drops the entry of Upper.icm, which is no profile: with nobody
  // to answer it fails and keeps the entry, --no keeps it, --yes drops it.
  const std::string dropped =
      "tintara: Can't open file correctly. It is not a standard ICC profile and will be "
      "deleted from Tintara.\n  output entry 0: " + root_ + "/p/Upper.icm\n";
  const std::string question = "tintara: Remove this entry from " + colour_ + "/ColorSys.ccs?\n";
  r = Config({"check"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err.substr(0, (dropped + question).size()), dropped + question);
  r = Config({"check", "--no"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, dropped + question);
  EXPECT_EQ(Config({"list"}).out, Line("input", 0, "A.icm", "Ay") + Line("output", 0, "Upper.icm", "Up"));
  r = Config({"check", "--yes"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, dropped + question);
  EXPECT_EQ(r.out, "removed output entry " + root_ + "/p/Upper.icm\n");
  EXPECT_EQ(Config({"list"}).out, Line("input", 0, "A.icm", "Ay"));
  const Bytes saved = ReadBytes(colour_ + "/ColorSys.ccs");
  const Bytes content = U32(1) + Record(a, "Ay", kDateText) + U32(0) + U32(0);
  ASSERT_GE(saved.size(), content.size());
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + static_cast<long>(content.size())), content);
}

// Without --kind a profile is filed by its device class; a --kind that contradicts the class is
// refused and nothing is registered.
TEST_F(ConfigCommandTest, FilesByDeviceClass) {
  WriteProfile(root_ + "/p/scanner.icm", "Scan", 1);
  WriteProfile(root_ + "/p/display.icm", "Show", 2);
  WriteProfile(root_ + "/p/printer.icm", "Print", 3);
  EXPECT_EQ(Config({"add", root_ + "/p/scanner.icm"}).out,
            "added input\t0\t" + root_ + "/p/scanner.icm\n" + RegisteredIn());
  EXPECT_EQ(Config({"add", root_ + "/p/display.icm"}).out,
            "added display\t0\t" + root_ + "/p/display.icm\n" + RegisteredIn());
  EXPECT_EQ(Config({"add", root_ + "/p/printer.icm", "--kind", "output"}).out,
            "added output\t0\t" + root_ + "/p/printer.icm\n" + RegisteredIn());
  const Result refused = Config({"add", root_ + "/p/printer.icm", "--kind", "display"});
  EXPECT_EQ(refused.exit, 1);
  EXPECT_EQ(refused.err, "tintara: " + root_ +
                             "/p/printer.icm is an output profile by its device class, not a "
                             "display one\n");
  EXPECT_EQ(Config({"list"}).out, Line("input", 0, "scanner.icm", "Scan") +
                                      Line("display", 0, "display.icm", "Show") +
                                      Line("output", 0, "printer.icm", "Print"));
}

// A version 4 profile registers with the English record of its 'mluc' description and its
// header date (the bytes of colord's sRGB header: 2023, 3, 2, 10, 45, 31).
TEST_F(ConfigCommandTest, AddsVersionFourProfiles) {
  const std::string path = root_ + "/p/sRGB.icc";
  fs::copy_file("/usr/share/color/icc/colord/sRGB.icc", path);
  Result r = Config({"add", path, "--kind", "display"});
  EXPECT_EQ(r.exit, 0) << r.err;
  r = Config({"list"});
  EXPECT_EQ(r.out, "display\t0\t" + path + "\tsRGB\t2023.3.2,  10:45:31\n");
}

// "config remove" takes the path as "config add" took it, relative to the current folder.
TEST_F(ConfigCommandTest, RemoveTakesTheRelativePathThatAddTook) {
  WriteProfile(root_ + "/p/A.icm", "Ay", 1);
  const std::string tintara = std::string(kProgram) + " --colour-folder " + colour_ + " config ";
  std::string output;
  ASSERT_EQ(test_support::RunShell("cd " + root_ + "/p && " + tintara + "add A.icm", output), 0)
      << output;
  EXPECT_EQ(Config({"list"}).out, Line("input", 0, "A.icm", "Ay"));
  ASSERT_EQ(test_support::RunShell(
                "cd " + root_ + "/p && " + tintara + "remove --kind input ./A.icm", output),
            0)
      << output;
  EXPECT_EQ(output, "removed input entry " + root_ + "/p/A.icm from " + colour_ +
                        "/ColorSys.ccs\n");
  EXPECT_EQ(Config({"list"}).out, "");
}

// 50 programs at once: 25 register a profile each and 25 remove one of 25 registered ones.
// Each holds the folder's lock while it reads, changes and replaces the file, so the file
// ends with exactly the 25 new profiles.
TEST_F(ConfigCommandTest, ParallelRegistrationsAndRemovalsLoseNothing) {
  constexpr int kEach = 25;
  Bytes file = U32(kEach);
  std::vector<std::string> added;
  for (int i = 0; i < kEach; ++i) {
    file = file + Record(root_ + "/p/Old" + std::to_string(i) + ".icm", "old", kDateText);
    added.push_back(root_ + "/p/New" + std::to_string(i) + ".icm");
    WriteProfile(added.back(), "new", 1);
  }
  WriteBytes(colour_ + "/ColorSys.ccs", file + U32(0) + U32(0));
  std::vector<Result> results(2 * kEach);
  std::vector<std::thread> programs;
  for (int i = 0; i < 2 * kEach; ++i) {
    const std::string folder = root_ + "/run" + std::to_string(i);
    fs::create_directory(folder);
    std::vector<std::string> args = {kProgram, "config"};
    if (i % 2 == 0) {
      args.insert(args.end(), {"add", added[i / 2]});
    } else {
      args.insert(args.end(), {"remove", "--kind", "input",
                               root_ + "/p/Old" + std::to_string(i / 2) + ".icm"});
    }
    args.insert(args.end(), {"--colour-folder", colour_});
    programs.emplace_back([&results, i, args, folder] {
      results[i] = test_support::RunProgram(args, folder);
    });
  }
  for (std::thread& program : programs) program.join();
  for (const Result& result : results) EXPECT_EQ(result.exit, 0) << result.err;
  std::vector<std::string> listed;
  const std::string list = Config({"list"}).out;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\n', at);
    const std::string line = list.substr(at, end - at);
    const std::size_t path = line.find('\t', line.find('\t') + 1) + 1;
    listed.push_back(line.substr(path, line.find('\t', path) - path));
    at = end + 1;
  }
  std::sort(listed.begin(), listed.end());
  std::sort(added.begin(), added.end());
  EXPECT_EQ(listed, added);
}

}  // namespace
