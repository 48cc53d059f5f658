// The progress window as Qt shows it: the bar's range and value and the label's text, for
// positions outside the range, a range change and a text too long for the window.

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "DesktopSession.h"
#include "platform/BusyWindow.h"
#include "platform/ProgressWindow.h"

namespace {

using test_support::DesktopTest;

// Checks the progress and busy windows through the Qt widgets they put on the screen. A test
// creates a platform window, finds the shown dialog by its number and reads the bar and label back
// into a Shown, or grabs pixels for the animation. Nothing modal runs here, so the test itself
// lets the front end process events when a timer has to fire.
struct Shown {
  int minimum = -1, maximum = -1, value = -1;
  std::string text;
};

class ProgressWindowTest : public DesktopTest {
 protected:
  // Records a failure and returns the defaults when the window or a control is absent. The -1
  // fields then fail the caller's comparisons instead of a null pointer being read.
  static Shown Bar() {
    QWidget* window = ShownDialog(2142);
    EXPECT_NE(window, nullptr) << "no progress window shows";
    if (window == nullptr) return {};
    auto* bar = qobject_cast<QProgressBar*>(Control(window, 2502));
    auto* label = qobject_cast<QLabel*>(Control(window, 2500));
    EXPECT_TRUE(bar != nullptr && label != nullptr);
    if (bar == nullptr || label == nullptr) return {};
    return Shown{bar->minimum(), bar->maximum(), bar->value(), label->text().toStdString()};
  }
};

std::string Digits(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

TEST_F(ProgressWindowTest, ShowsTheLimitedPositionAndTheCutText) {
  // Position 50 in the range 100 to 200 shows as 100, and 300 in 0 to 287 as 287. A text of 300
  // characters is cut to its first 254, while one of exactly 255 is shown whole.
  struct Case {
    std::uint16_t minimum, maximum, position;
    std::string text;
    int value;
    std::string shown;
  } cases[] = {
      {100, 200, 50, "below", 100, "below"},
      {0, 287, 300, "above", 287, "above"},
      {0, 4225, 2000, "Creating ICC Profile. Please waiting...", 2000,
       "Creating ICC Profile. Please waiting..."},
      {0, 10, 5, Digits(300), 5, Digits(254)},
      {0, 10, 5, Digits(255), 5, Digits(255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    platform::ProgressWindow window(c.text, c.minimum, c.maximum, c.position, 10);
    window.Create();
    const Shown shown = Bar();
    EXPECT_EQ(shown.minimum, c.minimum);
    EXPECT_EQ(shown.maximum, c.maximum);
    EXPECT_EQ(shown.value, c.value);
    EXPECT_EQ(shown.text, c.shown);
    window.Destroy();
    EXPECT_EQ(ShownDialog(2142), nullptr) << "the window stays after Destroy";
  }
}

TEST_F(ProgressWindowTest, RangeChangeFillsTheBar) {
  platform::ProgressWindow window("Computing the gamut", 0, 36360, 0, 100);
  window.Create();
  window.SetPosition(18180);
  EXPECT_EQ(Bar().value, 18180);
  window.Change("Output table", 0, 1089, 1089, 20);
  Shown shown = Bar();
  EXPECT_EQ(shown.maximum, 1089);
  EXPECT_EQ(shown.value, 1089);
  EXPECT_EQ(shown.text, "Output table");
  // 4000 would have fitted the first range of 36360; it is limited to 1089 because the limits now
  // in force are those given to Change.
  window.SetPosition(4000);
  EXPECT_EQ(Bar().value, 1089);
}

// Both windows are shown as they open, without a maximise or minimise box and at the one size
// their templates give, so that a window manager that honours the hints offers no maximise.
TEST_F(ProgressWindowTest, BusyAndProgressWindowsHaveAFixedSizeAndNoMaximiseBox) {
  platform::BusyWindow busy;
  busy.Create();
  platform::ProgressWindow progress("Loading Reference Data...", 0, 287, 0, 10);
  progress.Create();
  for (const int id : {2138, 2142}) {
    SCOPED_TRACE(id);
    QWidget* window = ShownDialog(id);
    ASSERT_NE(window, nullptr);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "without it the platform adds its boxes";
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->size(), window->minimumSize());
  }
  progress.Destroy();
  busy.Destroy();
}

// The busy window animates while the computation that opened it goes on and lets the front end
// process its events: its corner shows the three icons in turn.
TEST_F(ProgressWindowTest, BusyWindowAnimatesWhileEventsAreProcessed) {
  platform::BusyWindow busy;
  busy.Create();
  busy.SetText("Creating color sample data file...");
  QWidget* window = ShownDialog(2138);
  ASSERT_NE(window, nullptr);
  auto* label = qobject_cast<QLabel*>(Control(window, 2229));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Creating color sample data file...");
  std::set<QByteArray> corners;
  // Ends as soon as three different pictures were seen and gives up after 50 rounds, so a slow
  // machine gets more time without a fixed long wait.
  for (int i = 0; i < 50 && corners.size() < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    session_->Dialogs().ProcessPendingEvents();
    const QImage corner = window->grab(QRect(0, 0, 32, 32)).toImage();
    // This QByteArray constructor copies the pixels, which is needed because the image is gone at
    // the end of the round. Equal pictures fall together in the set.
    corners.insert(QByteArray(reinterpret_cast<const char*>(corner.constBits()),
                              corner.sizeInBytes()));
  }
  EXPECT_EQ(corners.size(), 3u) << "the corner does not cycle through the three icons";
  busy.Destroy();
  EXPECT_EQ(ShownDialog(2138), nullptr);
}

// Work that reports its steps and processes no events itself still sees the busy window
// animate: the steps let it repaint, however often they come.
TEST_F(ProgressWindowTest, BusyWindowAnimatesAtTheStepsOfTheWork) {
  platform::BusyWindow busy;
  busy.Create();
  QWidget* window = ShownDialog(2138);
  ASSERT_NE(window, nullptr);
  std::set<QByteArray> corners;
  for (int i = 0; i < 2000 && corners.size() < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    platform::ReportBusyStep();
    const QImage corner = window->grab(QRect(0, 0, 32, 32)).toImage();
    corners.insert(QByteArray(reinterpret_cast<const char*>(corner.constBits()),
                              corner.sizeInBytes()));
  }
  EXPECT_EQ(corners.size(), 3u) << "the steps do not let the corner cycle through the icons";
  busy.Destroy();
}

}  // namespace
