#include "desktop/QtDialogFrontEnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLayout>
#include <QWindow>
#include <utility>

#include "desktop/DialogWindows.h"
#include "desktop/HandlerGuard.h"
#include "desktop/QtFrontEnd.h"

namespace desktop {
namespace {

constexpr int kDialogFontPoints = 8;

QFont DialogFont() {
  QFont font("Sans Serif", kDialogFontPoints);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

dialogs::FontMetrics MetricsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return dialogs::FontMetrics{dialogs::AverageCharWidth(metrics.horizontalAdvance(
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                              metrics.height()};
}

// A timer may be stopped from its own timeout, so it is deleted once that has returned.
void Discard(std::unique_ptr<QTimer> timer) {
  timer->stop();
  // The pointer has to let go first, or its destructor would delete the timer at the end of this
  // function as well.
  timer.release()->deleteLater();
}

// Puts a window's client area at `place` on the screen. A window not shown yet has no frame,
// so move() would put the client area where the frame was meant to be; and a dialog that the
// program never placed is centred anew each time it shows.
void PlaceClientArea(QWidget& window, QPoint place) {
  window.setGeometry(QRect(place, window.size()));
}

}  // namespace

// metrics_ is measured from font_, so font_ has to stay declared first in the class: members are
// initialised in declaration order.
QtDialogFrontEnd::QtDialogFrontEnd() : font_(DialogFont()), metrics_(MetricsOf(font_)) {}

// Modeless windows closed since the event loop last ran are deleted now.
QtDialogFrontEnd::~QtDialogFrontEnd() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<DialogWindow> QtDialogFrontEnd::MakeWindow(dialogs::Dialog& dialog) {
  auto window = std::make_unique<DialogWindow>(dialog, font_, metrics_, ParentWindow());
  window->setFont(font_);
  return window;
}

void QtDialogFrontEnd::RunModal(dialogs::Dialog& dialog) {
  const bool wizardPage = NextIsWizardPage();
  if (wizardPage && dialog.Template().IsWizardPage()) return RunWizardPage(dialog);
  const std::unique_ptr<DialogWindow> window = MakeWindow(dialog);
  if (wizardPage) TakeWizardPlace(*window);
  windows_[&dialog] = window.get();
  Opened(dialog, window->Surface());
  if (lookAtNextModal_) {
    QTimer::singleShot(0, window.get(),
                       [&, look = std::exchange(lookAtNextModal_, {})] { look(*window, dialog); });
  }
  if (!dialog.Ended()) window->exec();
  Closed(dialog);
  windows_.erase(&dialog);
  if (wizardPage) wizardPageOpen_ = false;
}

void QtDialogFrontEnd::RunSheet(dialogs::PropertySheet& sheet) {
  const bool wizardPage = NextIsWizardPage();
  SheetWindow window(sheet, font_, metrics_, ParentWindow());
  window.setFont(font_);
  if (wizardPage) TakeWizardPlace(window);
  sheets_[&sheet] = &window;
  for (int i = 0; i < window.SurfaceCount(); ++i) Opened(sheet.Page(i), window.Surface(i));
  if (lookAtNextSheet_) {
    QTimer::singleShot(0, &window,
                       [&, look = std::exchange(lookAtNextSheet_, {})] { look(window, sheet); });
  }
  if (!sheet.Ended()) window.exec();
  for (int i = 0; i < window.SurfaceCount(); ++i) Closed(sheet.Page(i));
  sheets_.erase(&sheet);
  if (wizardPage) wizardPageOpen_ = false;
}

// The window is made for the run's first page at the size of its largest page; a later page
// takes the place of the one before in it. Between pages the window stays up, showing the
// page that closed, cut off from it, until the next one is in.
void QtDialogFrontEnd::RunWizardPage(dialogs::Dialog& dialog) {
  if (wizard_ == nullptr) {
    wizard_ = MakeWindow(dialog);
    wizard_->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    wizard_->setFixedSize(wizardSize_.expandedTo(wizard_->sizeHint()));
    wizard_->setWindowModality(Qt::ApplicationModal);
  } else {
    wizard_->ChangeDialog(dialog);
  }
  DialogWindow& window = *wizard_;
  windows_[&dialog] = &window;
  Opened(dialog, window.Surface());
  wizardPageOpen_ = true;
  if (lookAtNextModal_) {
    QTimer::singleShot(0, &window,
                       [&, look = std::exchange(lookAtNextModal_, {})] { look(window, dialog); });
  }
  if (!dialog.Ended()) {
    // Shown again after a dialog or sheet took its place: where it was, not centred anew.
    if (window.isHidden() && wizardPlace_) PlaceClientArea(window, *wizardPlace_);
    window.show();
    window.raise();
    window.activateWindow();
    QEventLoop loop;
    wizardLoop_ = &loop;
    loop.exec();
    wizardLoop_ = nullptr;
  }
  wizardPageOpen_ = false;
  window.Surface().Detach();
  Closed(dialog);
  windows_.erase(&dialog);
}

// A sheet or dialog that a wizard page leads to opens where the wizard's window is, which
// hides until the next wizard page.
void QtDialogFrontEnd::TakeWizardPlace(QWidget& window) {
  wizardPageOpen_ = true;
  if (wizard_ == nullptr) return;
  window.setParent(wizard_.get(), window.windowFlags());
  wizardPlace_ = wizard_->geometry().topLeft();
  window.adjustSize();  // the size its layout gives it, which placing it keeps
  PlaceClientArea(window, *wizardPlace_);
  wizard_->hide();
  // What opens once the sheet has closed (the question after a viewing run) opens over it.
  SetStandInParent(wizard_.get());
}

void QtDialogFrontEnd::BeginWizard(int largestWidth, int largestHeight) {
  wizardRuns_ = true;
  wizardSize_ = QSize(dialogs::UnitsToPixelsX(largestWidth, metrics_),
                      dialogs::UnitsToPixelsY(largestHeight, metrics_));
}

void QtDialogFrontEnd::EndWizard() {
  wizardRuns_ = false;
  SetStandInParent(nullptr);
  wizard_.reset();
  wizardPlace_.reset();
}

void QtDialogFrontEnd::OpenModeless(dialogs::Dialog& dialog) {
  std::unique_ptr<DialogWindow>& window = modeless_[&dialog];
  window = MakeWindow(dialog);
  window->setModal(false);
  Opened(dialog, window->Surface());
  window->show();
  // The work that opened the window (the busy or progress window) runs next on this thread:
  // wait, for a second at most, until the window system shows the window, and paint it then,
  // so that it never stands there unpainted.
  QElapsedTimer waited;
  waited.start();
  while (window->windowHandle() != nullptr && !window->windowHandle()->isExposed() &&
         waited.elapsed() < 1000) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
  window->repaint();
  ProcessPendingEvents();
}

// The window may be closed from one of its own handlers (a button of it pressed), so Qt
// deletes it once that is over; until then it is hidden and cut off from the dialog.
void QtDialogFrontEnd::CloseModeless(dialogs::Dialog& dialog) {
  Closed(dialog);
  const auto found = modeless_.find(&dialog);
  if (found == modeless_.end()) return;
  found->second->Surface().Detach();
  found->second->hide();
  // Released before the erase, since erasing an entry that still owned the window would delete it
  // on the spot.
  found->second.release()->deleteLater();
  modeless_.erase(found);
}

void QtDialogFrontEnd::ProcessPendingEvents() {
  // Paint and timers only: a click while a computation runs waits until it is over, so that
  // no handler runs in the middle of another.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogFrontEnd::ControlChanged(dialogs::Dialog& dialog, int controlId) {
  if (DialogSurface* surface = SurfaceOf(dialog)) surface->Sync(controlId);
}

void QtDialogFrontEnd::TitleChanged(dialogs::Dialog& dialog) {
  if (const auto found = windows_.find(&dialog); found != windows_.end()) {
    found->second->setWindowTitle(QString::fromStdString(dialog.Title()));
  }
  if (const auto found = modeless_.find(&dialog); found != modeless_.end()) {
    found->second->setWindowTitle(QString::fromStdString(dialog.Title()));
  }
}

void QtDialogFrontEnd::Repaint(dialogs::Dialog& dialog, int controlId) {
  if (DialogSurface* surface = SurfaceOf(dialog)) surface->Repaint(controlId);
}

void QtDialogFrontEnd::DialogEnded(dialogs::Dialog& dialog) {
  const auto found = windows_.find(&dialog);
  if (found == windows_.end()) return;
  if (found->second != wizard_.get()) return found->second->done(dialog.Result());
  // The page is closed: a dialog or sheet its handler runs next takes the window's place,
  // rather than opening over the closed page.
  wizardPageOpen_ = false;
  if (wizardLoop_ != nullptr) wizardLoop_->quit();
}

void QtDialogFrontEnd::SheetEnded(dialogs::PropertySheet& sheet) {
  if (const auto found = sheets_.find(&sheet); found != sheets_.end()) {
    found->second->done(sheet.Result());
  }
}

void QtDialogFrontEnd::PageActivated(dialogs::PropertySheet& sheet) {
  if (const auto found = sheets_.find(&sheet); found != sheets_.end()) {
    found->second->ShowActivePage();
  }
}

void QtDialogFrontEnd::CaptureChanged(dialogs::Dialog& dialog) {
  if (DialogSurface* surface = SurfaceOf(dialog)) surface->UpdateCapture();
}

void QtDialogFrontEnd::FocusChanged(dialogs::Dialog& dialog) {
  if (DialogSurface* surface = SurfaceOf(dialog)) surface->FocusControl(dialog.Focus());
}

void QtDialogFrontEnd::CursorChanged(dialogs::Dialog& dialog) {
  if (DialogSurface* surface = SurfaceOf(dialog)) surface->UpdateCursor();
}

void QtDialogFrontEnd::StartTimer(dialogs::Dialog& dialog, int timerId, int milliseconds) {
  std::unique_ptr<QTimer>& timer = timers_[{&dialog, timerId}];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [this, &dialog, timerId] {
      if (SurfaceOf(dialog) != nullptr) RunHandler([&] { dialog.FireTimer(timerId); });
    });
  }
  timer->start(std::max(0, milliseconds));
}

void QtDialogFrontEnd::StopTimer(dialogs::Dialog& dialog, int timerId) {
  if (const auto found = timers_.find({&dialog, timerId}); found != timers_.end()) {
    Discard(std::move(found->second));
    timers_.erase(found);
  }
}

void QtDialogFrontEnd::Opened(dialogs::Dialog& dialog, DialogSurface& surface) {
  surfaces_[&dialog] = &surface;
}

void QtDialogFrontEnd::Closed(const dialogs::Dialog& dialog) {
  surfaces_.erase(&dialog);
  for (auto entry = timers_.begin(); entry != timers_.end();) {
    if (entry->first.first == &dialog) {
      Discard(std::move(entry->second));
      // erase() returns the following entry; the erased iterator itself can no longer be advanced.
      entry = timers_.erase(entry);
    } else {
      ++entry;
    }
  }
}

DialogSurface* QtDialogFrontEnd::SurfaceOf(const dialogs::Dialog& dialog) const {
  const auto found = surfaces_.find(&dialog);
  return found != surfaces_.end() ? found->second : nullptr;
}

}  // namespace desktop
