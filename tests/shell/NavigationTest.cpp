// The four pages' navigation: the radio chosen from each WizardState value, the order in which
// Next reads the radios, choices kept across Back, where each choice leads (or, while that page
// is missing, the message naming it), and Cancel.

#include <optional>

#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"
#include "support/ShellFixture.h"
#include "wizard/WizardPage.h"
#include "wizard/WizardState.h"

namespace shell_test {
namespace {

using namespace resources;
using dialogs::DialogDriver;
using dialogs::kIdBack;
using dialogs::kIdNext;
using platform::Answer;
using wizard::TheWizardState;

// The checked radio of first .. last, or 0.
int CheckedRadio(const dialogs::Dialog& page, int first, int last) {
  int checked = 0;
  // Relies on the group's ids being consecutive. One checked radio gives its id; a second turns
  // the result into -1, and a third leaves it there, so a broken group cannot pass for a valid
  // choice.
  for (int id = first; id <= last; ++id)
    if (page.Checked(id)) checked = checked == 0 ? id : -1;
  return checked;
}

// The value is a plain int so that a case can also store numbers that match no radio, such as 0 or
// 9 for the start page.
struct OpeningCase {
  int page;
  int value;  // the page's WizardState field before it opens
  int radio;  // the radio checked when it opens
};

class OpeningTest : public ShellTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTest, ChecksTheRadioOfTheStoredChoice) {
  const OpeningCase c = GetParam();
  wizard::WizardState& state = TheWizardState();
  // All three fields get the same number, which spares a switch on the page; the expectation
  // concerns only the field that the opened page reads.
  state.startChoice = static_cast<wizard::StartChoice>(c.value);
  state.manageChoice = static_cast<wizard::ManageChoice>(c.value);
  state.deviceKind = static_cast<wizard::DeviceKind>(c.value);
  // The first and last radio of the page's group; a page that is neither start nor management
  // counts as the device page.
  const int first = c.page == kStartPage        ? kProfileManagerRadio
                    : c.page == kManagementPage ? kViewEditRadio
                                                : kInputRadio;
  const int last = c.page == kStartPage        ? kEnvironmentRadio
                   : c.page == kManagementPage ? kCreateRadio
                                               : kOutputRadio;
  dialogs_.Expect(c.page, [&](DialogDriver& page) {
    EXPECT_EQ(CheckedRadio(page.Window(), first, last), c.radio);
    // Only the start page has its Back disabled; no page shows Help.
    EXPECT_EQ(page.Window().Enabled(kIdBack), c.page != kStartPage);
    EXPECT_FALSE(page.Window().Visible(dialogs::kIdHelp));
    page.PressCancel();
  });
  // Answers the exit question that PressCancel raises; it has to be queued before RunPage, which
  // returns only after the page has ended.
  messages_.answers = {Answer::kYes};
  EXPECT_EQ(dialogs::RunPage(c.page), std::optional<int>(dialogs::kIdCancel));
}

// Numbers without a radio of their own fall back to one per page: 0 and 9 give the profile manager
// on the start page, 3 gives Create on the management page, and 0 gives Output on the device page.
INSTANTIATE_TEST_SUITE_P(Values, OpeningTest,
                         ::testing::Values(OpeningCase{kStartPage, 1, kSelectSystemRadio},
                                           OpeningCase{kStartPage, 2, kProfileManagerRadio},
                                           OpeningCase{kStartPage, 3, kEnvironmentRadio},
                                           OpeningCase{kStartPage, 0, kProfileManagerRadio},
                                           OpeningCase{kStartPage, 9, kProfileManagerRadio},
                                           OpeningCase{kManagementPage, 2, kViewEditRadio},
                                           OpeningCase{kManagementPage, 1, kCreateRadio},
                                           OpeningCase{kManagementPage, 3, kCreateRadio},
                                           OpeningCase{kDevicePage, 1, kInputRadio},
                                           OpeningCase{kDevicePage, 2, kDisplayRadio},
                                           OpeningCase{kDevicePage, 3, kOutputRadio},
                                           OpeningCase{kDevicePage, 0, kOutputRadio}));

// Pairs a set of checked radios with the one choice Next must make of it, seen both in the stored
// field and in the page that runs.
struct ReadingCase {
  int page;
  std::vector<int> checked;  // set by the program, so that several or none can be
  int stored;                // the page's field after Next
  int leadsTo;               // the page Next runs
};

class ReadingTest : public ShellTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingTest, NextReadsTheRadiosInOrder) {
  const ReadingCase c = GetParam();
  std::optional<int> reached;
  // Takes the place of the page that the choice leads to and notes that it ran. If Next went
  // elsewhere, reached would stay empty. Returning kIdOk lets the calling page end.
  const dialogs::PageRegistration target{c.leadsTo, [&] {
                                           reached = c.leadsTo;
                                           return dialogs::kIdOk;
                                         }};
  dialogs_.Expect(c.page, [&](DialogDriver& page) {
    // The page opens with a radio already checked, so all are cleared first. SetChecked is used
    // instead of Click because a click unchecks the rest of the group, and the cases with two
    // radios could not be set up.
    for (const dialogs::ControlState& control : page.Window().Controls())
      if (control.kind == dialogs::ControlKind::kRadioButton)
        page.Window().SetChecked(control.id, false);
    for (int id : c.checked) page.Window().SetChecked(id, true);
    page.Click(kIdNext);
    EXPECT_TRUE(page.Window().Ended());
  });
  dialogs::RunPage(c.page);
  EXPECT_EQ(reached, std::optional<int>(c.leadsTo));
  const wizard::WizardState& state = TheWizardState();
  // Compared as numbers, since each page stores its choice in a different enum type.
  const int stored = c.page == kStartPage        ? static_cast<int>(state.startChoice)
                     : c.page == kManagementPage ? static_cast<int>(state.manageChoice)
                                                 : static_cast<int>(state.deviceKind);
  EXPECT_EQ(stored, c.stored);
}

// The first checked radio in reading order wins, and the last one is the fallback that needs no
// check. On the start page, system and manager together store 1, while nothing checked stores 3 as
// if Environment were chosen. The management page numbers its choices against the reading order:
// View/Edit is read first but stores 2, and Create stores 1.
INSTANTIATE_TEST_SUITE_P(
    Radios, ReadingTest,
    ::testing::Values(
        ReadingCase{kStartPage, {kSelectSystemRadio}, 1, kSystemProfileSheet},
        ReadingCase{kStartPage, {kSelectSystemRadio, kProfileManagerRadio}, 1, kSystemProfileSheet},
        ReadingCase{kStartPage, {kProfileManagerRadio}, 2, kManagementPage},
        ReadingCase{kStartPage, {kProfileManagerRadio, kEnvironmentRadio}, 2, kManagementPage},
        ReadingCase{kStartPage, {kEnvironmentRadio}, 3, kProfileFolderDialog},
        ReadingCase{kStartPage, {}, 3, kProfileFolderDialog},
        ReadingCase{kManagementPage, {kViewEditRadio}, 2, kProfileViewer},
        ReadingCase{kManagementPage, {kViewEditRadio, kCreateRadio}, 2, kProfileViewer},
        ReadingCase{kManagementPage, {kCreateRadio}, 1, kDevicePage},
        ReadingCase{kManagementPage, {}, 1, kDevicePage},
        ReadingCase{kDevicePage, {kInputRadio, kDisplayRadio}, 1, kHeaderInformationPage},
        ReadingCase{kDevicePage, {kDisplayRadio, kOutputRadio}, 2, kHeaderInformationPage},
        ReadingCase{kDevicePage, {kOutputRadio}, 3, kOutputProfileCreation},
        ReadingCase{kDevicePage, {}, 3, kOutputProfileCreation}));

// The last field is the phrase that the message puts between "Tintara cannot open " and the colon.
struct MissingCase {
  int page;
  int radio;
  std::string named;
};

class MissingPageTest : public ShellTest, public ::testing::WithParamInterface<MissingCase> {};

// A choice whose page is not there yet says so and leaves the page open with the choice kept.
TEST_P(MissingPageTest, NamesWhatIsMissingAndStays) {
  // No page is registered for the choice here, which is what makes Next report it instead of
  // moving on.
  const MissingCase c = GetParam();
  dialogs_.Expect(c.page, [&](DialogDriver& page) {
    page.Click(c.radio);
    page.Click(kIdNext);
    EXPECT_FALSE(page.Window().Ended());
    EXPECT_TRUE(page.Window().Checked(c.radio));
    // The page is still open after the message, so the script has to leave it through Cancel.
    page.PressCancel();
  });
  // One answer is enough for two messages: the first has only an OK button, and Yes goes to the
  // exit question.
  messages_.answers = {Answer::kYes};
  dialogs::RunPage(c.page);
  ASSERT_EQ(messages_.messages.size(), 2u);
  EXPECT_EQ(messages_.messages[0].text,
            "Tintara cannot open " + c.named + ": it is not part of this version yet.");
  EXPECT_EQ(messages_.messages[0].buttons, platform::Buttons::kOk);
  EXPECT_EQ(messages_.messages[1].id, resources::kExitQuestion);
  EXPECT_EQ(dialogs_.opened, std::vector<int>{c.page});
  // The input and display choices prepare a profile for the header page; it must not be left
  // behind when that page cannot run.
  EXPECT_EQ(TheWizardState().profileUnderCreation, nullptr);
}

// Profile manager and Create are absent because the management and device pages they lead to
// exist. Input and display share a phrase because both lead to the header page.
INSTANTIATE_TEST_SUITE_P(
    Pages, MissingPageTest,
    ::testing::Values(MissingCase{kStartPage, kSelectSystemRadio, "the system profile selection"},
                      MissingCase{kStartPage, kEnvironmentRadio, "the profile folder dialog"},
                      MissingCase{kManagementPage, kViewEditRadio, "the profile viewer"},
                      MissingCase{kDevicePage, kOutputRadio, "the output profile creation"},
                      MissingCase{kDevicePage, kInputRadio, "the header information page"},
                      MissingCase{kDevicePage, kDisplayRadio, "the header information page"}));

// Welcome → start → management → device → Back → management with the last choice → Back →
// start with its choice → Cancel, No, Cancel, Yes.
TEST_F(ShellTest, ChoicesAreKeptAcrossBack) {
  // Scripts are listed in the order the pages open, so a page visited twice has two entries, each
  // with its own expectations.
  dialogs_.Expect(kWelcomePage, [](DialogDriver& page) { page.Click(kIdNext); });
  dialogs_.Expect(kStartPage, [](DialogDriver& page) {
    EXPECT_TRUE(page.Window().Checked(kProfileManagerRadio));
    page.Click(kIdNext);
  });
  dialogs_.Expect(kManagementPage, [](DialogDriver& page) {
    // View/Edit is the choice on the first visit; the second visit below must show Create instead,
    // which Next stored in between.
    EXPECT_TRUE(page.Window().Checked(kViewEditRadio));
    page.Click(kCreateRadio);
    EXPECT_FALSE(page.Window().Checked(kViewEditRadio));
    page.PressOk();  // Enter presses Next
  });
  dialogs_.Expect(kDevicePage, [](DialogDriver& page) {
    EXPECT_TRUE(page.Window().Checked(kInputRadio));
    // Changed just before Back, so that the check of deviceKind at the end can tell a stored
    // choice from a dropped one.
    page.Click(kDisplayRadio);
    page.Click(kIdBack);
  });
  dialogs_.Expect(kManagementPage, [](DialogDriver& page) {
    EXPECT_TRUE(page.Window().Checked(kCreateRadio));
    page.Click(kIdBack);
  });
  dialogs_.Expect(kStartPage, [](DialogDriver& page) {
    EXPECT_TRUE(page.Window().Checked(kProfileManagerRadio));
    page.Click(dialogs::kIdCancel);
    EXPECT_FALSE(page.Window().Ended());
    page.Click(dialogs::kIdCancel);
    EXPECT_TRUE(page.Window().Ended());
  });
  messages_.answers = {Answer::kNo, Answer::kYes};
  EXPECT_EQ(Run(), 1);
  // Back opens the previous page anew instead of returning to a window still open, so management
  // and start each appear twice and must restore their radios from the state.
  EXPECT_EQ(dialogs_.opened, (std::vector<int>{kWelcomePage, kStartPage, kManagementPage,
                                               kDevicePage, kManagementPage, kStartPage}));
  EXPECT_EQ(messages_.messages.size(), 2u);
  // Back does not store the device page's choice.
  EXPECT_EQ(TheWizardState().deviceKind, wizard::DeviceKind::kInput);
  EXPECT_EQ(TheWizardState().manageChoice, wizard::ManageChoice::kCreate);
  EXPECT_EQ(changed_, 0);
}

// Input and display creation run the header page with a new, empty profile, released after.
TEST_F(ShellTest, TheProfileUnderCreationLivesWhileTheHeaderPageRuns) {
  // Noted from inside the header page, since the pointer is null again by the time RunPage
  // returns. Starting at false also makes the test fail if the header page never runs.
  bool hadProfile = false;
  const dialogs::PageRegistration header{kHeaderInformationPage, [&] {
                                           hadProfile =
                                               TheWizardState().profileUnderCreation != nullptr;
                                           return dialogs::kIdOk;
                                         }};
  dialogs_.Expect(kDevicePage, [](DialogDriver& page) {
    page.Click(kDisplayRadio);
    page.Click(kIdNext);
  });
  dialogs::RunPage(kDevicePage);
  EXPECT_TRUE(hadProfile);
  EXPECT_EQ(TheWizardState().profileUnderCreation, nullptr);
  EXPECT_EQ(TheWizardState().deviceKind, wizard::DeviceKind::kDisplay);
}

// The etched separator: Help is at 243, 151 (50 × 14 units) in a 300-unit page, so with the
// 6 × 13 font it spans pixels 365 .. 440 from y 245; the margin is 450 − 440 = 10.
TEST_F(ShellTest, EveryPagePaintsTheEtchedSeparator) {
  for (int id : {kWelcomePage, kStartPage, kManagementPage, kDevicePage}) {
    SCOPED_TRACE(id);
    // The page is built and painted directly, without being run, so no script or answers are
    // needed.
    wizard::WizardPage page(id);
    // A new canvas for each page keeps the count of two lines per page.
    dialogs::RecordingCanvas canvas;
    page.Paint(0, canvas);
    const auto lines = canvas.Calls(dialogs::DrawCall::Kind::kLine);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen, (dialogs::Pen{dialogs::Colour{30, 30, 30}, 1}));
    // Horizontal units scale by 6/4 and vertical ones by 13/8: the right edge of Help is (243 +
    // 50) × 6 / 4 = 439.5, rounded to 440, and its top is 151 × 13 / 8 = 245.4, rounded to 245.
    // The line therefore runs from the margin at 10 to the edge of Help, 14 pixels above the
    // button.
    EXPECT_EQ(lines[0].points, (std::vector<dialogs::Point>{{10, 231}, {440, 231}}));
    EXPECT_EQ(lines[1].pen, (dialogs::Pen{dialogs::kWhite, 1}));
    // The white line lies directly under the dark one with the same ends, which gives the engraved
    // look; a gap or a swapped order would lose it.
    EXPECT_EQ(lines[1].points, (std::vector<dialogs::Point>{{10, 232}, {440, 232}}));
  }
}

}  // namespace
}  // namespace shell_test
