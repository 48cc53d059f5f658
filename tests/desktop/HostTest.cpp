// The colour manager as a host runs it: a plain C program loads libpravex.so, calls VCMSDLL
// on the offscreen platform, and a user's clicks and keys, played as Qt events by the desktop
// front end's test script, go through the pages. Also tintara manager, with and without a
// display.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using test_support::RunProgram;

const std::vector<std::string> kDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                           "TINTARA_DESKTOP_SCRIPT"};

// HOST/bin is the host's folder; HOST/color holds the two files the entry checks, copied
// from the build's colour folder.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-host");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ + "/bin");
    fs::create_directories(root_ + "/color");
    const std::string colour = TINTARA_BIN_DIR "/../color/";
    fs::copy_file(colour + "ColorSys.ccs", root_ + "/color/ColorSys.ccs");
    fs::copy_file(colour + "DisPreview.REF", root_ + "/color/DisPreview.REF");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs `program` offscreen with `script` as the user's input.
  ProgramResult RunScripted(const std::vector<std::string>& program, const std::string& script) {
    const std::string path = root_ + "/script";
    test_support::WriteText(path, script);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TINTARA_DESKTOP_SCRIPT", path.c_str(), 1);
    ProgramResult result = RunProgram(program, root_);
    ::unsetenv("TINTARA_DESKTOP_SCRIPT");
    ::unsetenv("QT_QPA_PLATFORM");
    return result;
  }

  std::vector<std::string> Host() const {
    return {TINTARA_BIN_DIR "/desktop_host", TINTARA_BIN_DIR "/libpravex.so", root_ + "/bin",
            root_ + "/tables"};
  }

  std::string root_;
};

TEST_F(HostTest, ThroughThePagesAndBackThenCancel) {
  const ProgramResult run = RunScripted(Host(), R"(
expect dialog 2115
click 12324            # Begin
expect dialog 2117
expect checked 1010    # Profile manager, the first run's choice
key Return             # Next, the default button
expect dialog 2135
expect checked 1020    # View/Edit
click 1021             # Create
click 12324            # Next
expect dialog 2153
expect checked 1030    # Input Device
click 1032             # Output Device
click 12323            # Back: the management page anew, with the last choice
expect dialog 2135
expect checked 1021
click 2                # Cancel
expect message 2150
click "Yes"
)");
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::string colour = root_ + "/color/";  // clean, as the host receives it
  EXPECT_EQ(run.out, "result 1\ninput " + colour + "HPSJTW.ICM\ndisplay " + colour +
                         "Gendisp7.icm\noutput " + colour + "Jpnl34m7.icm\nchanged 0\n");
}

// The arrow keys select within a radio group, and Alt with the first letter of Next or Back
// works on every page.
TEST_F(HostTest, ArrowsSelectInARadioGroupAndNextAndBackHaveMnemonics) {
  const ProgramResult run = RunScripted(Host(), R"(
expect dialog 2115
key Alt+B              # Begin
expect dialog 2117
click 1010             # Profile manager
key Down
expect checked 1011    # Select System Profile
key Up
expect checked 1010
key Alt+N
expect dialog 2135
click 1020             # View/Edit
key Down
expect checked 1021    # Create
key Alt+N              # not View/Edit: the device page
expect dialog 2153
key Alt+B
expect dialog 2135
expect checked 1021
click 2
expect message 2150
click "Yes"
)");
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(run.out.find("result 1\n"), std::string::npos) << run.out;
}

TEST_F(HostTest, NoOnCancelKeepsThePageOpen) {
  const ProgramResult run = RunScripted(Host(), R"(
expect dialog 2115
click 2
expect message 2150
click "No"
expect dialog 2115
key Escape             # Escape is Cancel too
expect message 2150
click "Yes"
)");
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(run.out.find("result 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("changed 0\n"), std::string::npos) << run.out;
}

// Qt ends the process when its platform cannot start; the front end finds out first.
TEST_F(HostTest, WithoutAUsableDisplayNothingChanges) {
  struct Case {
    const char* variable;  // set for the run, the other display variables left out
    const char* value;
    const char* reason;
  } cases[] = {
      {nullptr, nullptr, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"QT_QPA_PLATFORM", "nosuch", "Qt has no \"nosuch\" platform here"},
      {"DISPLAY", ":97", "the X display \":97\" does not answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> dropped = kDisplay;
    if (c.variable != nullptr) {
      std::erase(dropped, c.variable);
      ::setenv(c.variable, c.value, 1);
    }
    const ProgramResult run = RunProgram(Host(), root_, dropped);
    if (c.variable != nullptr) ::unsetenv(c.variable);
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out,
              "result 0\ninput untouched\ndisplay untouched\noutput untouched\nchanged 7\n");
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

TEST_F(HostTest, ManagerPrintsWhatTheHostReceived) {
  const ProgramResult run =
      RunScripted({TINTARA_BIN_DIR "/tintara", "manager", "--host-folder", root_ + "/bin"},
                  "expect dialog 2115\nclick 2\nexpect message 2150\nclick \"Yes\"\n");
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::string colour = root_ + "/color/";  // clean, as the host receives it
  EXPECT_EQ(run.out, "input profile: " + colour + "HPSJTW.ICM\ndisplay profile: " + colour +
                         "Gendisp7.icm\noutput profile: " + colour +
                         "Jpnl34m7.icm\nprofiles changed: 0\n");
}

TEST_F(HostTest, ManagerWithoutADisplaySaysSo) {
  const ProgramResult run = RunProgram(
      {TINTARA_BIN_DIR "/tintara", "manager", "--host-folder", root_ + "/bin"}, root_, kDisplay);
  EXPECT_NE(run.exit, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

// A script that the run does not finish fails the run, so a page that closes too early or
// never opens cannot pass unnoticed.
TEST_F(HostTest, AScriptStepThatCannotBeDoneFailsTheRun) {
  const ProgramResult run = RunScripted(Host(), "expect dialog 2115\nclick 4242\n");
  EXPECT_EQ(run.exit, 70);
  EXPECT_NE(run.err.find("line 2 (click 4242): dialog 2115 has no such control"), std::string::npos)
      << run.err;
  // A script that does not read opens no window at all.
  const ProgramResult unread = RunScripted(Host(), "expect dialog 2115\nclack 2\n");
  EXPECT_EQ(unread.exit, 0);
  EXPECT_NE(unread.out.find("result 0\n"), std::string::npos) << unread.out;
  EXPECT_NE(unread.err.find("test script line 2 is not a step: clack 2"), std::string::npos)
      << unread.err;
}

}  // namespace
