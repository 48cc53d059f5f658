// A display profile made with real Qt events on the offscreen platform: a plain C host runs
// the colour manager, the test script clicks through the pages, drags the first handle of the
// red curve with the mouse and types the file name; the profile equals what tintara
// display-profile writes for the same curve.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "DesktopSession.h"
#include "platform/dialogs/DialogUnits.h"
#include "resources/dialogs/DialogTemplates.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(CreationHostTest, ADisplayProfileWithAHandleDraggedByTheMouse) {
  // The graph is the largest square inside the picture that keeps 2 pixels of handle on each
  // side (and one more for the last row and column), centred; its side is its width plus one
  // and the first handle sits at its bottom left.
  int side = 0, left = 0, bottomRow = 0;
  {
    const auto session = test_support::OpenDesktopSession();
    ASSERT_NE(session, nullptr);
    const dialogs::Rect graph = dialogs::UnitsToPixels(
        resources::FindDialogTemplate(2154)->Find(2281)->rect, session->Dialogs().Metrics());
    const int width = std::min(graph.width - 5, graph.height - 6);
    side = width + 1;
    left = (graph.width - width) / 2;
    bottomRow = (graph.height - width - 1) / 2 + side;
  }
  const std::string x = std::to_string(left), bottom = std::to_string(bottomRow),
                    up = std::to_string(bottomRow - 50);
  const std::string root = test_support::MakeScratchFolder("tintara-creation-host");
  ASSERT_FALSE(root.empty());
  fs::create_directories(root + "/bin");
  fs::create_directories(root + "/color");
  for (const char* name : {"ColorSys.ccs", "DisPreview.REF"})
    fs::copy_file(std::string(TINTARA_BIN_DIR "/../color/") + name, root + "/color/" + name);

  test_support::WriteText(root + "/script", R"(
expect dialog 2115
click 12324
expect dialog 2117
click 12324
expect dialog 2135
click 1021             # Create
click 12324
expect dialog 2153
click 1031             # Display
click 12324
expect dialog 2155
click 12324
expect dialog 2154
click 2282             # point
drag 2281 )" + x + " " + bottom + " " + x + " " +
                                                up + R"(   # the first handle, 50 pixels up
click 12324
expect dialog 2156
type 2256 ")" + root + R"(/qt-monitor"
key Alt+F              # Finish, with the focus in the name field
expect message 0       # where the profile went
key Return
)");
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("TINTARA_DESKTOP_SCRIPT", (root + "/script").c_str(), 1);
  const test_support::ProgramResult run =
      test_support::RunProgram({TINTARA_BIN_DIR "/desktop_host", TINTARA_BIN_DIR "/libpravex.so",
                                root + "/bin", root + "/tables"},
                               root);
  ::unsetenv("TINTARA_DESKTOP_SCRIPT");
  ::unsetenv("QT_QPA_PLATFORM");
  ASSERT_EQ(run.exit, 0) << run.err;

  // Red's first control value is 50 × 65535 / side; the others stay those of gamma 2.0.
  const std::string red = std::to_string(50 * 65535 / side);
  const test_support::ProgramResult made = test_support::RunProgram(
      {TINTARA_BIN_DIR "/tintara", "display-profile", root + "/program.icp", "--colour-folder",
       root + "/color", "--no-register", "--points",
       red + ",4000,16256,36767,65535,0,4000,16256,36767,65535,0,4000,16256,36767,65535"},
      root);
  ASSERT_EQ(made.exit, 0) << made.err;
  auto page = test_support::ReadBytes(root + "/qt-monitor.icp");
  auto program = test_support::ReadBytes(root + "/program.icp");
  ASSERT_EQ(page.size(), program.size());
  ASSERT_GT(page.size(), 36u);
  std::fill_n(page.begin() + 24, 12, 0);
  std::fill_n(program.begin() + 24, 12, 0);
  EXPECT_TRUE(page == program) << root;
  if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
