// Every command that writes treats its output as convert does: never one of its inputs, never a
// read-only file, a pipe it cannot write or a link that leads nowhere, and no temporary left
// behind when it is interrupted.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"
#include "support/WithoutPrivileges.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using test_support::ReadText;
using test_support::WriteText;

constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";
const std::string kChart = TINTARA_BIN_DIR "/../color-work/FOGRA39-chart.txt";

class CarefulCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-careful");
    ASSERT_FALSE(root_.empty());
    // The unprivileged cases write here as an ordinary user.
    fs::permissions(root_, fs::perms::all);
    ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    WriteText(PathOf("m.txt"), ReadText(kChart));
    WriteText(PathOf("n.txt"), ReadText(kChart));
    fs::permissions(PathOf("m.txt"),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string PathOf(const std::string& name) const { return root_ + "/" + name; }

  ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    return test_support::RunProgram(args, root_, {"PRAVEX_TRACE"});
  }

  // Names in the folder that start with a dot: temporaries left behind.
  std::vector<std::string> Hidden() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.') names.push_back(name);
    }
    return names;
  }

  std::string root_;
};

// The output is an input under its own name, another spelling or a link: refused before
// anything is read, and the input stays as it was.
TEST_F(CarefulCommandsTest, AnOutputThatIsAnInputIsRefused) {
  fs::create_symlink(PathOf("m.txt"), PathOf("link.txt"));
  const std::string before = ReadText(PathOf("m.txt"));
  const std::string spellings[] = {PathOf("m.txt"), root_ + "/./m.txt", PathOf("link.txt")};
  for (const std::string& out : spellings) {
    const std::vector<std::vector<std::string>> commands = {
        {"printer-profile", "--no-register", PathOf("m.txt"), out},
        {"it8", "chart-patches", PathOf("m.txt"), out},
        {"it8", "export-measured", PathOf("m.txt"), out},
        {"it8", "convert", PathOf("m.txt"), out, "--type", "IT8.7/3"},
        {"merge", PathOf("m.txt"), PathOf("n.txt"), out},
        {"merge", PathOf("n.txt"), PathOf("m.txt"), out},
    };
    for (const auto& command : commands) {
      const ProgramResult r = Run(command);
      EXPECT_EQ(r.exit, 2) << command[0] << " " << out << ": " << r.err;
      EXPECT_NE(r.err.find(out + " is an input; write the output to another file"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(ReadText(PathOf("m.txt")), before) << command[0] << " " << out;
    }
  }
  EXPECT_TRUE(Hidden().empty());
}

// A write-protected output is refused as a copy without force refuses it, naming the output and
// the reason, never a temporary; run as an ordinary user, for root writes anything.
TEST_F(CarefulCommandsTest, AReadOnlyOutputIsRefused) {
  const std::string raw = PathOf("in.raw");
  test_support::WriteBytes(raw, test_support::Bytes(2 * 2 * 3, 128));
  fs::permissions(raw, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  const std::string kept = "kept as it was";
  struct Case {
    std::string out;
    std::vector<std::string> command;
  };
  std::vector<Case> cases = {
      {"ro.icc", {"printer-profile", "--no-register", PathOf("m.txt"), ""}},
      {"ro.it8", {"it8", "chart-patches", PathOf("m.txt"), ""}},
  };
  for (const char* image : {"ro.raw", "ro.tif", "ro.png", "ro.jpg"}) {
    cases.push_back({image,
                     {"convert", "--from", "rgb", "--to", "rgb", raw, "", "--raw", "--width", "2",
                      "--height", "2"}});
  }
  for (Case c : cases) {
    const std::string out = PathOf(c.out);
    for (std::string& arg : c.command) {
      if (arg.empty()) arg = out;
    }
    WriteText(out, kept);
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int exit = test_support::RunWithoutPrivileges([&] { return Run(c.command).exit; });
    ASSERT_NE(exit, 100) << "cannot run as an ordinary user";
    EXPECT_EQ(exit, 1) << c.out << ": " << ReadText(PathOf("stderr"));
    const std::string err = ReadText(PathOf("stderr"));
    EXPECT_NE(err.find(out + ": Permission denied"), std::string::npos) << err;
    EXPECT_EQ(err.find(".tmp"), std::string::npos) << err;
    EXPECT_EQ(ReadText(out), kept) << c.out;
    EXPECT_TRUE(Hidden().empty()) << c.out;
  }
}

// SIGINT and SIGTERM during a long printer profile remove its temporary; the output never
// appears.
TEST_F(CarefulCommandsTest, AnInterruptedCommandLeavesNoTemporary) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const std::string out = PathOf("out.icc");
    std::vector<std::string> args = {kProgram,
                                     "printer-profile",
                                     "--no-register",
                                     "--gamut-cache",
                                     PathOf("gamut"),
                                     PathOf("m.txt"),
                                     out};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The temporary is there while the profile is computed.
    for (int i = 0; i < 500 && Hidden().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(Hidden().empty()) << "no temporary while the profile is made";
    EXPECT_NE(Hidden().front().find(".out.icc.tmp"), std::string::npos);
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(Hidden().empty()) << Hidden().front();
    EXPECT_FALSE(fs::exists(out));
  }
}

// A TIFF needs seeking, so a pipe as its output is refused at once; a PNG read from a pipe is
// read once, not opened again; a link that leads nowhere is not replaced by a file.
TEST_F(CarefulCommandsTest, PipesAndDanglingLinks) {
  const std::string raw = PathOf("in.raw");
  test_support::WriteBytes(raw, test_support::Bytes(2 * 2 * 3, 128));
  const std::vector<std::string> fromRaw = {"convert", "--from", "rgb", "--to", "rgb", raw};
  const std::vector<std::string> size = {"--raw", "--width", "2", "--height", "2"};

  ASSERT_EQ(::mkfifo(PathOf("pipe.tif").c_str(), 0644), 0);
  std::vector<std::string> args = fromRaw;
  args.push_back(PathOf("pipe.tif"));
  args.insert(args.end(), size.begin(), size.end());
  ProgramResult r = Run(args);
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find(PathOf("pipe.tif") + ": a TIFF file cannot be written to a pipe"),
            std::string::npos)
      << r.err;

  args = fromRaw;
  args.push_back(PathOf("made.png"));
  args.insert(args.end(), size.begin(), size.end());
  ASSERT_EQ(Run(args).exit, 0);
  ASSERT_EQ(::mkfifo(PathOf("pipe.png").c_str(), 0644), 0);
  std::string output;
  const int status = test_support::RunShell(
      "cat " + PathOf("made.png") + " > " + PathOf("pipe.png") + " & timeout 20 " + kProgram +
          " convert --from rgb --to rgb " + PathOf("pipe.png") + " " + PathOf("back.raw") +
          " --raw; s=$?; wait; exit $s",
      output);
  EXPECT_EQ(status, 0) << output;
  ASSERT_EQ(Run({"convert", "--from", "rgb", "--to", "rgb", PathOf("made.png"), PathOf("ref.raw"),
                 "--raw"})
                .exit,
            0);
  EXPECT_EQ(test_support::ReadBytes(PathOf("back.raw")),
            test_support::ReadBytes(PathOf("ref.raw")));

  fs::create_symlink(PathOf("nowhere/out.raw"), PathOf("dangling.raw"));
  args = fromRaw;
  args.push_back(PathOf("dangling.raw"));
  args.insert(args.end(), size.begin(), size.end());
  r = Run(args);
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("cannot write " + PathOf("dangling.raw")), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_symlink(PathOf("dangling.raw")));
  EXPECT_TRUE(Hidden().empty());
}

}  // namespace
