#pragma once
// The dialog front end on Qt Widgets: every dialog and sheet drawn from its template, modal
// ones run in their own event loop, modeless ones shown and left to the caller, and events
// processed whenever a computation reports progress. While a wizard runs, its pages are shown
// one after the other in one window that keeps its place and size; the dialogs and messages
// they open are dialogs of that window.

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/dialogs/DialogFrontEnd.h"
#include "platform/dialogs/PropertySheet.h"

class QEventLoop;

namespace desktop {

class DialogSurface;
class DialogWindow;
class SheetWindow;

class QtDialogFrontEnd : public dialogs::DialogFrontEnd {
 public:
  QtDialogFrontEnd();
  ~QtDialogFrontEnd() override;

  // The dialog font: the desktop's sans font at the templates' 8 points.
  const QFont& Font() const { return font_; }
  dialogs::FontMetrics Metrics() const override { return metrics_; }

  void RunModal(dialogs::Dialog& dialog) override;
  void RunSheet(dialogs::PropertySheet& sheet) override;
  void OpenModeless(dialogs::Dialog& dialog) override;
  void CloseModeless(dialogs::Dialog& dialog) override;
  void ProcessPendingEvents() override;

  void ControlChanged(dialogs::Dialog& dialog, int controlId) override;
  void TitleChanged(dialogs::Dialog& dialog) override;
  void Repaint(dialogs::Dialog& dialog, int controlId) override;
  void DialogEnded(dialogs::Dialog& dialog) override;
  void SheetEnded(dialogs::PropertySheet& sheet) override;
  void PageActivated(dialogs::PropertySheet& sheet) override;
  void CaptureChanged(dialogs::Dialog& dialog) override;
  void CursorChanged(dialogs::Dialog& dialog) override;
  void FocusChanged(dialogs::Dialog& dialog) override;
  void StartTimer(dialogs::Dialog& dialog, int timerId, int milliseconds) override;
  void StopTimer(dialogs::Dialog& dialog, int timerId) override;
  void BeginWizard(int largestWidth, int largestHeight) override;
  void EndWizard() override;

  // A window for `dialog` built and laid out but not shown, for pictures of it (the gallery).
  std::unique_ptr<DialogWindow> MakeWindow(dialogs::Dialog& dialog);
  // Calls `look` with the next modal dialog's window once it shows, from its event loop.
  void LookAtNextModal(std::function<void(QWidget& window, dialogs::Dialog& dialog)> look) {
    lookAtNextModal_ = std::move(look);
  }
  // The same for the next property sheet.
  void LookAtNextSheet(std::function<void(QWidget& window, dialogs::PropertySheet& sheet)> look) {
    lookAtNextSheet_ = std::move(look);
  }

 private:
  // A page of the wizard in the wizard's window.
  void RunWizardPage(dialogs::Dialog& dialog);
  void TakeWizardPlace(QWidget& window);
  // Whether the next modal dialog or sheet is a page of the wizard: one runs, and no page of
  // it is open.
  bool NextIsWizardPage() const { return wizardRuns_ && !wizardPageOpen_; }
  // Registers the surface of an opened window.
  void Opened(dialogs::Dialog& dialog, DialogSurface& surface);
  // Forgets the surface and stops the dialog's timers, as closing a window does.
  void Closed(const dialogs::Dialog& dialog);
  DialogSurface* SurfaceOf(const dialogs::Dialog& dialog) const;

  QFont font_;
  dialogs::FontMetrics metrics_;
  std::function<void(QWidget&, dialogs::Dialog&)> lookAtNextModal_;
  std::function<void(QWidget&, dialogs::PropertySheet&)> lookAtNextSheet_;
  std::map<const dialogs::Dialog*, DialogSurface*> surfaces_;     // of every open window or page
  std::map<const dialogs::Dialog*, DialogWindow*> windows_;       // open modal dialogs
  std::map<const dialogs::PropertySheet*, SheetWindow*> sheets_;  // open sheets
  std::map<const dialogs::Dialog*, std::unique_ptr<DialogWindow>> modeless_;
  // The wizard's window, from its first page to the end of the run.
  bool wizardRuns_ = false;
  bool wizardPageOpen_ = false;
  QSize wizardSize_;
  // Where the window's client area was when a dialog or sheet took its place.
  std::optional<QPoint> wizardPlace_;
  std::unique_ptr<DialogWindow> wizard_;
  QEventLoop* wizardLoop_ = nullptr;
  // Timers by dialog and id. A dialog may start one before its window opens (the busy window
  // does in its initialisation); it fires only while the window is open.
  std::map<std::pair<const dialogs::Dialog*, int>, std::unique_ptr<QTimer>> timers_;
};

}  // namespace desktop
