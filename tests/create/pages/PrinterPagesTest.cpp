// The printer pages' rules: where Back leads, the separation page's field limits and black
// curve, the measurement-file page's checks, the merge page's name rules, the scanner method.

#include <filesystem>

#include "create/pages/CreationFixture.h"
#include "image/pages/MergePages.h"
#include "output/pages/OutputPages.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/WizardState.h"

namespace creation_test {
namespace {

namespace fs = std::filesystem;
using namespace resources;
using dialogs::DialogDriver;
using dialogs::DrawCall;

// The origin matters only on the separation page, which can be reached from two pages; the rows
// for other pages give 0.
struct BackCase {
  int page;
  int origin;  // where the separation page came from
  int leadsTo;
};

class PrinterBackTest : public CreationTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(PrinterBackTest, BackLeadsToThePageBefore) {
  const BackCase c = GetParam();
  wizard::SeparationPageOrigin() = c.origin;
  wizard::TheWizardState().lastProfileName = root_ + "/measured.txt";
  StandIn before(c.leadsTo);
  dialogs_.Expect(c.page, [](DialogDriver& page) { page.Click(dialogs::kIdBack); });
  dialogs::RunPage(c.page);
  EXPECT_EQ(before.reached, c.leadsTo);
}

// Merge choice leads back to the header page, not to the output method page that comes before it
// on the way forward. The two separation rows differ in origin, which decides where Back goes.
INSTANTIATE_TEST_SUITE_P(Pages, PrinterBackTest,
                         ::testing::Values(BackCase{kOutputProfileCreation, 0, kDevicePage},
                                           BackCase{kSampleImagePage, 0, kOutputProfileCreation},
                                           BackCase{kOutputMethodPage, 0, kHeaderInformationPage},
                                           BackCase{kMergeChoicePage, 0, kHeaderInformationPage},
                                           BackCase{kComparePage, 0, kMergeChoicePage},
                                           BackCase{kMergePage, 0, kComparePage},
                                           BackCase{kMeasurementFilePage, 0, kMergeChoicePage},
                                           BackCase{kSeparationPage, kMeasurementFilePage,
                                                    kMeasurementFilePage},
                                           BackCase{kSeparationPage, kMergePage, kMergePage}));

TEST_F(CreationTest, SeparationFieldsStayWithinTheirLimits) {
  // The limits are 0 and 100, both allowed. 150 falls to 100, -5 rises to 0, and the twenty-digit
  // number, too big for 64 bits, also ends at 100. Text that is no number stays on show but is not
  // stored.
  const struct {
    int field;
    const char* typed;
    const char* shown;
  } cases[] = {{kStartPointEdit, "150", "100"},
               {kMaximalEdit, "-5", "0"},
               {kUcrStartEdit, "99999999999999999999", "100"},
               {kUcrAmountEdit, "100", "100"},
               {kMaximalEdit, "x", "x"}};
  for (const auto& c : cases) {
    // Each row starts from the defaults; without this the 0 stored by the second row would still
    // be there when the last row expects 65.
    wizard::TheWizardState().separationSettings = output::SeparationSettings();
    dialogs_.Expect(kSeparationPage, [&](DialogDriver& page) {
      page.Type(c.field, c.typed);
      EXPECT_EQ(page.Window().Text(c.field), c.shown) << c.typed;
      page.Click(dialogs::kIdNext);
    });
    StandIn save(kSavePage);
    dialogs::RunPage(kSeparationPage);
    const output::SeparationSettings& s = wizard::TheWizardState().separationSettings;
    const int stored = c.field == kStartPointEdit ? s.startPoint
                       : c.field == kMaximalEdit  ? s.maximalBlack
                       : c.field == kUcrStartEdit ? s.ucrStart[1]
                                                  : s.ucrAmount[2];
    // "x" must be caught first, since std::stoi throws on it.
    const int expected = std::string(c.shown) == "x" ? 65 : std::stoi(c.shown);
    EXPECT_EQ(stored, expected) << c.typed;
    EXPECT_EQ(save.reached, kSavePage);
  }
}

// The defaults (k 2, start 0, maximum 65) give curve[0] = 89; k 0 gives 255 everywhere, a flat
// line along the bottom of the graph.
TEST_F(CreationTest, TheBlackCurveIsRedrawnOnEveryChange) {
  dialogs_.Expect(kSeparationPage, [](DialogDriver& page) {
    // The cast to a reference throws if the window is another page. It refers to the live page, so
    // each later Curve call gives the newest curve.
    const auto& separation = dynamic_cast<const output_pages::SeparationPage&>(page.Window());
    // 65 percent of 255 is 165.75, which leaves 89.25, held as 89.
    EXPECT_EQ(separation.Curve()[0], 89);
    const dialogs::Rect rect = page.Window().ControlRect(kBlackGraph);
    // The graph has a border of one pixel on each side, hence the 2 less here and the + 1 in the y
    // checks below.
    const int w = rect.width - 2, h = rect.height - 2;
    dialogs::RecordingCanvas graph = page.Paint(kBlackGraph);
    auto curves = graph.Calls(DrawCall::Kind::kPolyline);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].pen, (dialogs::Pen{dialogs::Colour{0, 0, 255}, 1}));
    ASSERT_EQ(curves[0].points.size(), static_cast<std::size_t>(w));
    // Column 0 shows curve[255], the full grey: 255 - 65 % black.
    EXPECT_EQ(curves[0].points[0].y, rect.y + 1 + separation.Curve()[255] * h / 255);
    EXPECT_EQ(graph.Calls(DrawCall::Kind::kLine).size(), 6u);

    page.Choose(kLevelBox, 0);
    curves = page.Paint(kBlackGraph).Calls(DrawCall::Kind::kPolyline);
    ASSERT_EQ(curves.size(), 1u);
    // With 255 in every place, value * h / 255 is h, so each point lies at rect.y + 1 + h; a value
    // of 0 would lie at the top.
    for (const dialogs::Point& point : curves[0].points) EXPECT_EQ(point.y, rect.y + 1 + h);
    page.Choose(kLevelBox, 10);
    page.Type(kStartPointEdit, "100");  // no black either
    // The start point wins over level 10: at 100 there is no black left, so the curve is 255.
    EXPECT_EQ(separation.Curve()[0], 255);
    page.Type(kStartPointEdit, "0");
    page.Type(kMaximalEdit, "100");
    EXPECT_EQ(separation.Curve()[0], 0);
    page.PressCancel();
  });
  messages_.answers = {platform::Answer::kYes};
  dialogs::RunPage(kSeparationPage);
}

TEST_F(CreationTest, TheMeasurementFileMustReadAsPrinterData) {
  test_support::WriteText(root_ + "/notes.txt", "no measurements\n");
  // "*" counts as no file chosen yet: the field opens empty and Next is disabled.
  wizard::TheWizardState().lastProfileName = "*";
  StandIn separation(kSeparationPage);
  dialogs_.Expect(kMeasurementFilePage, [&](DialogDriver& page) {
    EXPECT_EQ(page.Window().Text(kMeasurementFileEdit), "");
    EXPECT_FALSE(page.Window().Enabled(dialogs::kIdNext));
    page.Type(kMeasurementFileEdit, root_ + "/missing.txt");
    page.Click(dialogs::kIdNext);
    // A failed ASSERT leaves just the lambda, not the test, but it still keeps the next lines from
    // reading an empty list.
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].id, 2200);
    EXPECT_EQ(messages_.messages[0].icon, platform::Icon::kStop);
    page.Type(kMeasurementFileEdit, root_ + "/notes.txt");
    page.Click(dialogs::kIdNext);  // the reader's own messages; the page stays
    EXPECT_FALSE(page.Window().Ended());
    page.Type(kMeasurementFileEdit, TINTARA_BIN_DIR "/../color-work/FOGRA39-chart.txt");
    page.Click(dialogs::kIdNext);
  });
  dialogs::RunPage(kMeasurementFilePage);
  EXPECT_EQ(separation.reached, kSeparationPage);
  // The page records itself as the origin, which the separation page's Back uses later.
  EXPECT_EQ(wizard::SeparationPageOrigin(), kMeasurementFilePage);
  EXPECT_EQ(wizard::TheWizardState().lastProfileName,
            TINTARA_BIN_DIR "/../color-work/FOGRA39-chart.txt");
}

TEST_F(CreationTest, MergeNamesGetTxtUnlessTheyHaveAnotherExtension) {
  const struct {
    const char* typed;
    const char* merged;  // nullptr: refused with 2200
  } cases[] = {{"merged", "merged.txt"},
               {"merged.txt", "merged.txt"},
               {"merged.dat", nullptr},
               {"dir.d/merged", "dir.d/merged.txt"}};
  // A dot in a folder name must not be taken for an extension; only the file name counts.
  fs::create_directory(root_ + "/dir.d");
  fs::copy_file(fs::path(TINTARA_BIN_DIR) / ".." / "color" / "iso873.idx",
                fs::path(ColourFolder()) / "iso873.idx");
  std::string measured;
  for (int number = 1; number <= 928; ++number)
    measured += std::to_string(number) + " 10.0 20.0 30.0\n";
  test_support::WriteText(root_ + "/measured.txt", measured);
  // The compare page is not run here, so the two files it would hand over are set directly.
  wizard::TheComparedFiles() = {root_ + "/measured.txt", root_ + "/measured.txt"};
  for (const auto& c : cases) {
    messages_.messages.clear();
    dialogs_.Expect(kMergePage, [&](DialogDriver& page) {
      page.Click(kMakeProfileCheck);  // no profile: the flow ends with the file
      page.Type(kDataFileEdit, root_ + "/" + c.typed);
      page.Click(dialogs::kIdNext);
      // A refused name keeps the page open, so the script has to cancel it; an accepted one ends
      // the page by itself.
      if (c.merged == nullptr) page.PressCancel();
    });
    if (c.merged == nullptr) messages_.answers = {platform::Answer::kYes};
    dialogs::RunPage(kMergePage);
    if (c.merged == nullptr) {
      ASSERT_EQ(messages_.messages.size(), 2u);  // the refusal, then the exit question
      EXPECT_EQ(messages_.messages[0].id, 2200);
      EXPECT_EQ(messages_.messages[1].id, 2150);
    } else {
      EXPECT_TRUE(messages_.messages.empty()) << c.typed;
      const std::string merged = test_support::ReadText(root_ + "/" + c.merged);
      // Merging a file with itself changes no value, so patch 5 keeps 10, 20 and 30, now written
      // with a label and two decimals.
      EXPECT_NE(merged.find("  5  \"0A05\"  10.00  20.00  30.00\n"), std::string::npos) << c.typed;
      // The first two rows write the same merged.txt, so a file left over from one would hide a
      // failure of the next.
      fs::remove(root_ + "/" + c.merged);
    }
  }
}

TEST_F(CreationTest, TheScannerMethodSaysItIsNotThereAndStays) {
  dialogs_.Expect(kOutputMethodPage, [](DialogDriver& page) {
    page.Click(kScannerMethodRadio);
    page.Click(dialogs::kIdNext);
    EXPECT_FALSE(page.Window().Ended());
    page.PressCancel();
  });
  messages_.answers = {platform::Answer::kYes};
  dialogs::RunPage(kOutputMethodPage);
  // The choice is stored even though Next did not leave the page.
  EXPECT_EQ(wizard::TheWizardState().outputChoice, wizard::OutputChoice::kScannerMethod);
  ASSERT_EQ(messages_.messages.size(), 2u);
  EXPECT_EQ(messages_.messages[0].text, wizard::NotAvailableText("the scanner method"));
}

}  // namespace
}  // namespace creation_test
