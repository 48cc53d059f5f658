#pragma once
// What a front end implements to run dialogs. It draws any template generically from the
// template and the dialog's control state, passes the user's input to the dialog's user-input
// functions, and is told when the program changes what a window shows. One process-wide
// dialog front end is current (tests set the recording one, the colour manager the desktop's).
//
// Order of events: DoModal and Create initialise the dialog (OnInitDialog) before they call
// RunModal or OpenModeless, so notifications such as ControlChanged or StartTimer may arrive
// for a dialog whose window is not built yet; a front end builds it from the full state.

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogUnits.h"

namespace dialogs {

class PropertySheet;

class DialogFrontEnd {
 public:
  virtual ~DialogFrontEnd() = default;

  // The dialog font's metrics in pixels (the recording front end: kDialogFontMetrics).
  virtual FontMetrics Metrics() const = 0;

  // Shows an initialised dialog and delivers the user's input until dialog.Ended().
  virtual void RunModal(Dialog& dialog) = 0;
  // Shows a sheet (its active page initialised) until sheet.Ended(); switching tabs goes
  // through sheet.ActivatePage.
  virtual void RunSheet(PropertySheet& sheet) = 0;
  // Shows an initialised modeless window and returns; CloseModeless takes it away. A window's
  // timers end when it closes (after RunModal returns, or with CloseModeless).
  virtual void OpenModeless(Dialog& dialog) = 0;
  virtual void CloseModeless(Dialog& dialog) = 0;
  // Draws pending changes of open windows and runs due timers, then returns: what a long
  // computation on the user-interface thread calls on every update of its progress window.
  virtual void ProcessPendingEvents() = 0;

  // The program changed control `controlId`'s state (text, check, items, range, ...).
  virtual void ControlChanged(Dialog& dialog, int controlId) = 0;
  virtual void TitleChanged(Dialog& dialog) = 0;
  // Picture `controlId` (0: the dialog's surface) needs painting through dialog.Paint.
  virtual void Repaint(Dialog& dialog, int controlId) = 0;
  // EndDialog was called on a modal dialog (RunModal should return) or a sheet.
  virtual void DialogEnded(Dialog& dialog) = 0;
  virtual void SheetEnded(PropertySheet& sheet) = 0;
  // A sheet's shown page changed (by the program or by ActivatePage).
  virtual void PageActivated(PropertySheet& sheet) = 0;
  // dialog.Capture() changed: 0 releases the mouse.
  virtual void CaptureChanged(Dialog& dialog) = 0;
  virtual void CursorChanged(Dialog& dialog) = 0;
  // The dialog asked for the keyboard focus on Focus().
  virtual void FocusChanged(Dialog& /*dialog*/) {}
  virtual void StartTimer(Dialog& dialog, int timerId, int milliseconds) = 0;
  virtual void StopTimer(Dialog& dialog, int timerId) = 0;

  // Between these, the pages a page loop runs one after the other may share one window, sized
  // to hold the largest page of the run (in dialog units); the dialogs they open are its
  // dialogs. A front end with no windows has nothing to do.
  virtual void BeginWizard(int /*largestWidth*/, int /*largestHeight*/) {}
  virtual void EndWizard() {}
};

// The current dialog front end, or nullptr when none is set.
DialogFrontEnd* CurrentDialogFrontEnd();
void SetDialogFrontEnd(DialogFrontEnd* frontEnd);

// One wizard window for the pages run while this object lives.
class ScopedWizardWindow {
 public:
  ScopedWizardWindow(int largestWidth, int largestHeight);
  ~ScopedWizardWindow();
  ScopedWizardWindow(const ScopedWizardWindow&) = delete;
  ScopedWizardWindow& operator=(const ScopedWizardWindow&) = delete;

 private:
  DialogFrontEnd* frontEnd_;
};

// The dialog front end in use while this object lives.
class ScopedDialogFrontEnd {
 public:
  explicit ScopedDialogFrontEnd(DialogFrontEnd* frontEnd);
  ~ScopedDialogFrontEnd();
  ScopedDialogFrontEnd(const ScopedDialogFrontEnd&) = delete;
  ScopedDialogFrontEnd& operator=(const ScopedDialogFrontEnd&) = delete;

 private:
  DialogFrontEnd* previous_;
};

}  // namespace dialogs
