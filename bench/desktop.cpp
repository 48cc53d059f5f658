// Time from VCMSDLL to the welcome page painted, on Qt's offscreen platform: the entry's checks
// of the colour folder, the desktop front end opened for the run, the page built from its
// template and shown. Beside it, the yardstick: the same page written by hand as a Qt dialog
// (the same picture, texts and buttons at the same places), from construction to first paint.
// The bench watches the windows from inside the process and leaves each page with Cancel and
// Yes, as a user would.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/FrontEnd.h"
#include "platform/ProgressWindow.h"
#include "platform/dialogs/DesktopSession.h"
#include "platform/dialogs/DialogFrontEnd.h"
#include "pravex.h"
#include "resources/StringTable.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWelcomePage = 2115;

bool IsWelcomePage(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  return widget != nullptr && widget->window()->property("tintaraDialog").toInt() == kWelcomePage;
}

// Notes the first paint of the welcome page, then cancels it and answers the question Yes.
class WelcomeWatcher : public QObject {
 public:
  Clock::time_point painted;
  bool seen = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen && IsWelcomePage(object)) {
      painted = Clock::now();
      seen = true;
      QWidget* window = static_cast<QWidget*>(object)->window();
      QTimer::singleShot(0, window, [window] { static_cast<QDialog*>(window)->reject(); });
    }
    if (event->type() == QEvent::Show &&
        object->property("tintaraMessage").toInt() == resources::kExitQuestion) {
      auto* box = static_cast<QMessageBox*>(object);
      QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
    }
    return false;
  }
};

QApplication& Application() {
  static int argc = 1;
  static char name[] = "bench_desktop";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static QApplication application(argc, argv);
  return application;
}

decltype(&VCMSDLL) Entry() {
  static void* library = ::dlopen(TINTARA_BIN_DIR "/libpravex.so", RTLD_NOW | RTLD_LOCAL);
  return library != nullptr ? reinterpret_cast<decltype(&VCMSDLL)>(::dlsym(library, "VCMSDLL"))
                            : nullptr;
}

void RunToWelcome(benchmark::State& state) {
  Application();
  const auto entry = Entry();
  if (entry == nullptr) return state.SkipWithError("libpravex.so or VCMSDLL not found");
  WelcomeWatcher watcher;
  qApp->installEventFilter(&watcher);
  for (auto _ : state) {
    char input[256], display[256], output[256];
    int32_t changed = 0;
    watcher.seen = false;
    const Clock::time_point start = Clock::now();
    if (entry(TINTARA_BIN_DIR, TINTARA_BIN_DIR "/../color", input, display, output, &changed) !=
            1 ||
        !watcher.seen) {
      state.SkipWithError("the welcome page did not show");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(watcher.painted - start).count());
  }
  qApp->removeEventFilter(&watcher);
}

// The first run also loads the desktop front end and Qt's fonts.
void BM_VcmsdllToWelcomeFirstRun(benchmark::State& state) { RunToWelcome(state); }
BENCHMARK(BM_VcmsdllToWelcomeFirstRun)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_VcmsdllToWelcome(benchmark::State& state) { RunToWelcome(state); }
BENCHMARK(BM_VcmsdllToWelcome)->UseManualTime()->Unit(benchmark::kMillisecond);

// The welcome page by hand: a picture, two texts, Begin and Cancel, at the pixel places the
// front end computes for the template with an 8-point sans font.
class HandWrittenWelcome : public QDialog {
 public:
  bool painted = false;

  HandWrittenWelcome() {
    setWindowTitle("Welcom to the Tintara");
    setFixedSize(525, 280);
    QImage picture(150, 237, QImage::Format_ARGB32);
    picture.fill(QColor(60, 40, 120));
    auto* image = new QLabel(this);
    image->setPixmap(QPixmap::fromImage(picture));
    image->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    image->setGeometry(12, 11, 152, 238);
    auto* heading = new QLabel("Welcom to the Tintara !", this);
    heading->setGeometry(175, 23, 338, 33);
    auto* text = new QLabel(
        "We will help you set up a system profile for Color Management. It guides you through "
        "the process of selecting or creating profiles for your scanner, monitor and printer. "
        "Also, you can check your profiles.",
        this);
    text->setWordWrap(true);
    text->setGeometry(175, 70, 338, 80);
    auto* begin = new QPushButton("&Begin", this);
    begin->setDefault(true);
    begin->setGeometry(226, 245, 87, 23);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(325, 245, 87, 23);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    painted = true;
  }
};

void BM_HandWrittenWelcome(benchmark::State& state) {
  Application();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    HandWrittenWelcome page;
    page.show();
    while (!page.painted) QApplication::processEvents();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    page.hide();
  }
}
BENCHMARK(BM_HandWrittenWelcome)->UseManualTime()->Unit(benchmark::kMillisecond);

// A long computation's progress window: the output profile's 36360 steps, each a SetPosition
// that the desktop front end shows (and processes events for), beside a bare QProgressBar set
// to each value with the events processed likewise.
constexpr int kProgressSteps = 36360;

void BM_ProgressWindowSteps(benchmark::State& state) {
  Application();
  static void* library = ::dlopen(TINTARA_BIN_DIR "/libpravex-qt.so", RTLD_NOW | RTLD_LOCAL);
  const auto open = library != nullptr ? reinterpret_cast<dialogs::OpenDesktopFunction>(
                                             ::dlsym(library, dialogs::kOpenDesktopSymbol))
                                       : nullptr;
  char reason[256] = "";
  std::unique_ptr<dialogs::DesktopSession> session(
      open != nullptr ? static_cast<dialogs::DesktopSession*>(open(reason, sizeof reason))
                      : nullptr);
  if (session == nullptr) return state.SkipWithError("no desktop session");
  platform::ScopedFrontEnd messages(session->Messages());
  dialogs::ScopedDialogFrontEnd dialogs(&session->Dialogs());
  for (auto _ : state) {
    platform::ProgressWindow window("Creating ICC Profile. Please waiting...", 0, kProgressSteps,
                                    0, 100);
    window.Create();
    for (int i = 0; i <= kProgressSteps; ++i) window.SetPosition(static_cast<std::uint16_t>(i));
    window.Destroy();
  }
  state.SetItemsProcessed(state.iterations() * kProgressSteps);
}
BENCHMARK(BM_ProgressWindowSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareProgressBarSteps(benchmark::State& state) {
  Application();
  for (auto _ : state) {
    QProgressBar bar;
    bar.setRange(0, kProgressSteps);
    bar.resize(380, 20);
    bar.show();
    for (int i = 0; i <= kProgressSteps; ++i) {
      bar.setValue(i);
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }
  state.SetItemsProcessed(state.iterations() * kProgressSteps);
}
BENCHMARK(BM_BareProgressBarSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
