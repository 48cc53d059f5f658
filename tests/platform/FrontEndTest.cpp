/*
 * Checks that messages and file choices made through the free functions reach the current front
 * end, and how the recording and console front ends answer them. The first tests install a
 * RecordingFrontEnd through ScopedFrontEnd, load its queues with answers, call ShowMessage or
 * ChooseFile and then read back what it recorded. The ConsoleTest cases call a ConsoleFrontEnd
 * directly, with temporary files in place of a terminal, and compare the text it wrote. Questions
 * with no answer at hand differ: the recorder counts and reports them, the console throws.
 */
#include "platform/FrontEnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/ConsoleFrontEnd.h"
#include "platform/RecordingFrontEnd.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::ConsoleFrontEnd;
using platform::FileChoice;
using platform::Icon;
using platform::Message;
using platform::ProgressState;
using platform::RecordingFrontEnd;
using platform::ScopedFrontEnd;
using platform::ShowMessage;
using Policy = platform::ConsoleFrontEnd::Policy;

// Uses EXPECT and not ASSERT, so one call reports every field that differs. A message shown by
// text alone is expected with id 0.
void ExpectMessage(const Message& m, int id, const std::string& text, Icon icon, Buttons buttons) {
  EXPECT_EQ(m.id, id);
  EXPECT_EQ(m.text, text);
  EXPECT_EQ(m.icon, icon);
  EXPECT_EQ(m.buttons, buttons);
}

TEST(FrontEndTest, ShowMessageByIdUsesTheStringTable) {
  RecordingFrontEnd recording;
  ScopedFrontEnd scope(recording);
  // With only an id, the icon and buttons fall back to kExclamation and kOk, as the first recorded
  // message shows below.
  EXPECT_EQ(ShowMessage(2214), Answer::kOk);
  EXPECT_EQ(ShowMessage(135, Icon::kStop, Buttons::kOk), Answer::kOk);
  // The caller's longer text replaces the one from the table, but the message keeps its id.
  ShowMessage(2214, platform::LoadText(2214) + "/opt/color/ColorSys.ccs", Icon::kExclamation,
              Buttons::kOk);
  ShowMessage("a text of its own", Icon::kInformation, Buttons::kOk);
  // Stops the test here if the count is wrong, since the lines below index into the vector.
  ASSERT_EQ(recording.messages.size(), 4u);
  ExpectMessage(recording.messages[0], 2214, "Open file error - ", Icon::kExclamation,
                Buttons::kOk);
  ExpectMessage(recording.messages[1], 135, "Not enough memory!", Icon::kStop, Buttons::kOk);
  ExpectMessage(recording.messages[2], 2214, "Open file error - /opt/color/ColorSys.ccs",
                Icon::kExclamation, Buttons::kOk);
  ExpectMessage(recording.messages[3], 0, "a text of its own", Icon::kInformation, Buttons::kOk);
  EXPECT_EQ(recording.unexpected, 0);
  // An id without an entry in the table gives an empty text, not an error.
  EXPECT_EQ(platform::LoadText(136), "");
}

TEST(FrontEndTest, ScopedFrontEndRestoresThePreviousOne) {
  // Kept by address, so the test does not depend on which front end was in place before it.
  platform::FrontEnd* before = &platform::CurrentFrontEnd();
  RecordingFrontEnd outer;
  RecordingFrontEnd inner;
  {
    ScopedFrontEnd outerScope(outer);
    EXPECT_EQ(&platform::CurrentFrontEnd(), &outer);
    {
      ScopedFrontEnd innerScope(inner);
      ShowMessage(135);
    }
    EXPECT_EQ(&platform::CurrentFrontEnd(), &outer);
    ShowMessage(2214);
  }
  EXPECT_EQ(&platform::CurrentFrontEnd(), before);
  ASSERT_EQ(inner.messages.size(), 1u);
  // Each recorder holds exactly the one message shown while it was current; nothing is passed on
  // from inner to outer.
  EXPECT_EQ(inner.messages[0].id, 135);
  ASSERT_EQ(outer.messages.size(), 1u);
  EXPECT_EQ(outer.messages[0].id, 2214);

  platform::SetFrontEnd(&outer);
  EXPECT_EQ(&platform::CurrentFrontEnd(), &outer);
  // Null puts a ConsoleFrontEnd in place. It also drops the pointer to outer, a local that is
  // about to be destroyed.
  platform::SetFrontEnd(nullptr);
  EXPECT_NE(dynamic_cast<ConsoleFrontEnd*>(&platform::CurrentFrontEnd()), nullptr);
}

TEST(FrontEndTest, RecordingAnswersFromItsQueueAndReportsTheUnexpected) {
  // Declared before the hook, whose lambda refers to it, so that it outlives the hook.
  std::vector<std::string> reported;
  platform::ScopedUnexpectedHook hook([&](const std::string& what) { reported.push_back(what); });
  RecordingFrontEnd recording;
  ScopedFrontEnd scope(recording);
  // Taken from the front: "first" gets kYes, "second" kNo and "third" kCancel, with the note
  // between them using up none.
  recording.answers = {Answer::kYes, Answer::kNo, Answer::kCancel};
  EXPECT_EQ(ShowMessage("first", Icon::kQuestion, Buttons::kYesNo), Answer::kYes);
  // An Ok box asks nothing and takes no answer from the queue.
  EXPECT_EQ(ShowMessage("note", Icon::kInformation, Buttons::kOk), Answer::kOk);
  EXPECT_EQ(ShowMessage("second", Icon::kQuestion, Buttons::kYesNoCancel), Answer::kNo);
  EXPECT_EQ(ShowMessage("third", Icon::kExclamation, Buttons::kOkCancel), Answer::kCancel);
  EXPECT_EQ(recording.unexpected, 0);
  // The queue is empty from here on. The recorder then gives the declining answer the buttons
  // offer, kNo here and kCancel for kOkCancel, and raises its count.
  EXPECT_EQ(ShowMessage("fourth", Icon::kQuestion, Buttons::kYesNo), Answer::kNo);
  EXPECT_EQ(recording.unexpected, 1);
  EXPECT_EQ(ShowMessage("fifth", Icon::kQuestion, Buttons::kOkCancel), Answer::kCancel);
  EXPECT_EQ(recording.unexpected, 2);

  // Six and not four, because the two unexpected questions are recorded as well; "fourth" is at
  // index 4.
  ASSERT_EQ(recording.messages.size(), 6u);
  ExpectMessage(recording.messages[0], 0, "first", Icon::kQuestion, Buttons::kYesNo);
  ExpectMessage(recording.messages[1], 0, "note", Icon::kInformation, Buttons::kOk);
  ExpectMessage(recording.messages[2], 0, "second", Icon::kQuestion, Buttons::kYesNoCancel);
  ExpectMessage(recording.messages[3], 0, "third", Icon::kExclamation, Buttons::kOkCancel);
  ExpectMessage(recording.messages[5], 0, "fifth", Icon::kQuestion, Buttons::kOkCancel);
  EXPECT_EQ(reported, (std::vector<std::string>{"an unexpected question: \"fourth\"",
                                                "an unexpected question: \"fifth\""}));
}

TEST(FrontEndTest, RecordingFileChooserQueue) {
  std::vector<std::string> reported;
  platform::ScopedUnexpectedHook hook([&](const std::string& what) { reported.push_back(what); });
  RecordingFrontEnd recording;
  ScopedFrontEnd scope(recording);
  // An empty optional in the queue is a scripted cancel, so taking it does not count as
  // unexpected.
  recording.chosenFiles = {std::string("/data/target.tif"), std::nullopt};
  const FileChoice choice{true, "Open target", "TIFF (*.tif)|*.tif||", "tif", "target.tif"};
  EXPECT_EQ(platform::ChooseFile(choice), std::optional<std::string>("/data/target.tif"));
  EXPECT_EQ(platform::ChooseFile(choice), std::nullopt);  // the user cancelled
  EXPECT_EQ(recording.unexpected, 0);
  // With the queue empty the result is also nullopt, so only the count and the hook tell this call
  // from a cancel.
  EXPECT_EQ(platform::ChooseFile(FileChoice{false, "Save", "", "", ""}), std::nullopt);
  EXPECT_EQ(recording.unexpected, 1);
  EXPECT_EQ(reported, std::vector<std::string>{"an unexpected file chooser: \"Save\""});
  ASSERT_EQ(recording.fileChoices.size(), 3u);
  EXPECT_TRUE(recording.fileChoices[0].open);
  EXPECT_EQ(recording.fileChoices[0].title, "Open target");
  EXPECT_EQ(recording.fileChoices[0].filter, "TIFF (*.tif)|*.tif||");
  EXPECT_EQ(recording.fileChoices[0].defaultExtension, "tif");
  EXPECT_EQ(recording.fileChoices[0].initialName, "target.tif");
  // Index 2 is the call that found no queued answer; it is recorded like the others.
  EXPECT_FALSE(recording.fileChoices[2].open);
}

// A console front end writing to a temporary file and reading from one (neither a terminal).
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // tmpfile removes its file when it is closed, so TearDown has nothing to delete.
    output_ = std::tmpfile();
    input_ = std::tmpfile();
    ASSERT_NE(output_, nullptr);
    ASSERT_NE(input_, nullptr);
    // An answer waiting on the input, which a front end without a terminal must not take.
    std::fputs("y\n", input_);
    // Moves back to the start, so that the waiting answer would really be there for a front end
    // that reads.
    std::rewind(input_);
  }
  void TearDown() override {
    // SetUp can stop with one file open and the other null, and TearDown still runs then.
    if (output_ != nullptr) std::fclose(output_);
    if (input_ != nullptr) std::fclose(input_);
  }
  // Flushes, then reads the file from its start, so the result covers everything written in the
  // test so far.
  std::string Output() {
    std::fflush(output_);
    std::rewind(output_);
    std::string text;
    // c is an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(output_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
};

TEST_F(ConsoleTest, MessageIsWrittenWithTheProgramName) {
  ConsoleFrontEnd console(Policy::kAsk, output_, input_);
  EXPECT_EQ(
      console.Show(Message{2214, "Open file error - /x/a.cvt", Icon::kExclamation, Buttons::kOk}),
      Answer::kOk);
  EXPECT_EQ(Output(), "tintara: Open file error - /x/a.cvt\n");
}

TEST_F(ConsoleTest, WarningsGoToTheConsoleOnly) {
  ConsoleFrontEnd console(Policy::kAsk, output_, input_);
  console.Warn("otd.cvt holds 10 of its 250580 bytes");
  EXPECT_EQ(Output(), "tintara: warning: otd.cvt holds 10 of its 250580 bytes\n");
}

struct PolicyCase {
  Policy policy;
  Buttons buttons;
  Answer answer;
};

// Two preset policies against the four button sets. Under kNo a kYesNoCancel box gives kNo and not
// kCancel, and a lone Ok button gives kOk under either policy. kAsk has a test of its own below.
constexpr PolicyCase kPolicyCases[] = {
    {Policy::kYes, Buttons::kYesNo, Answer::kYes},
    {Policy::kYes, Buttons::kYesNoCancel, Answer::kYes},
    {Policy::kYes, Buttons::kOkCancel, Answer::kOk},
    {Policy::kYes, Buttons::kOk, Answer::kOk},
    {Policy::kNo, Buttons::kYesNo, Answer::kNo},
    {Policy::kNo, Buttons::kYesNoCancel, Answer::kNo},
    {Policy::kNo, Buttons::kOkCancel, Answer::kCancel},
    {Policy::kNo, Buttons::kOk, Answer::kOk},
};

TEST_F(ConsoleTest, PresetAnswers) {
  std::string expected;
  for (const PolicyCase& c : kPolicyCases) {
    ConsoleFrontEnd console(c.policy, output_, input_);
    EXPECT_EQ(console.Show(Message{0, "Overwrite?", Icon::kQuestion, c.buttons}), c.answer)
        << static_cast<int>(c.policy) << " " << static_cast<int>(c.buttons);
    // The eight consoles share one output file, so their lines add up and are compared once at the
    // end.
    expected += "tintara: Overwrite?\n";
  }
  EXPECT_EQ(Output(), expected);
}

TEST_F(ConsoleTest, AQuestionWithoutTerminalOrPresetFails) {
  ConsoleFrontEnd console(Policy::kAsk, output_, input_);
  for (Buttons buttons : {Buttons::kYesNo, Buttons::kYesNoCancel, Buttons::kOkCancel}) {
    // An Ok box has one possible answer and returns it; these three sets offer a choice, so the
    // console throws instead of picking one.
    EXPECT_THROW(console.Show(Message{0, "Overwrite?", Icon::kQuestion, buttons}),
                 platform::UnansweredQuestion)
        << static_cast<int>(buttons);
  }
  EXPECT_EQ(console.Show(Message{0, "Done.", Icon::kInformation, Buttons::kOk}), Answer::kOk);
}

TEST_F(ConsoleTest, ChooseFileReturnsTheQueuedPaths) {
  ConsoleFrontEnd console(Policy::kYes, output_, input_);
  console.QueueFile("/data/a.tif");
  console.QueueFile("/data/b.ref");
  const FileChoice choice{true, "Open", "", "", ""};
  EXPECT_EQ(console.ChooseFile(choice), std::optional<std::string>("/data/a.tif"));
  EXPECT_EQ(console.ChooseFile(choice), std::optional<std::string>("/data/b.ref"));
  // Paths come out in the order queued. Even kYes cannot make one up, so the third call throws.
  EXPECT_THROW(console.ChooseFile(choice), platform::UnansweredQuestion);
}

TEST_F(ConsoleTest, ProgressIsDrawnWithTextAndPercentage) {
  ConsoleFrontEnd console(Policy::kAsk, output_, input_);
  console.ShowProgress(ProgressState{"Loading Reference Data...", 100, 300, 100, 10});
  // Only the third number changes over the three calls, from 100 to 150 to 300; this middle update
  // leaves no trace in the output.
  console.ShowProgress(ProgressState{"Loading Reference Data...", 100, 300, 150, 10});
  console.ShowProgress(ProgressState{"Loading Reference Data...", 100, 300, 300, 10});
  console.CloseProgress();
  // Not a terminal: a line as the step starts and one as it ends, however many updates.
  EXPECT_EQ(Output(), "Loading Reference Data...\nLoading Reference Data... done\n");
}

TEST_F(ConsoleTest, QuietShowsNoProgressButTheMessages) {
  // The last argument turns on quiet: progress and busy texts are dropped while warnings still
  // come through.
  ConsoleFrontEnd console(Policy::kAsk, output_, input_, true);
  console.ShowProgress(ProgressState{"Loading Reference Data...", 100, 300, 300, 10});
  console.ShowBusy("Busy");
  console.Warn("short");
  EXPECT_EQ(Output(), "tintara: warning: short\n");
}

}  // namespace
