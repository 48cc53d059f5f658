// The progress and busy windows as dialogs: the platform's progress state (its limits and its
// 254-character cut) shown by the bar and the label, and the busy window's three frames.

#include "platform/dialogs/ProgressDialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/BusyWindow.h"
#include "platform/ProgressWindow.h"
#include "platform/RecordingFrontEnd.h"
#include "platform/dialogs/RecordingDialogFrontEnd.h"

namespace dialogs {
namespace {

// A front end whose progress and busy windows are the dialogs, as a desktop front end's are.
class DialogWindows : public platform::RecordingFrontEnd {
 public:
  void ShowProgress(const platform::ProgressState& state) override { presenter.Show(state); }
  void CloseProgress() override { presenter.Close(); }
  void ShowBusy(const std::string& text) override { presenter.ShowBusy(text); }
  void CloseBusy() override { presenter.CloseBusy(); }
  ProgressPresenter presenter;
};

class ProgressDialogsTest : public ::testing::Test {
 protected:
  int Bar() const { return presenter().Window()->Position(kProgressBar); }
  const ProgressPresenter& presenter() const { return windows_.presenter; }

  RecordingDialogFrontEnd dialogs_;
  ScopedDialogFrontEnd scopedDialogs_{&dialogs_};
  DialogWindows windows_;
  platform::ScopedFrontEnd scopedWindows_{windows_};
};

TEST_F(ProgressDialogsTest, TheBarAndLabelShowTheLimitedState) {
  platform::ProgressWindow progress("Loading Reference Data...", 100, 300, 20, 10);
  progress.Create();
  ASSERT_NE(presenter().Window(), nullptr);
  const Dialog& window = *presenter().Window();
  EXPECT_EQ(window.Title(), "Progress...");
  EXPECT_EQ(window.Text(kProgressText), "Loading Reference Data...");
  EXPECT_EQ(window.Control(kProgressBar)->minimum, 100);
  EXPECT_EQ(window.Control(kProgressBar)->maximum, 300);
  EXPECT_EQ(window.Control(kProgressBar)->step, 10);
  EXPECT_EQ(Bar(), 100);  // below the minimum
  progress.SetPosition(301);
  EXPECT_EQ(Bar(), 300);  // above the maximum

  progress.Change("Creating ICC Profile. Please waiting...", 0, 36360, 0, 100);
  progress.Change(std::string(300, 'p'), 0, 1089, 0, 20);
  progress.SetPosition(1089);
  EXPECT_EQ(Bar(), 1089);
  EXPECT_EQ(window.Control(kProgressBar)->maximum, 1089);  // full
  EXPECT_EQ(window.Text(kProgressText), std::string(254, 'p'));
  // One window for the whole run, given the chance to repaint on every update.
  EXPECT_EQ(dialogs_.modelessOpened, std::vector<int>{kProgressDialog});
  EXPECT_EQ(dialogs_.pendingEventCalls, 5);
  progress.Destroy();
  EXPECT_EQ(presenter().Window(), nullptr);
  EXPECT_EQ(dialogs_.modelessClosed, std::vector<int>{kProgressDialog});
}

TEST_F(ProgressDialogsTest, TheBusyWindowTurnsThroughItsThreeIcons) {
  platform::BusyWindow busy;
  busy.Create();
  ASSERT_NE(presenter().BusyWindow(), nullptr);
  const BusyDialog& window = *presenter().BusyWindow();
  EXPECT_EQ(window.Text(kBusyText), "Generating system files, please wait...");
  EXPECT_TRUE(dialogs_.TimerRunning(window, kBusyTimer));
  // Opening starts at frame 1 and pumped the events once: frame 1 drew 2139. Each further
  // update draws the next.
  EXPECT_EQ(window.Frame(), 2);
  std::vector<int> drawn;
  for (int update = 0; update < 4; ++update) {
    RecordingCanvas canvas;
    const_cast<BusyDialog&>(window).Paint(0, canvas);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].points, (std::vector<Point>{Point{0, 0}}));
    drawn.push_back(canvas.calls[0].image);
    busy.SetText("Creating color sample data file...");
  }
  EXPECT_EQ(drawn, (std::vector<int>{2139, 2140, 2141, 2139}));
  EXPECT_EQ(window.Text(kBusyText), "Creating color sample data file...");
  busy.Destroy();
  EXPECT_EQ(dialogs_.modelessClosed, std::vector<int>{kBusyDialog});
}

// The timers stopped and the windows closed, in order.
class ClosingWatch : public RecordingDialogFrontEnd {
 public:
  void StopTimer(Dialog& dialog, int timerId) override {
    events.push_back("stop " + std::to_string(timerId));
    RecordingDialogFrontEnd::StopTimer(dialog, timerId);
  }
  void CloseModeless(Dialog& dialog) override {
    events.push_back("close " + std::to_string(dialog.Id()));
    RecordingDialogFrontEnd::CloseModeless(dialog);
  }
  std::vector<std::string> events;
};

// A busy window that goes while open (its owner unwinding) still stops its timer first.
TEST(BusyDialogTest, GoingWhileOpenStopsItsTimerBeforeItsWindowCloses) {
  ClosingWatch frontEnd;
  const ScopedDialogFrontEnd scoped(&frontEnd);
  {
    BusyDialog busy;
    ASSERT_TRUE(busy.Create());
  }
  EXPECT_EQ(frontEnd.events, (std::vector<std::string>{"stop 15", "close 2138"}));
}

// Without a dialog front end (the command line) the windows stay the console's business.
TEST(ProgressPresenterTest, WithoutDialogFrontEndNoWindowOpens) {
  ProgressPresenter presenter;
  presenter.Show(platform::ProgressState{"text", 0, 10, 5, 1});
  EXPECT_EQ(presenter.Window(), nullptr);
  presenter.ShowBusy("busy");
  EXPECT_EQ(presenter.BusyWindow(), nullptr);
}

}  // namespace
}  // namespace dialogs
