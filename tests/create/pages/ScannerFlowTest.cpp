// Whole scanner flows from the device selection page to a registered profile, for a painted
// reflective target and a painted transparency target, each compared byte for byte (the
// creation date aside) with what tintara scanner-profile writes from the same scan; and a
// file that is no scan, which keeps the page open.

#include <filesystem>

#include "create/pages/CreationFixture.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "support/RunProgram.h"
#include "targets/ScanPainter.h"

namespace creation_test {
namespace {

namespace fs = std::filesystem;
using namespace resources;
using dialogs::DialogDriver;

class ScannerFlowTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    const fs::path built = fs::path(TINTARA_BIN_DIR) / ".." / "color";
    for (const char* name : {"Refl57.REF", "Tran45.REF"})
      fs::copy_file(built / name, fs::path(ColourFolder()) / name);
  }
  // The pages up to the scanned-target page; `reflective` false turns Reflective off.
  void ExpectPagesToTheTargetPage(bool reflective) {
    ExpectPagesToTheCreation(dialogs_, kInputRadio);
    dialogs_.Expect(kHeaderInformationPage, [reflective](DialogDriver& page) {
      page.Type(kManufacturerEdit, "SCAN");
      if (!reflective) page.Click(kReflectiveCheck);
      page.Click(dialogs::kIdNext);
    });
  }
};

TEST_F(ScannerFlowTest, APaintedTargetMakesTheProgramsProfile) {
  for (const bool reflective : {true, false}) {
    const auto kind =
        reflective ? targets::TargetKind::kReflective : targets::TargetKind::kTransparency;
    const std::string scan = root_ + (reflective ? "/reflective.tif" : "/transparency.tif");
    ASSERT_TRUE(targets::WriteTargetScan(kind, 200, scan));
    const std::string saved = root_ + (reflective ? "/scanner.icp" : "/slides.icp");
    messages_.progress.clear();
    ExpectPagesToTheTargetPage(reflective);
    dialogs_.Expect(kScannedTargetPage, [&](DialogDriver& page) {
      messages_.chosenFiles = {scan};
      page.Click(kBrowseButton);
      EXPECT_EQ(page.Window().Text(kTargetNameEdit), scan);
      page.Click(dialogs::kIdNext);
    });
    dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
      page.Type(kSaveNameEdit, saved);
      page.Click(kFinishButton);
    });
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(messages_.messages.size(), 1u);  // where the profile went
    EXPECT_EQ(messages_.messages[0].text,
              "The profile was saved as " + saved + " and registered in ColorSys.ccs.");
    messages_.messages.clear();
    ASSERT_TRUE(fs::exists(saved));
    colour_system::SystemProfileConfig config(ColourFolder() + "/ColorSys.ccs");
    ASSERT_EQ(config.Load(), colour_system::kOk);
    EXPECT_GE(config.FindByPath(create::kInputDevice, saved), 0);
    // The scan is read under text 2205, the grid built under 2204.
    ASSERT_FALSE(messages_.progress.empty());
    EXPECT_EQ(messages_.progress.front().text, platform::LoadText(2205));
    EXPECT_EQ(messages_.progress.back().text, platform::LoadText(2204));
    EXPECT_EQ(messages_.progress.back().maximum, 4225);

    std::vector<std::string> args = {TINTARA_BIN_DIR "/tintara",
                                     "scanner-profile",
                                     scan,
                                     root_ + "/program.icp",
                                     "--colour-folder",
                                     ColourFolder(),
                                     "--no-register",
                                     "--manufacturer",
                                     "SCAN"};
    if (!reflective) args.push_back("--transparency");
    const test_support::ProgramResult result = test_support::RunProgram(args, root_);
    ASSERT_EQ(result.exit, 0) << result.err;
    ExpectSameButTheDate(test_support::ReadBytes(saved),
                         test_support::ReadBytes(root_ + "/program.icp"));
  }
}

// "Precise" starts unchecked; checked, the page makes what scanner-profile --precise makes.
TEST_F(ScannerFlowTest, PreciseMakesTheProgramsPreciseProfile) {
  const std::string scan = root_ + "/reflective.tif";
  ASSERT_TRUE(targets::WriteTargetScan(targets::TargetKind::kReflective, 200, scan));
  const std::string saved = root_ + "/precise.icp";
  ExpectPagesToTheTargetPage(true);
  dialogs_.Expect(kScannedTargetPage, [&](DialogDriver& page) {
    EXPECT_FALSE(page.Window().Checked(kPreciseCheck));
    page.Type(kTargetNameEdit, scan);
    page.Click(kPreciseCheck);
    page.Click(dialogs::kIdNext);
  });
  dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
    page.Type(kSaveNameEdit, saved);
    page.Click(kFinishButton);
  });
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(messages_.messages.size(), 1u);  // where the profile went
  EXPECT_EQ(messages_.messages[0].text,
            "The profile was saved as " + saved + " and registered in ColorSys.ccs.");
  ASSERT_FALSE(messages_.progress.empty());
  EXPECT_EQ(messages_.progress.front().text, platform::LoadText(2205));
  EXPECT_EQ(messages_.progress.back().text, platform::LoadText(2204));
  const test_support::ProgramResult result = test_support::RunProgram(
      {TINTARA_BIN_DIR "/tintara", "scanner-profile", scan, root_ + "/program.icp",
       "--colour-folder", ColourFolder(), "--no-register", "--manufacturer", "SCAN", "--precise"},
      root_);
  ASSERT_EQ(result.exit, 0) << result.err;
  ExpectSameButTheDate(test_support::ReadBytes(saved),
                       test_support::ReadBytes(root_ + "/program.icp"));
}

// A file that is no scan, or none at all, keeps the page; the reason sits below the message.
TEST_F(ScannerFlowTest, AFileThatIsNoScanKeepsThePageAndSaysWhy) {
  test_support::WriteText(root_ + "/notes.tif", "not an image\n");
  const auto before = test_support::ReadBytes(ColourFolder() + "/ColorSys.ccs");
  const struct {
    std::string typed;
    std::vector<int> ids;  // the image reader's own message first, when it has one
    std::string detail;
  } cases[] = {
      {root_ + "/notes.tif",
       {2192, 2193, 2150},
       root_ + "/notes.tif: the image cannot be read as a scan"},
      {root_ + "/missing.tif", {2193, 2150}, root_ + "/missing.tif: No such file or directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages_.messages.clear();
    ExpectPagesToTheTargetPage(true);
    dialogs_.Expect(kScannedTargetPage, [&](DialogDriver& page) {
      page.Type(kTargetNameEdit, c.typed);
      page.Click(dialogs::kIdNext);
      EXPECT_FALSE(page.Window().Ended());
      page.PressCancel();
    });
    messages_.answers = {platform::Answer::kYes};
    EXPECT_EQ(Run(), 1);
    std::vector<int> ids;
    for (const platform::Message& message : messages_.messages) ids.push_back(message.id);
    EXPECT_EQ(ids, c.ids);
    const platform::Message& unsupported = messages_.messages[c.ids.size() - 2];
    EXPECT_EQ(unsupported.detail, c.detail);
  }
  EXPECT_EQ(test_support::ReadBytes(ColourFolder() + "/ColorSys.ccs"), before);
}

}  // namespace
}  // namespace creation_test
