// The entry: the colour folder's checks before any page, and what the host's buffers and flag
// hold after a run.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"
#include "shell/ColourManager.h"
#include "support/ShellFixture.h"
#include "support/WithoutPrivileges.h"
#include "wizard/WizardPage.h"
#include "wizard/WizardState.h"

namespace shell_test {
namespace {

using dialogs::DialogDriver;
using platform::Answer;

// Runs the entry against scripted pages and recorded messages, then compares its result with what
// the host's buffers and flag hold. Each test queues its pages with Expect and its answers in
// messages_.answers before Run(), because the pages open and ask inside that call. The fault cases
// spoil the colour folder first and expect 0 with no page opened. The other tests go through the
// welcome page and expect 1, except where an exception leaves a page.
const std::string kUntouched(255, 'x');

enum class Fault { kNoConfiguration, kReadOnlyConfiguration, kNoPreviewReference };

class EntryFaultTest : public ShellTest, public ::testing::WithParamInterface<Fault> {
 protected:
  void Break(Fault fault) {
    const fs::path colour = ColourFolder();
    switch (fault) {
      case Fault::kNoConfiguration:
        fs::remove(colour / "ColorSys.ccs");
        break;
      // The file stays present and readable, so this case is refused only if the entry also
      // insists on being able to write it.
      case Fault::kReadOnlyConfiguration:
        fs::permissions(colour / "ColorSys.ccs",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        break;
      case Fault::kNoPreviewReference:
        fs::remove(colour / "DisPreview.REF");
        break;
    }
  }
};

using test_support::RunWithoutPrivileges;

TEST_P(EntryFaultTest, ShowsNotReadyAndLeavesTheHostAlone) {
  Break(GetParam());
  // The superuser can write a file that has no write bits, so this case needs an unprivileged run.
  // Opening root_ to all users keeps the folder reachable then, and only the file's own bits stand
  // in the way.
  if (GetParam() == Fault::kReadOnlyConfiguration) fs::permissions(root_, fs::perms::all);
  // 0: as expected; otherwise the first thing that differed.
  const int outcome = RunWithoutPrivileges([&] {
    // The number tells which check failed: 1 the result, 2 the message, 3 an opened page, 4 a
    // buffer, 5 the flag.
    if (Run() != 0) return 1;
    // The count is tested first, so messages[0] is not read when no message was shown.
    if (messages_.messages.size() != 1 || messages_.messages[0].id != resources::kNotReadyMessage ||
        messages_.messages[0].text != "Not ready for parameter of Tintara. Exit!" ||
        messages_.messages[0].icon != platform::Icon::kStop ||
        messages_.messages[0].buttons != platform::Buttons::kOk)
      return 2;
    if (!dialogs_.opened.empty()) return 3;
    for (const HostBuffer* buffer : buffers_)
      if (std::string(buffer->data()) != kUntouched) return 4;
    // 77 is neither 0 nor 1, the values a completed run leaves, so writing either would show.
    return changed_ == 77 ? 0 : 5;
  });
  EXPECT_EQ(outcome, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, EntryFaultTest,
                         ::testing::Values(Fault::kNoConfiguration, Fault::kReadOnlyConfiguration,
                                           Fault::kNoPreviewReference));

TEST_F(ShellTest, CancelOnTheWelcomePageLeavesTheDefaultsAndNoChange) {
  // Set to the opposite of what is expected at the end, which proves that the run resets the state
  // left by an earlier one.
  wizard::TheWizardState().useAlternateTablePath = true;
  dialogs_.Expect(resources::kWelcomePage, [&](DialogDriver& page) {
    // The defaults are in the host's buffers as soon as the page is open.
    EXPECT_EQ(std::string(input_.data()), HostPath("HPSJTW.ICM"));
    EXPECT_FALSE(page.Window().Visible(dialogs::kIdHelp));
    // Back does not exist on this page at all, whereas Help exists and is hidden.
    EXPECT_EQ(page.Window().Control(dialogs::kIdBack), nullptr);
    EXPECT_EQ(page.Window().Text(dialogs::kIdNext), "&Begin");
    page.Click(dialogs::kIdCancel);  // No: the page stays
    EXPECT_FALSE(page.Window().Ended());
    page.PressCancel();  // Escape, then Yes
  });
  // Taken in order: No answers the click on Cancel, Yes answers Escape.
  messages_.answers = {Answer::kNo, Answer::kYes};
  EXPECT_EQ(Run(), 1);

  EXPECT_EQ(dialogs_.opened, std::vector<int>{resources::kWelcomePage});
  ASSERT_EQ(messages_.messages.size(), 2u);
  for (const platform::Message& question : messages_.messages) {
    EXPECT_EQ(question.id, resources::kExitQuestion);
    EXPECT_EQ(question.text, "Do you sure to exit Tintara£¿");
    EXPECT_EQ(question.icon, platform::Icon::kExclamation);
    EXPECT_EQ(question.buttons, platform::Buttons::kYesNo);
  }
  EXPECT_EQ(std::string(input_.data()), HostPath("HPSJTW.ICM"));
  EXPECT_EQ(std::string(display_.data()), HostPath("Gendisp7.icm"));
  EXPECT_EQ(std::string(output_.data()), HostPath("Jpnl34m7.icm"));
  // Cancelling still writes the flag, unlike a refused start, which leaves it alone.
  EXPECT_EQ(changed_, 0);
  EXPECT_FALSE(wizard::TheWizardState().useAlternateTablePath);
}

// A later page that changes the system profiles: the host gets the flag when the chain ends.
TEST_F(ShellTest, TheFlagReachesTheHostAfterTheChainUnwinds) {
  // Stands in for the sheet without opening a dialog, so the script has no entry for it. It must
  // stay in scope until Run() returns.
  const dialogs::PageRegistration sheet{resources::kSystemProfileSheet, [] {
                                          wizard::TheWizardState().profilesChanged = 1;
                                          return dialogs::kIdOk;
                                        }};
  dialogs_.Expect(resources::kWelcomePage, [](DialogDriver& page) { page.PressOk(); });
  dialogs_.Expect(resources::kStartPage, [](DialogDriver& page) {
    page.Click(resources::kSelectSystemRadio);
    page.Click(dialogs::kIdNext);
    EXPECT_TRUE(page.Window().Ended());
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(changed_, 1);
  EXPECT_TRUE(messages_.messages.empty());
}

// What the script did not expect reaches the test through the entry, which catches throws.
TEST_F(ShellTest, AnUnexpectedPageIsReportedThroughTheEntry) {
  std::vector<std::string> reported;
  // Collects the report that the hook linked into every test program would turn into a failure.
  const platform::ScopedUnexpectedHook hook(
      [&](const std::string& what) { reported.push_back(what); });
  dialogs_.Expect(resources::kWelcomePage,
                  [](DialogDriver& page) { page.Click(dialogs::kIdNext); });
  // The result is still 1, so only the hook reveals the unscripted start page.
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(reported, (std::vector<std::string>{"unexpected dialog 2117 \"Tintara\""}));
}

// A failure escaping a page is caught by the entry: result 0.
TEST_F(ShellTest, AFailureEscapingThePagesGivesZero) {
  // The return type is spelled out because a lambda that only throws would be deduced as void.
  const dialogs::PageRegistration start{resources::kStartPage,
                                        []() -> int { throw std::runtime_error("page failed"); }};
  dialogs_.Expect(resources::kWelcomePage,
                  [](DialogDriver& page) { page.Click(dialogs::kIdNext); });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace shell_test
