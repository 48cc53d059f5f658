// The profile folder dialog through real Qt events on the offscreen platform, as a host runs
// the colour manager: from the start page to the dialog, a profile chosen with the keyboard
// in the file list, "&Add To >>", Finish and Yes to saving.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"
#include "system/SystemProfileConfig.h"

namespace select_test {
namespace {

namespace fs = std::filesystem;

TEST(QtFlowTest, AddsAProfileAndSavesOnYes) {
  const std::string root = test_support::MakeScratchFolder("tintara-select-qt");
  ASSERT_FALSE(root.empty());
  fs::create_directories(root + "/bin");
  fs::create_directories(root + "/color");
  const std::string built = TINTARA_BIN_DIR "/../color/";
  fs::copy_file(built + "DisPreview.REF", root + "/color/DisPreview.REF");
  // The built defaults, by their full paths, so that the folder's file list holds Mdisp.icm
  // alone.
  {
    colour_system::SystemProfileConfig defaults(built + "ColorSys.ccs");
    ASSERT_EQ(defaults.Load(), colour_system::kOk);
    test_support::WriteText(root + "/color/ColorSys.ccs", "");
    colour_system::SystemProfileConfig copy(root + "/color/ColorSys.ccs");
    for (int kind = colour_system::kInputKind; kind <= colour_system::kOutputKind; ++kind)
      copy.InsertAt(colour_system::SystemProfileConfig::NewEntry(*defaults.GetEntry(kind, 0)),
                    kind, 0);
    ASSERT_EQ(copy.Save(), colour_system::kOk);
  }
  fs::copy_file(built + "Gendisp7.icm", root + "/color/Mdisp.icm");

  const std::string script = root + "/script";
  test_support::WriteText(script, R"(
expect dialog 2115
click 12324            # Begin
expect dialog 2117
click 1012             # Manage profile enviroment
click 12324            # Next
expect dialog 2100
key Tab                # from the file name to the file list, which holds Mdisp.icm alone
key Space              # its first file, current on taking the focus, selected
click 2496             # Add To >>
click 1                # Finish
expect message 2174
click "Yes"
expect message 2177
click "No"
)");
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("TINTARA_DESKTOP_SCRIPT", script.c_str(), 1);
  const test_support::ProgramResult run =
      test_support::RunProgram({TINTARA_BIN_DIR "/desktop_host", TINTARA_BIN_DIR "/libpravex.so",
                                root + "/bin", root + "/tables"},
                               root);
  ::unsetenv("TINTARA_DESKTOP_SCRIPT");
  ::unsetenv("QT_QPA_PLATFORM");
  EXPECT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("result 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("changed 0\n"), std::string::npos) << run.out;

  colour_system::SystemProfileConfig config(root + "/color/ColorSys.ccs");
  ASSERT_EQ(config.Load(), colour_system::kOk);
  ASSERT_EQ(config.Count(colour_system::kDisplayKind), 2);
  EXPECT_EQ(config.GetPath(colour_system::kDisplayKind, 0),
            (fs::path(root) / "color" / "Mdisp.icm").string());
  EXPECT_EQ(config.GetName(colour_system::kDisplayKind, 1), "Gendisp7.icm");
  EXPECT_EQ(config.Count(colour_system::kInputKind), 1);
  fs::remove_all(root);
}

}  // namespace
}  // namespace select_test
