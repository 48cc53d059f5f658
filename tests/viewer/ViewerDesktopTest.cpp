// The viewer through real Qt events on the offscreen platform, as a host runs the colour
// manager: open a profile, open its curve, drag the middle point with the mouse, Save, Close,
// OK, and save the profile under a new name.

#include <stdlib.h>

#include <cstdlib>

#include "support/RunProgram.h"
#include "support/TextFiles.h"
#include "viewer/ViewerFixture.h"

namespace viewer_test {
namespace {

namespace fs = std::filesystem;

TEST_F(ViewerTest, ACurveDraggedWithTheMouseIsSavedUnderANewName) {
  fs::create_directories(PathOf("bin"));
  fs::create_directories(PathOf("color"));
  const std::string colour = TINTARA_BIN_DIR "/../color/";
  fs::copy_file(colour + "ColorSys.ccs", PathOf("color/ColorSys.ccs"));
  fs::copy_file(colour + "DisPreview.REF", PathOf("color/DisPreview.REF"));
  icc::IccProfile profile;
  profile.InitHeader(2);
  ASSERT_EQ(profile.SetDescription(5, "ramp"), icc::kOk);
  const std::vector<std::uint16_t> ramp = Ramp(256);
  ASSERT_EQ(profile.AddCurve(MakeSignature("gTRC"), 256, 0, ramp.data()), icc::kOk);
  WriteProfile(profile, PathOf("ramp.icm"));
  // The graph's area starts 8 pixels inside its picture; the middle point of the ramp
  // (32896, height 128) is at 8 + 128, 8 + 255 − 128. Dragged to row 63: height 200.
  const std::string script = R"(
expect dialog 2115
click 12324
expect dialog 2117
click 12324
expect dialog 2135
click 12324
expect dialog 2137
type 2256 ")" + PathOf("ramp.icm") +
                             R"("
click 12324
expect dialog 2125
tab "Tag Table 1"
expect dialog 2126
click 2421
expect dialog 2128
click 2480
drag 2493 136 135 136 63
click 2242
click 1
expect dialog 2126
click "OK"
expect dialog 2116
type 2480 ")" + PathOf("edited") +
                             R"("
click 6
expect message 2177
click "No"
)";
  test_support::WriteText(PathOf("script"), script);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("TINTARA_DESKTOP_SCRIPT", PathOf("script").c_str(), 1);
  // In the sanitizer build the leak check at the Qt process's exit sometimes crashes in its own
  // thread tracer ("Tracer caught signal 11") on a loaded machine; this run is about the
  // events and the saved profile, so the child skips it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = asan != nullptr ? asan : "";
  ::setenv("ASAN_OPTIONS", (asanOptions + ":detect_leaks=0").c_str(), 1);
  const test_support::ProgramResult run =
      test_support::RunProgram({TINTARA_BIN_DIR "/desktop_host", TINTARA_BIN_DIR "/libpravex.so",
                                PathOf("bin"), PathOf("tables")},
                               root_);
  ::unsetenv("TINTARA_DESKTOP_SCRIPT");
  ::unsetenv("QT_QPA_PLATFORM");
  if (asan != nullptr) {
    ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
  } else {
    ::unsetenv("ASAN_OPTIONS");
  }
  ASSERT_EQ(run.exit, 0) << run.err;
  icc::IccProfile edited;
  ReadProfile(edited, PathOf("edited.icp"));
  // The curve as drawn, through 0, 16448, 51400, 49344 and 65535 (drawn as 65534).
  std::uint32_t count = 0;
  EXPECT_EQ(edited.GetCurveCount(MakeSignature("gTRC"), count), icc::kOk);
  ASSERT_EQ(count, 256u);
  std::uint16_t entries[256] = {};
  ASSERT_EQ(edited.GetCurveEntries(MakeSignature("gTRC"), entries, 256), icc::kOk);
  EXPECT_EQ((std::vector<std::uint16_t>{entries[0], entries[64], entries[128], entries[192],
                                        entries[255]}),
            (std::vector<std::uint16_t>{0, 16448, 51400, 49344, 65534}));
}

}  // namespace
}  // namespace viewer_test
