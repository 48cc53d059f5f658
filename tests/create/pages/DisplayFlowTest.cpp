// Whole display flows from the device selection page to a registered profile, each compared
// byte for byte (the creation date aside) with what tintara display-profile writes for the
// same settings; and a flow cancelled on the display page, which leaves nothing behind.

#include <filesystem>

#include "create/pages/CreationFixture.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "support/RunProgram.h"

namespace creation_test {
namespace {

namespace fs = std::filesystem;
using namespace resources;
using dialogs::DialogDriver;
using dialogs::Point;

class DisplayFlowTest : public shell_test::ShellTest {
 protected:
  // The pages before the display page: welcome, start, management, device and header.
  void ExpectPagesToTheDisplayPage() {
    ExpectPagesToTheCreation(dialogs_, kDisplayRadio);
    dialogs_.Expect(kHeaderInformationPage, [](DialogDriver& page) {
      page.Type(kCmmTypeEdit, "TNT");
      page.Type(kModelEdit, "MON1");
      page.Click(kRelativeRadio);
      page.Click(dialogs::kIdNext);
    });
  }
  void ExpectSavePage(const std::string& name) {
    dialogs_.Expect(kSavePage, [name](DialogDriver& page) {
      page.Type(kSaveNameEdit, name);
      page.Click(kFinishButton);
    });
  }
  // The profile tintara display-profile writes with these options and the header the flow
  // gave.
  test_support::Bytes ProgramProfile(std::vector<std::string> options) {
    const std::string out = root_ + "/program.icp";
    std::vector<std::string> args = {TINTARA_BIN_DIR "/tintara",
                                     "display-profile",
                                     out,
                                     "--colour-folder",
                                     ColourFolder(),
                                     "--no-register",
                                     "--cmm",
                                     "TNT",
                                     "--model",
                                     "MON1",
                                     "--intent",
                                     "relative"};
    args.insert(args.end(), options.begin(), options.end());
    const test_support::ProgramResult result = test_support::RunProgram(args, root_);
    EXPECT_EQ(result.exit, 0) << result.err;
    return test_support::ReadBytes(out);
  }
  bool Registered(const std::string& path) const {
    colour_system::SystemProfileConfig config(ColourFolder() + "/ColorSys.ccs");
    return config.Load() == colour_system::kOk &&
           config.FindByPath(create::kDisplayDevice, path) >= 0;
  }
};

TEST_F(DisplayFlowTest, TheDefaultsMakeTheProgramsProfile) {
  ExpectPagesToTheDisplayPage();
  dialogs_.Expect(kDisplayPage, [](DialogDriver& page) { page.Click(dialogs::kIdNext); });
  ExpectSavePage(root_ + "/monitor");
  EXPECT_EQ(Run(), 1);
  const std::string saved = root_ + "/monitor.icp";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_TRUE(Registered(saved));
  EXPECT_EQ(wizard::TheWizardState().profileUnderCreation, nullptr);
  ExpectSameButTheDate(test_support::ReadBytes(saved), ProgramProfile({}));
}

// Typed phosphors, a white preset, ambient light 20000 and five-point curves: handle 1 of red
// dragged to 100 pixels above the bottom (100 × 65535 / 146 = 44886), then handle 3 of all
// three channels to 30 (13466). The recording front end's 150 × 162 picture holds a square 145
// pixels wide (side 146) from 2 pixels in, its bottom row 154 pixels down.
TEST_F(DisplayFlowTest, CustomPhosphorsAndDraggedCurvesMakeTheProgramsProfile) {
  ExpectPagesToTheDisplayPage();
  dialogs_.Expect(kDisplayPage, [](DialogDriver& page) {
    const std::pair<int, const char*> typed[] = {{kRedXEdit, "0.64"},   {kRedYEdit, "0.33"},
                                                 {kGreenXEdit, "0.30"}, {kGreenYEdit, "0.60"},
                                                 {kBlueXEdit, "0.15"},  {kBlueYEdit, "0.06"}};
    for (const auto& [id, text] : typed) page.Type(id, text);
    page.Choose(kWhitePointBox, 8);
    page.Choose(kAmbientBox, 3);
    page.Click(kPointRadio);
    const dialogs::Rect graph = page.Window().ControlRect(kCurveGraph);
    const int left = graph.x + 2, bottom = graph.y + 154;
    page.Drag(kCurveGraph, Point{left + 36, bottom - 9}, Point{left + 36, bottom - 100});
    page.Choose(kPointChannelBox, 3);
    page.Drag(kCurveGraph, Point{left + 108, bottom - 82}, Point{left + 108, bottom - 30});
    page.Click(kPreviewButton);
    page.Click(dialogs::kIdNext);
  });
  // Opened by the display page's script.
  dialogs_.Expect(kAmbientLightDialog, [](DialogDriver& dialog) {
    dialog.Type(kAmbientEdit, "20000");
    dialog.PressOk();
  });
  ExpectSavePage(root_ + "/custom.icm");
  EXPECT_EQ(Run(), 1);
  const std::string saved = root_ + "/custom.icm";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_TRUE(Registered(saved));
  ExpectSameButTheDate(
      test_support::ReadBytes(saved),
      ProgramProfile(
          {"--phosphors", "0.64,0.33,0.30,0.60,0.15,0.06", "--white", "Average Daylight 6500k",
           "--ambient", "20000", "--points",
           "0,44886,16256,13466,65535,0,4000,16256,13466,65535,0,4000,16256,13466,65535"}));
}

// Back keeps what was typed: the display page and, one further back, the header page reopen
// as they were left, and the profile is made from what they show.
TEST_F(DisplayFlowTest, BackKeepsWhatWasTypedOnEveryPage) {
  ExpectPagesToTheDisplayPage();  // TNT, MON1, Relative
  const auto typeOnDisplayPage = [](DialogDriver& page) {
    page.Type(kRedXEdit, "0.6300");
    page.Type(kRedGammaEdit, "2.40");
    page.Choose(kAmbientBox, 2);  // High
    page.Click(dialogs::kIdNext);
  };
  const auto displayPageAsLeft = [](DialogDriver& page) {
    const dialogs::Dialog& w = page.Window();
    EXPECT_EQ(w.Text(kRedXEdit), "0.6300");
    EXPECT_EQ(w.Selection(kPhosphorBox), 6);  // "Custom..."
    EXPECT_EQ(w.Text(kGreenGammaEdit), "2.40");
    EXPECT_EQ(w.Selection(kAmbientBox), 2);
  };
  dialogs_.Expect(kDisplayPage, typeOnDisplayPage);
  dialogs_.Expect(kSavePage, [](DialogDriver& page) {
    page.Type(kSaveNameEdit, "typed");
    page.Click(dialogs::kIdBack);
  });
  dialogs_.Expect(kDisplayPage, [&](DialogDriver& page) {
    displayPageAsLeft(page);
    page.Click(dialogs::kIdBack);
  });
  dialogs_.Expect(kHeaderInformationPage, [](DialogDriver& page) {
    EXPECT_EQ(page.Window().Text(kCmmTypeEdit), "TNT");
    EXPECT_EQ(page.Window().Text(kModelEdit), "MON1");
    EXPECT_TRUE(page.Window().Checked(kRelativeRadio));
    EXPECT_FALSE(page.Window().Checked(kPerceptualRadio));
    page.Click(dialogs::kIdNext);
  });
  dialogs_.Expect(kDisplayPage, [&](DialogDriver& page) {
    displayPageAsLeft(page);
    page.Click(dialogs::kIdNext);
  });
  const std::string saved = root_ + "/kept.icp";
  dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
    EXPECT_EQ(page.Window().Text(kSaveNameEdit), "typed");
    EXPECT_TRUE(page.Window().Enabled(kFinishButton));
    page.Type(kSaveNameEdit, saved);
    page.Click(kFinishButton);
  });
  EXPECT_EQ(Run(), 1);
  ASSERT_TRUE(fs::exists(saved));
  ExpectSameButTheDate(test_support::ReadBytes(saved),
                       ProgramProfile({"--phosphors", "0.63,0.34,0.28,0.595,0.155,0.07",
                                       "--ambient", "high", "--gamma", "2.4"}));
}

TEST_F(DisplayFlowTest, CancellingTheDisplayPageLeavesNothingBehind) {
  const auto before = test_support::ReadBytes(ColourFolder() + "/ColorSys.ccs");
  ExpectPagesToTheDisplayPage();
  dialogs_.Expect(kDisplayPage, [](DialogDriver& page) {
    page.Type(kRedXEdit, "0.64");
    page.PressCancel();
  });
  messages_.answers = {platform::Answer::kYes};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(test_support::ReadBytes(ColourFolder() + "/ColorSys.ccs"), before);
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);  // the two files the colour folder started with
}

}  // namespace
}  // namespace creation_test
