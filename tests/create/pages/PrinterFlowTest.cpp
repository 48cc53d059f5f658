// Whole printer flows through the recording front end: the chart written from the
// sample-image page equals tintara chart's; two measured files that differ on three patches
// list exactly those on the check page; two that agree are merged, the separation changed and
// Finish makes the profile tintara printer-profile makes with the same settings. Cancelling
// leaves nothing behind.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "create/pages/CreationFixture.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "support/RunProgram.h"

namespace creation_test {
namespace {

namespace fs = std::filesystem;
using namespace resources;
using dialogs::DialogDriver;

// The XYZ of one patch. Readings are kept in chart order, so patch number n is at index n - 1.
struct Reading {
  double x, y, z;
};

// The XYZ of the 928 chart patches that the build measured from FOGRA39.
std::vector<Reading> ChartReadings() {
  // A file that cannot be opened gives no lines and so an empty list, which the count check in
  // SetUp turns into a failure.
  std::ifstream in(TINTARA_BIN_DIR "/../color-work/FOGRA39-chart.txt");
  std::vector<Reading> readings;
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    // Checked before the line is parsed, so the end mark is never read as a row.
    if (line == "END_DATA") break;
    if (data) {
      std::istringstream fields(line);
      std::vector<double> values;
      for (double v; fields >> v;) values.push_back(v);
      // The sixth to eighth numbers of a row are X, Y and Z.
      readings.push_back({values[5], values[6], values[7]});
    }
    // Set at the end of the loop, so the BEGIN_DATA line itself is skipped and parsing starts with
    // the line after it.
    data = data || line == "BEGIN_DATA";
  }
  return readings;
}

// A measured file "number X Y Z", with Y raised by `raise` on the listed patches (1-based).
void WriteMeasured(const std::string& path, const std::vector<Reading>& readings,
                   const std::vector<int>& raised = {}, double raise = 0.0) {
  std::string text;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const bool up = std::find(raised.begin(), raised.end(), number) != raised.end();
    char line[96];
    std::snprintf(line, sizeof line, "%d %f %f %f\n", number, readings[i].x,
                  readings[i].y + (up ? raise : 0.0), readings[i].z);
    text += line;
  }
  test_support::WriteText(path, text);
}

// Gives each test the chart's readings and root_ as the current folder, and scripts the pages that
// several flows share. The scripts are queued in the order the pages will appear and do not run
// until Run is called, so a test adds its own pages after the shared ones.
class PrinterFlowTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // copy_file throws when the target is already there, so this counts on a colour folder that
    // does not yet hold the index.
    fs::copy_file(fs::path(TINTARA_BIN_DIR) / ".." / "color" / "iso873.idx",
                  fs::path(ColourFolder()) / "iso873.idx");
    readings_ = ChartReadings();
    // A missing or shortened chart stops the test here instead of giving a confusing difference
    // later.
    ASSERT_EQ(readings_.size(), 928u);
    // The gamut cache goes to the current folder.
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    ShellTest::TearDown();
  }
  // On to the compare page with the two files.
  void ExpectPagesToTheComparison(const std::string& first, const std::string& second) {
    ExpectPagesToTheCreation(dialogs_, kOutputRadio);
    // This radio leads on to the header page; kGenerateSampleRadio, which is checked at the start,
    // leads to the sample image page.
    dialogs_.Expect(kOutputProfileCreation, [](DialogDriver& page) {
      page.Click(kMeasuredSampleRadio);
      page.Click(dialogs::kIdNext);
    });
    dialogs_.Expect(kHeaderInformationPage, [](DialogDriver& page) {
      // The manufacturer and the intent below must stay equal to the --manufacturer and --intent
      // arguments the tests give to the program, or the two profiles will differ.
      page.Type(kManufacturerEdit, "PRNT");
      page.Click(kSaturationRadio);
      page.Click(dialogs::kIdNext);
    });
    dialogs_.Expect(kOutputMethodPage, [](DialogDriver& page) {
      EXPECT_TRUE(page.Window().Checked(kFileMethodRadio));
      page.Click(dialogs::kIdNext);
    });
    dialogs_.Expect(kMergeChoicePage, [](DialogDriver& page) {
      EXPECT_TRUE(page.Window().Checked(kCompareMergeRadio));
      page.Click(dialogs::kIdNext);
    });
    // The names are captured by value: this script runs inside Run, after the function has
    // returned and the caller's temporary strings are gone.
    dialogs_.Expect(kComparePage, [first, second](DialogDriver& page) {
      page.Type(kFirstFileEdit, first);
      page.Type(kSecondFileEdit, second);
      page.Click(dialogs::kIdNext);
    });
  }
  std::string Ccs() const { return ColourFolder() + "/ColorSys.ccs"; }

  std::vector<Reading> readings_;
  fs::path previous_;
};

TEST_F(PrinterFlowTest, TheSampleImagePageWritesTheProgramsChart) {
  ExpectPagesToTheCreation(dialogs_, kOutputRadio);
  dialogs_.Expect(kOutputProfileCreation, [](DialogDriver& page) {
    EXPECT_TRUE(page.Window().Checked(kGenerateSampleRadio));
    page.Click(dialogs::kIdNext);
  });
  const std::string chart = root_ + "/chart.tif";
  dialogs_.Expect(kSampleImagePage, [&](DialogDriver& page) {
    EXPECT_FALSE(page.Window().Enabled(kFinishButton));
    // Typing "chart" is refused, while the same name chosen through Browse gets ".tif" added; the
    // rule differs by how the name arrives.
    page.Type(kSampleImageEdit, root_ + "/chart");
    page.Click(kFinishButton);  // no ".tif": 2211, and the page stays
    EXPECT_FALSE(page.Window().Ended());
    messages_.chosenFiles = {root_ + "/chart"};
    page.Click(kBrowseButton);
    EXPECT_EQ(page.Window().Text(kSampleImageEdit), chart);
    page.Click(kFinishButton);
  });
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].id, 2211);
  ASSERT_FALSE(messages_.progress.empty());
  EXPECT_EQ(messages_.progress.front().text, "Creating color sample data file...");
  // The product is 78,177,600, so the file must be 78,177,812 bytes long; the unsigned arithmetic
  // stays far below its 32-bit limit.
  EXPECT_EQ(fs::file_size(chart), 212u + 5340u * 3660u * 4u);
  const test_support::ProgramResult made = test_support::RunProgram(
      {TINTARA_BIN_DIR "/tintara", "chart", root_ + "/program.tif"}, root_);
  ASSERT_EQ(made.exit, 0) << made.err;
  std::string output;
  // cmp exits with 0 only when the files are equal byte for byte; otherwise its output is shown
  // with the failure.
  EXPECT_EQ(test_support::RunShell("cmp " + chart + " " + root_ + "/program.tif", output), 0)
      << output;
}

TEST_F(PrinterFlowTest, ThreeDifferingPatchesAreListed) {
  WriteMeasured(root_ + "/first.txt", readings_);
  // Y is 10 higher on these three patches and equal on the rest, so the check page must list three
  // rows and no more.
  WriteMeasured(root_ + "/second.txt", readings_, {5, 100, 700}, 10.0);
  ExpectPagesToTheComparison(root_ + "/first.txt", root_ + "/second.txt");
  dialogs_.Expect(kCheckResultPage, [this](DialogDriver& page) {
    const dialogs::ControlState& list = *page.Window().Control(kCheckList);
    ASSERT_EQ(list.items.size(), 3u);
    const int numbers[] = {5, 100, 700};
    for (std::size_t i = 0; i < 3; ++i) {
      const Reading& r = readings_[static_cast<std::size_t>(numbers[i] - 1)];
      char first[64], second[64];
      // The number is padded to six columns, so patch 5 gives "5" and five spaces, and the first
      // XYZ starts at column 6.
      std::snprintf(first, sizeof first, "%-6d%3.2f %3.2f %3.2f", numbers[i], r.x, r.y, r.z);
      std::snprintf(second, sizeof second, "%3.2f %3.2f %3.2f", r.x, r.y + 10.0, r.z);
      const std::string& line = list.items[i];
      // Compares just the part built above; the blanks between the two XYZ groups are not looked
      // at.
      EXPECT_EQ(line.substr(0, std::string(first).size()), first);
      EXPECT_EQ(line.substr(28, std::string(second).size()), second) << line;
      EXPECT_GT(line.size(), 51u);
      // A blank at 50 and a mark at 51 show that the deviation starts exactly at column 51. Its
      // value is not compared.
      EXPECT_EQ(line[50], ' ');
      EXPECT_NE(line[51], ' ');
    }
    // The column labels stand over their columns (the list and they share a fixed-pitch font).
    const std::string header = page.Window().Text(kCheckHeader);
    EXPECT_EQ(header.find("Index"), 0u);
    EXPECT_EQ(header.find("First"), 6u);
    EXPECT_EQ(header.find("Second"), 28u);
    EXPECT_EQ(header.find("Deviation"), 51u);
    // Escape asks first; No keeps the page.
    page.PressCancel();
    EXPECT_FALSE(page.Window().Ended());
    page.Click(dialogs::kIdBack);
  });
  // Back: the compare page with the two files, to check again; then on to the check page once
  // more, whose Next asks whether to go on.
  dialogs_.Expect(kComparePage, [this](DialogDriver& page) {
    EXPECT_EQ(page.Window().Text(kFirstFileEdit), root_ + "/first.txt");
    EXPECT_EQ(page.Window().Text(kSecondFileEdit), root_ + "/second.txt");
    page.Click(dialogs::kIdNext);
  });
  dialogs_.Expect(kCheckResultPage, [](DialogDriver& page) { page.Click(dialogs::kIdNext); });
  // The first No keeps the check page after Escape; the second answers Next's question on the
  // second visit and ends the flow without a profile.
  messages_.answers = {platform::Answer::kNo, platform::Answer::kNo};
  const auto before = test_support::ReadBytes(Ccs());
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(test_support::ReadBytes(Ccs()), before);
  std::vector<int> ids;
  for (const platform::Message& message : messages_.messages) ids.push_back(message.id);
  EXPECT_EQ(ids, (std::vector<int>{2150, 2177}));
}

TEST_F(PrinterFlowTest, AgreeingFilesAreMergedIntoTheProgramsProfile) {
  WriteMeasured(root_ + "/first.txt", readings_);
  // A difference of 0.02 on three patches counts as agreement, so the merge page follows directly
  // and the check page is not shown; the 10.0 of the test above does not.
  WriteMeasured(root_ + "/second.txt", readings_, {1, 2, 3}, 0.02);
  ExpectPagesToTheComparison(root_ + "/first.txt", root_ + "/second.txt");
  dialogs_.Expect(kMergePage, [this](DialogDriver& page) {
    EXPECT_TRUE(page.Window().Checked(kMakeProfileCheck));
    page.Type(kDataFileEdit, root_ + "/merged.dat");  // another extension: 2200
    page.Click(dialogs::kIdNext);
    EXPECT_FALSE(page.Window().Ended());
    // No extension this time, so ".txt" is added; lastProfileName below shows the result.
    page.Type(kDataFileEdit, root_ + "/merged");
    page.Click(dialogs::kIdNext);
  });
  dialogs_.Expect(kSeparationPage, [](DialogDriver& page) {
    const dialogs::Dialog& w = page.Window();
    EXPECT_EQ(w.Selection(kLevelBox), 2);
    EXPECT_EQ(w.Text(kStartPointEdit), "0");
    EXPECT_EQ(w.Text(kMaximalEdit), "65");
    EXPECT_EQ(w.Text(kUcrStartEdit), "0");
    EXPECT_EQ(w.Text(kUcrAmountEdit), "8");
    // The five values set on this page are passed again to the program as --k, --start, --maximum,
    // --ucr-start and --ucr-amount. Changing one here means changing it there.
    page.Choose(kLevelBox, 3);
    page.Type(kStartPointEdit, "10");
    page.Type(kMaximalEdit, "180");  // set back to 100
    EXPECT_EQ(w.Text(kMaximalEdit), "100");
    // 80 differs from both the default 65 and the limit 100, so neither can pass for the typed
    // value.
    page.Type(kMaximalEdit, "80");
    page.Type(kUcrStartEdit, "5");
    page.Type(kUcrAmountEdit, "12");
    page.Click(dialogs::kIdNext);
  });
  const std::string saved = root_ + "/printer.icm";
  dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
    page.Type(kSaveNameEdit, saved);
    page.Click(kFinishButton);
  });
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(messages_.messages.size(), 2u);  // the refused extension's 2200, then where it went
  EXPECT_EQ(messages_.messages[1].text,
            "The profile was saved as " + saved + " and registered in ColorSys.ccs.");
  EXPECT_EQ(wizard::TheWizardState().lastProfileName, root_ + "/merged.txt");
  ASSERT_TRUE(fs::exists(saved));
  // Reads the registration back from disk, so what is checked is the file, not state held in
  // memory.
  colour_system::SystemProfileConfig config(Ccs());
  ASSERT_EQ(config.Load(), colour_system::kOk);
  EXPECT_GE(config.FindByPath(create::kOutputDevice, saved), 0);
  // The creation's three phases under the progress window.
  std::vector<std::string> phases;
  // Several states can share one text while a phase runs. Only a change of text is kept, so A A B
  // B C becomes A B C, and a phase that came back would show up twice.
  for (const platform::ProgressState& state : messages_.progress)
    if (phases.empty() || phases.back() != state.text) phases.push_back(state.text);
  EXPECT_EQ(phases, (std::vector<std::string>{platform::LoadText(2206), platform::LoadText(2208),
                                              platform::LoadText(2207)}));

  // The program reads the merged file the flow has just written, so the two profiles start from
  // the same data and the same settings.
  const test_support::ProgramResult made = test_support::RunProgram({TINTARA_BIN_DIR "/tintara",
                                                                     "printer-profile",
                                                                     root_ + "/merged.txt",
                                                                     root_ + "/program.icm",
                                                                     "--colour-folder",
                                                                     ColourFolder(),
                                                                     "--no-register",
                                                                     "--gamut-cache",
                                                                     root_ + "/gamut4.dat",
                                                                     "--manufacturer",
                                                                     "PRNT",
                                                                     "--intent",
                                                                     "saturation",
                                                                     "--k",
                                                                     "3",
                                                                     "--start",
                                                                     "10",
                                                                     "--maximum",
                                                                     "80",
                                                                     "--ucr-start",
                                                                     "5",
                                                                     "--ucr-amount",
                                                                     "12"},
                                                                    root_);
  ASSERT_EQ(made.exit, 0) << made.err;
  ExpectSameButTheDate(test_support::ReadBytes(saved),
                       test_support::ReadBytes(root_ + "/program.icm"));
}

// "Precise" starts unchecked; checked, Finish makes what printer-profile --precise makes, under
// the texts of the device-to-Lab and Lab-to-device phases.
TEST_F(PrinterFlowTest, PreciseMakesTheProgramsPreciseProfile) {
  WriteMeasured(root_ + "/first.txt", readings_);
  // The same file stands on both sides, so no patch can differ and the merge page follows.
  ExpectPagesToTheComparison(root_ + "/first.txt", root_ + "/first.txt");
  dialogs_.Expect(kMergePage, [this](DialogDriver& page) {
    page.Type(kDataFileEdit, root_ + "/merged");
    page.Click(dialogs::kIdNext);
  });
  dialogs_.Expect(kSeparationPage, [](DialogDriver& page) {
    EXPECT_FALSE(page.Window().Checked(kPreciseCheck));
    // The other separation fields keep their defaults, so the program below gets none of their
    // arguments.
    page.Click(kPreciseCheck);
    page.Click(dialogs::kIdNext);
  });
  const std::string saved = root_ + "/precise.icm";
  dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
    page.Type(kSaveNameEdit, saved);
    page.Click(kFinishButton);
  });
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(messages_.messages.size(), 1u);  // where the profile went
  EXPECT_EQ(messages_.messages[0].text,
            "The profile was saved as " + saved + " and registered in ColorSys.ccs.");
  ASSERT_TRUE(fs::exists(saved));
  // The precise way writes no gamut cache, and the program call below gives no --gamut-cache.
  EXPECT_FALSE(fs::exists(root_ + "/gamut4.dat"));
  std::vector<std::string> phases;
  for (const platform::ProgressState& state : messages_.progress)
    if (phases.empty() || phases.back() != state.text) phases.push_back(state.text);
  // One phase fewer than in the merge test: 2206 is absent here.
  EXPECT_EQ(phases, (std::vector<std::string>{platform::LoadText(2208), platform::LoadText(2207)}));

  const test_support::ProgramResult made = test_support::RunProgram(
      {TINTARA_BIN_DIR "/tintara", "printer-profile", root_ + "/merged.txt", root_ + "/program.icm",
       "--colour-folder", ColourFolder(), "--no-register", "--manufacturer", "PRNT", "--intent",
       "saturation", "--precise"},
      root_);
  ASSERT_EQ(made.exit, 0) << made.err;
  ExpectSameButTheDate(test_support::ReadBytes(saved),
                       test_support::ReadBytes(root_ + "/program.icm"));
}

TEST_F(PrinterFlowTest, CancellingTheSeparationPageLeavesNothingBehind) {
  WriteMeasured(root_ + "/first.txt", readings_);
  ExpectPagesToTheComparison(root_ + "/first.txt", root_ + "/first.txt");
  dialogs_.Expect(kMergePage, [this](DialogDriver& page) {
    page.Type(kDataFileEdit, root_ + "/merged");
    // Next writes merged.txt at once, before the separation page appears, which is why the file is
    // still there after the cancel.
    page.Click(dialogs::kIdNext);
  });
  dialogs_.Expect(kSeparationPage, [](DialogDriver& page) { page.PressCancel(); });
  messages_.answers = {platform::Answer::kYes};
  const auto before = test_support::ReadBytes(Ccs());
  // Run returns 1 here as it does after Finish, so its result does not tell a cancelled flow from
  // a completed one.
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(test_support::ReadBytes(Ccs()), before);
  EXPECT_FALSE(fs::exists(root_ + "/gamut4.dat"));
  // Beside the measured file only the merged one was written.
  std::size_t files = 0;
  // Adds 1 for each regular file directly in root_; subfolders are neither counted nor entered.
  for (const auto& entry : fs::directory_iterator(root_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);
}

}  // namespace
}  // namespace creation_test
