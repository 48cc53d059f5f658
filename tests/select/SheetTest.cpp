// The system profile sheet through the recording front ends: what each device page lists and
// shows, Cancel, OK with the pages that were shown (the paths the host gets and the tables
// rebuilt from them, compared with tintara build-tables), question 2177, an unreadable
// configuration and a rebuild that fails part way.

#include <chrono>

#include "SelectFixture.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/SelectIds.h"
#include "select/SystemTables.h"
#include "support/RunProgram.h"

namespace select_test {
namespace {

using namespace resources;
using colour_system::kDisplayKind;
using colour_system::kInputKind;
using colour_system::kOutputKind;
using dialogs::SheetDriver;
using platform::Answer;

// Drives the system profile sheet with a scripted user and checks what is left behind: messages,
// host buffers and table files. A test queues the sheet or page it expects and the answers to the
// message boxes, and then calls RunPage, which runs the queued lambdas while the sheet is open.
// Rebuilt tables are compared with those a separate tintara process writes from the same profiles,
// so no expected bytes are kept here. Assertions on the host's buffers and the wizard state come
// after RunPage has returned.
constexpr const char* kTitle = "Tintara   -----   Select System Profiles";

// Item numbers in the tests follow the sorted lists, not the order of writing: input is Zscan.icm,
// Mgen.icm, Hpsjtw.icm and output is Zprint.icm, Jpnl34m7.icm. Adding a profile here shifts the
// numbers that OkCase and the sheet lambdas use.
class SheetTest : public SelectTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: it copies the built profiles into the colour folder, and
    // WriteConfig reads each profile's summary from there.
    SelectTest::SetUp();
    // Two of each class but the display, which has none; a copy sorts before its original.
    WriteConfig({{kInputKind, InColour("Hpsjtw.icm")},
                 {kInputKind, CopyProfile("Gendisp7.icm", "Mgen.icm")},
                 {kInputKind, CopyProfile("Hpsjtw.icm", "Zscan.icm")},
                 {kOutputKind, InColour("Jpnl34m7.icm")},
                 {kOutputKind, CopyProfile("Jpnl34m7.icm", "Zprint.icm")}});
  }

  // Loads the configuration from disk on each call, so the expected text does not come from the
  // sheet being tested. True for date gives the date, false the description.
  std::string Saved(int kind, int position, bool date) const {
    colour_system::SystemProfileConfig config(Config());
    EXPECT_EQ(config.Load(), colour_system::kOk);
    return date ? config.GetDate(kind, position) : config.GetDescription(kind, position);
  }

  // What tintara build-tables writes for the same three profiles.
  std::string ReferenceTables(const std::string& input, const std::string& display,
                              const std::string& output) {
    const std::string folder = root_ + "/reference";
    fs::create_directories(folder);
    // The child process works on the same colour folder as the sheet, so both sides start from the
    // same grids and profiles and differ in the table folder alone.
    const test_support::ProgramResult result =
        test_support::RunProgram({std::string(TINTARA_BIN_DIR) + "/tintara", "build-tables",
                                  "--colour-folder", ColourFolder(), "--table-folder", folder,
                                  "--input", input, "--display", display, "--output", output},
                                 root_);
    // This is EXPECT because ASSERT returns without a value, which does not compile in a function
    // that returns a string. After a failed run the folder is still returned and the caller's
    // comparisons go on.
    EXPECT_EQ(result.exit, 0) << result.err;
    return folder;
  }
};

TEST_F(SheetTest, DevicePagesListTheirClassAndShowTheSelection) {
  dialogs_.ExpectSheet(kTitle, [&](SheetDriver& sheet) {
    const dialogs::PropertySheet& shown = sheet.Sheet();
    EXPECT_FALSE(shown.HasHelp());
    EXPECT_FALSE(shown.HasApply());
    ASSERT_EQ(shown.PageCount(), 4);
    const char* tabs[] = {"General", "Input", "Display Device", "Output"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown.Page(i).TabTitle(), tabs[i]);

    ASSERT_TRUE(sheet.SelectPage(1));
    const dialogs::Dialog& input = sheet.Page().Window();
    EXPECT_EQ(input.Id(), kSelectInputPage);
    // Configuration order: descending by file name.
    EXPECT_EQ(input.Control(kProfileNameBox)->items,
              (std::vector<std::string>{"Zscan.icm", "Mgen.icm", "Hpsjtw.icm"}));
    // The profile in use is preselected: the default, whose name differs only in case.
    EXPECT_EQ(input.Selection(kProfileNameBox), 2);
    EXPECT_EQ(input.Text(kProfileDescription), "Tintara input device profile");
    EXPECT_EQ(input.Text(kProfileDate), Saved(kInputKind, 2, true));
    EXPECT_FALSE(input.Text(kProfileDate).empty());
    sheet.Page().Choose(kProfileNameBox, 1);
    EXPECT_EQ(input.Text(kProfileDescription), "Tintara display device profile");
    EXPECT_EQ(input.Text(kProfileDate), Saved(kInputKind, 1, true));

    ASSERT_TRUE(sheet.SelectPage(2));
    const dialogs::Dialog& display = sheet.Page().Window();
    EXPECT_EQ(display.ItemCount(kProfileNameBox), 0);
    EXPECT_EQ(display.Selection(kProfileNameBox), -1);
    EXPECT_EQ(display.Text(kProfileDescription), "");
    EXPECT_EQ(display.Text(kProfileDate), "");
    sheet.PressCancel();
  });
  messages_.answers = {Answer::kYes};
  EXPECT_EQ(dialogs::RunPage(kSystemProfileSheet), std::optional<int>(dialogs::kIdCancel));
  EXPECT_EQ(MessageIds(), std::vector<int>{2150});
}

TEST_F(SheetTest, CancelBuildsNothingAndLeavesTheHostAlone) {
  dialogs_.ExpectSheet(kTitle, [](SheetDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(3));
    sheet.Page().Choose(kProfileNameBox, 1);
    // Cancel asks 2150, as every page does: No keeps the sheet, Yes leaves.
    sheet.PressCancel();
    EXPECT_FALSE(sheet.Sheet().Ended());
    sheet.PressCancel();
  });
  messages_.answers = {Answer::kNo, Answer::kYes};
  dialogs::RunPage(kSystemProfileSheet);
  EXPECT_TRUE(fs::is_empty(Tables()));
  EXPECT_EQ(wizard::TheWizardState().profilesChanged, 0);
  EXPECT_EQ(std::string(output_.data()), HostPath("Jpnl34m7.icm"));
  EXPECT_EQ(MessageIds(), (std::vector<int>{2150, 2150}));
  EXPECT_TRUE(messages_.busy.empty());
}

struct OkCase {
  // This becomes part of the test's name, so it has to be unique in the suite and made of letters,
  // digits or underscores.
  const char* name;
  int page;           // the one device page shown, or 0 for none
  int choice;         // the item chosen on it, or -1 to keep the first
  const char* input;  // the expected paths: a name in the colour folder, or "" for the default
  const char* display;
  const char* output;
};

class SheetOkTest : public SheetTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(SheetOkTest, StoresTheShownPagesRebuildsAndHandsThePathsOver) {
  const OkCase c = GetParam();
  dialogs_.ExpectSheet(kTitle, [&](SheetDriver& sheet) {
    if (c.page > 0) {
      ASSERT_TRUE(sheet.SelectPage(c.page));
      if (c.choice >= 0) sheet.Page().Choose(kProfileNameBox, c.choice);
    }
    sheet.PressOk();
  });
  messages_.answers = {Answer::kNo};
  EXPECT_EQ(dialogs::RunPage(kSystemProfileSheet), std::optional<int>(dialogs::kIdOk));

  const auto expected = [&](const char* name, const char* defaultName) {
    return *name != '\0' ? InColour(name) : HostPath(defaultName);
  };
  const std::string input = expected(c.input, "Hpsjtw.icm");  // as the file is spelled;
  const std::string display = expected(c.display, "Gendisp7.icm");
  const std::string output = expected(c.output, "Jpnl34m7.icm");
  EXPECT_EQ(std::string(input_.data()), input);
  EXPECT_EQ(std::string(display_.data()), display);
  EXPECT_EQ(std::string(output_.data()), output);
  EXPECT_EQ(wizard::TheWizardState().profilesChanged, 1);
  // The busy window was up for the rebuild, then 2177 was asked and No returned.
  EXPECT_EQ(messages_.busy.size(), 1u);
  EXPECT_EQ(messages_.busyClosed, 1);
  // The rebuild told the busy window of its steps: at least one for each of the three modes.
  EXPECT_GE(messages_.busySteps, 3);
  ASSERT_EQ(MessageIds(), std::vector<int>{2177});
  EXPECT_EQ(messages_.messages[0].icon, platform::Icon::kExclamation);
  EXPECT_EQ(messages_.messages[0].buttons, platform::Buttons::kYesNo);
  EXPECT_EQ(dialogs_.opened, std::vector<int>{-1});

  const std::string reference = ReferenceTables(input, display, output);
  for (const char* table : selection::kSystemTables)
    EXPECT_TRUE(Bytes(Tables() + "/" + table) == Bytes(reference + "/" + table)) << table;
  EXPECT_TRUE(Bytes(Tables() + "/ltr.cvt") == Bytes(display));
}

INSTANTIATE_TEST_SUITE_P(Pages, SheetOkTest,
                         ::testing::Values(OkCase{"OnlyOutputChosen", 3, 1, "", "", "Jpnl34m7.icm"},
                                           OkCase{"InputShownKeepsTheOneInUse", 1, -1, "", "", ""},
                                           OkCase{"InputChosenAsAnotherClass", 1, 1, "Mgen.icm", "",
                                                  ""},
                                           OkCase{"EmptyDisplayKeepsTheDefault", 2, -1, "", "", ""},
                                           OkCase{"NoDevicePageShown", 0, -1, "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, YesToTheLastQuestionOpensTheStartPage) {
  dialogs_.ExpectSheet(kTitle, [](SheetDriver& sheet) { sheet.PressOk(); });
  dialogs_.Expect(kStartPage, [](dialogs::DialogDriver& page) { page.PressCancel(); });
  // The first Yes answers 2177 and opens the start page; the second answers 2150, the exit
  // question raised by cancelling that page.
  messages_.answers = {Answer::kYes, Answer::kYes};
  dialogs::RunPage(kSystemProfileSheet);
  EXPECT_EQ(MessageIds(), (std::vector<int>{2177, 2150}));
  EXPECT_EQ(dialogs_.opened, (std::vector<int>{-1, kStartPage}));
}

TEST_F(SheetTest, AnUnreadableConfigurationShowsNoSheet) {
  fs::remove(Config());
  // Removing the file is not enough, because Load accepts a missing configuration, as WriteConfig
  // relies on. A folder under the same name makes the read fail, even for a user whom permission
  // bits do not stop.
  fs::create_directory(Config());
  dialogs::RunPage(kSystemProfileSheet);
  ASSERT_EQ(MessageIds(), std::vector<int>{2168});
  EXPECT_EQ(messages_.messages[0].text, "Can't read Tintara file correctly!");
  EXPECT_TRUE(dialogs_.opened.empty());
  EXPECT_TRUE(fs::is_empty(Tables()));
}

// An output profile whose header passes the configuration's check but whose tags are cut off:
// the first mode's tables and the display's Lab table are rebuilt, the rest stay whole as
// they were and are named.
TEST_F(SheetTest, AFailingRebuildNamesTheTablesItLeftAsTheyWere) {
  const std::string broken = CopyProfile("Jpnl34m7.icm", "Broken.icm");
  fs::resize_file(broken, 200);
  colour_system::SystemProfileConfig config(Config());
  ASSERT_EQ(config.Load(), colour_system::kOk);
  int position = -1;
  bool replaced = false;
  config.AddEntry(*colour_system::MakeProfileEntry(broken, "cut", "today"), position, replaced,
                  kOutputKind, colour_system::kPlaceAtHead);
  ASSERT_EQ(config.Save(), colour_system::kOk);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* table : selection::kSystemTables) {
    const std::string path = Tables() + "/" + table;
    test_support::WriteText(path, std::string("earlier ") + table);
    fs::last_write_time(path, old);
  }

  dialogs_.ExpectSheet(kTitle, [](SheetDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(3));
    sheet.Page().Choose(kProfileNameBox, 0);
    EXPECT_EQ(sheet.Page().Window().Text(kProfileDescription), "cut");
    sheet.PressOk();
  });
  messages_.answers = {Answer::kNo};
  dialogs::RunPage(kSystemProfileSheet);

  const std::vector<std::string> kept = {"dto.cvt", "ltc.cvt", "ctl.cvt", "otd.cvt"};
  for (const std::string& table : kept)
    EXPECT_EQ(Bytes(Tables() + "/" + table), "earlier " + table);
  EXPECT_TRUE(Bytes(Tables() + "/ltr.cvt") == Bytes(InColour("Gendisp7.icm")));
  EXPECT_NE(Bytes(Tables() + "/itd.cvt"), "earlier itd.cvt");
  EXPECT_NE(Bytes(Tables() + "/rtl.cvt"), "earlier rtl.cvt");
  bool named = false;
  for (const platform::Message& message : messages_.messages)
    named = named || message.text ==
                         "The conversion tables dto.cvt, ltc.cvt, ctl.cvt and otd.cvt were not "
                         "rebuilt: they still hold what the earlier system profiles gave.";
  EXPECT_TRUE(named);
  // The host is handed nothing new and is told which profiles stay.
  EXPECT_EQ(std::string(output_.data()), HostPath("Jpnl34m7.icm"));
  EXPECT_EQ(wizard::TheWizardState().profilesChanged, 0);
  EXPECT_EQ(wizard::TheWizardState().defaultOutputProfile, DefaultPath("Jpnl34m7.icm"));
  ASSERT_GE(messages_.messages.size(), 2u);
  EXPECT_EQ(messages_.messages[messages_.messages.size() - 2].text,
            "The system profiles stay those the tables were built from before: " +
                HostPath("Hpsjtw.icm") + ", " + HostPath("Gendisp7.icm") + " and " +
                HostPath("Jpnl34m7.icm") + ".");
  EXPECT_EQ(MessageIds().back(), 2177);
}

// A later run shows the profiles the tables were built from, as the table builder recorded
// them, not the defaults; OK without a choice keeps them.
TEST_F(SheetTest, TabsShowTheProfilesTheTablesWereBuiltFrom) {
  dialogs_.ExpectSheet(kTitle, [](SheetDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(3));
    sheet.Page().Choose(kProfileNameBox, 0);  // Zprint
    sheet.PressOk();
  });
  messages_.answers = {Answer::kNo};
  dialogs::RunPage(kSystemProfileSheet);
  ASSERT_EQ(std::string(output_.data()), InColour("Zprint.icm"));
  // The next run starts from the defaults.
  wizard::TheWizardState().defaultOutputProfile = DefaultPath("Jpnl34m7.icm");
  output_.fill('x');
  output_.back() = '\0';
  dialogs_.ExpectSheet(kTitle, [](SheetDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(3));
    EXPECT_EQ(sheet.Page().Window().Selection(kProfileNameBox), 0);
    sheet.PressOk();
  });
  messages_.answers = {Answer::kNo};
  dialogs::RunPage(kSystemProfileSheet);
  EXPECT_EQ(std::string(output_.data()), InColour("Zprint.icm"));
}

// Looking at every tab and choosing on the output tab alone changes the output profile alone.
TEST_F(SheetTest, ATabTheUserDidNotChangeKeepsItsProfile) {
  dialogs_.ExpectSheet(kTitle, [](SheetDriver& sheet) {
    for (int page = 1; page <= 3; ++page) ASSERT_TRUE(sheet.SelectPage(page));
    EXPECT_EQ(sheet.Page().Window().Selection(kProfileNameBox), 1);  // Jpnl34m7, in use
    sheet.Page().Choose(kProfileNameBox, 0);
    sheet.PressOk();
  });
  messages_.answers = {Answer::kNo};
  dialogs::RunPage(kSystemProfileSheet);
  EXPECT_EQ(std::string(input_.data()), HostPath("Hpsjtw.icm"));
  EXPECT_EQ(std::string(display_.data()), HostPath("Gendisp7.icm"));
  EXPECT_EQ(std::string(output_.data()), InColour("Zprint.icm"));
  EXPECT_EQ(wizard::TheWizardState().profilesChanged, 1);
}

}  // namespace
}  // namespace select_test

namespace select_test {
namespace {

// Each page's id opens the sheet at that page.
TEST_F(SheetTest, EachPageIdOpensTheSheetAtItsPage) {
  const int pages[] = {kSelectGeneralPage, kSelectInputPage, kSelectDisplayPage, kSelectOutputPage};
  for (int index = 0; index < 4; ++index) {
    dialogs_.ExpectSheet(kTitle, [&](SheetDriver& sheet) {
      EXPECT_EQ(sheet.Sheet().ActiveIndex(), index);
      EXPECT_EQ(sheet.Page().Window().Id(), pages[index]);
      sheet.PressCancel();
    });
    messages_.answers = {Answer::kYes};
    EXPECT_EQ(dialogs::RunPage(pages[index]), std::optional<int>(dialogs::kIdCancel));
  }
}

}  // namespace
}  // namespace select_test
