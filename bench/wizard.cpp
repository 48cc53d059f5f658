// Walking the wizard through the desktop front end on Qt's offscreen platform: from the start
// page, Next, Next, Next to the header page and Back, Back, Back to the start page, many rounds
// in one run of VCMSDLL. It reports the time per round, the resident memory before and after,
// the deepest main stack seen while a page handles its button and the windows alive at the end.
// Beside it, the yardstick: four pages of a hand-written Qt dialog on a QStackedWidget, walked
// the same way in the same run.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pravex.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace resources;

constexpr int kBack = 12323;
constexpr int kNext = 12324;
constexpr int kCancel = 2;

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0.0;
}

QApplication& Application() {
  static int argc = 1;
  static char name[] = "bench_wizard";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static QApplication application(argc, argv);
  return application;
}

// The built programs' folder; TINTARA_BENCH_BIN may name another build's, to compare two.
std::string BinFolder() {
  const char* other = std::getenv("TINTARA_BENCH_BIN");
  return other != nullptr ? other : TINTARA_BIN_DIR;
}

decltype(&VCMSDLL) Entry() {
  static void* library =
      ::dlopen((BinFolder() + "/libpravex.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return library != nullptr ? reinterpret_cast<decltype(&VCMSDLL)>(::dlsym(library, "VCMSDLL"))
                            : nullptr;
}

QWidget* ControlOf(QWidget* window, int id) {
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (child->property("tintaraControl").toInt() == id) return child;
  }
  return nullptr;
}

int DialogIdOf(const QWidget* window) {
  return window != nullptr ? window->property("tintaraDialog").toInt() : 0;
}

// One step: the page it waits for and the buttons it clicks there, in order.
struct Step {
  int page;
  std::vector<int> clicks;
};

// Plays the steps `rounds` times from the start page, from a timer that looks at the innermost
// modal window; each click runs from a timer of its own, so that the page's handler (and, when
// pages nest, the next page's event loop) runs below it.
class Walker : public QObject {
 public:
  Walker(int rounds, const char* stackBase) : rounds_(rounds), stackBase_(stackBase) {
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start(0);
  }

  std::int64_t deepestStack = 0;
  double megabytesAtStart = 0.0;
  double megabytesAtEnd = 0.0;
  int windowsAtEnd = 0;
  int roundsDone = 0;
  Clock::time_point started, finished;
  bool failed = false;

 private:
  void Tick() {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) return;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
      if (box->property("tintaraMessage").toInt() != resources::kExitQuestion) failed = true;
      Click(box->button(QMessageBox::Yes));
      return;
    }
    const int page = DialogIdOf(window);
    if (page == kWelcomePage && !begun_) {
      begun_ = true;
      Click(ControlOf(window, kNext));
      return;
    }
    if (page != kSteps[step_].page) return;
    if (step_ == 0) {
      if (roundsDone == 0 && !measuring_) {
        measuring_ = true;
        megabytesAtStart = StatusMegabytes("VmRSS");
        started = Clock::now();
      }
      if (roundsDone == rounds_) {
        finished = Clock::now();
        megabytesAtEnd = StatusMegabytes("VmRSS");
        windowsAtEnd = static_cast<int>(QApplication::topLevelWidgets().size());
        timer_.stop();
        Click(ControlOf(window, kCancel));
        QTimer::singleShot(0, this, [this] { timer_.start(0); });
        roundsDone = rounds_ + 1;
        return;
      }
    }
    if (roundsDone > rounds_) return;
    for (int id : kSteps[step_].clicks) Click(ControlOf(window, id));
    step_ = (step_ + 1) % kSteps.size();
    if (step_ == 0) ++roundsDone;
  }

  void Click(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button == nullptr) {
      failed = true;
      return;
    }
    QTimer::singleShot(0, button, [this, button] {
      const char here = 0;
      deepestStack = std::max<std::int64_t>(deepestStack, stackBase_ - &here);
      button->click();
    });
  }

  const std::vector<Step> kSteps{{kStartPage, {kNext}},
                                 {kManagementPage, {kCreateRadio, kNext}},
                                 {kDevicePage, {kNext}},
                                 {kHeaderInformationPage, {kBack}},
                                 {kDevicePage, {kBack}},
                                 {kManagementPage, {kBack}}};
  int rounds_;
  const char* stackBase_;
  std::size_t step_ = 0;
  bool begun_ = false;
  bool measuring_ = false;
  QTimer timer_;
};

void BM_WizardNextNextNextBackBackBack(benchmark::State& state) {
  Application();
  const auto entry = Entry();
  if (entry == nullptr) return state.SkipWithError("libpravex.so or VCMSDLL not found");
  const int rounds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const char base = 0;
    Walker walker(rounds, &base);
    char input[256], display[256], output[256];
    std::int32_t changed = 0;
    const std::string bin = BinFolder();
    const std::string tables = bin + "/../color";
    const std::int32_t result =
        entry(bin.c_str(), tables.c_str(), input, display, output, &changed);
    if (result != 1 || walker.failed || walker.roundsDone != rounds + 1) {
      state.SkipWithError("the walk did not finish");
      break;
    }
    const double seconds = std::chrono::duration<double>(walker.finished - walker.started).count();
    state.SetIterationTime(seconds);
    state.counters["ms_per_round"] = seconds * 1000.0 / rounds;
    state.counters["rss_start_MB"] = walker.megabytesAtStart;
    state.counters["rss_end_MB"] = walker.megabytesAtEnd;
    state.counters["rss_growth_MB"] = walker.megabytesAtEnd - walker.megabytesAtStart;
    state.counters["peak_MB"] = StatusMegabytes("VmHWM");
    state.counters["stack_kB"] = static_cast<double>(walker.deepestStack) / 1024.0;
    state.counters["windows_at_end"] = walker.windowsAtEnd;
  }
}
BENCHMARK(BM_WizardNextNextNextBackBackBack)
    ->Arg(10)
    ->Arg(60)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The yardstick: one dialog whose four pages (a label and Back/Next each) sit on a stacked
// widget, walked the same six steps a round by clicks from timers.
void BM_StackedWidgetWizard(benchmark::State& state) {
  Application();
  const int rounds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QDialog dialog;
    auto* stack = new QStackedWidget(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(stack);
    std::vector<QPushButton*> next, back;
    for (int i = 0; i < 4; ++i) {
      auto* page = new QWidget;
      auto* layout = new QVBoxLayout(page);
      layout->addWidget(new QLabel(QString("Page %1").arg(i)));
      back.push_back(new QPushButton("< &Back"));
      next.push_back(new QPushButton("&Next >"));
      layout->addWidget(back.back());
      layout->addWidget(next.back());
      QObject::connect(back.back(), &QPushButton::clicked, stack,
                       [stack, i] { stack->setCurrentIndex(i - 1); });
      QObject::connect(next.back(), &QPushButton::clicked, stack,
                       [stack, i] { stack->setCurrentIndex(i + 1); });
      stack->addWidget(page);
    }
    const double startMegabytes = StatusMegabytes("VmRSS");
    int clicks = 0;
    const Clock::time_point start = Clock::now();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
      if (clicks == rounds * 6) return dialog.accept();
      const int page = stack->currentIndex();
      (clicks % 6 < 3 ? next : back)[static_cast<std::size_t>(page)]->click();
      ++clicks;
    });
    timer.start(0);
    dialog.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["ms_per_round"] = seconds * 1000.0 / rounds;
    state.counters["rss_growth_MB"] = StatusMegabytes("VmRSS") - startMegabytes;
  }
}
BENCHMARK(BM_StackedWidgetWizard)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
