#pragma once
// The dialog front end of tests: each dialog or sheet that opens runs the next script the test
// queued for it, which sets fields, checks radios, chooses items, clicks, drags on pictures and
// reads the controls and what a picture painted. A dialog the script did not expect, a script
// for another dialog, a step on a disabled or hidden control, or a script that leaves its
// dialog open is reported through platform::ReportUnexpected (which fails the running test)
// and kept in `failures`; the dialog is then closed with kIdCancel so the run can unwind.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs/DialogFrontEnd.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/dialogs/RecordingCanvas.h"

namespace dialogs {

class RecordingDialogFrontEnd;

// What a script step does to one dialog, as a user would.
class DialogDriver {
 public:
  DialogDriver(RecordingDialogFrontEnd& frontEnd, Dialog& dialog)
      : frontEnd_(frontEnd), dialog_(dialog) {}
  Dialog& Window() const { return dialog_; }

  void Click(int id);
  void Type(int id, std::string text);
  void Choose(int id, int index);
  // A double-click on (or Enter over) item `index` of list `id`.
  void Activate(int id, int index);
  void ChooseTreeItem(int id, int handle);
  void Move(int id, int position);
  // Presses the mouse at `from`, moves it in `steps` equal steps to `to` and releases it
  // there, over picture `id` (client pixels).
  void Drag(int id, Point from, Point to, int steps = 4);
  void MouseAt(MouseAction action, int id, Point at);
  void PressOk();
  void PressCancel();
  void Tick(int timerId);
  // What picture `id` (0: the dialog's surface) paints now.
  RecordingCanvas Paint(int id);

 private:
  bool Usable(int id, const char* action);
  RecordingDialogFrontEnd& frontEnd_;
  Dialog& dialog_;
};

class SheetDriver {
 public:
  SheetDriver(RecordingDialogFrontEnd& frontEnd, PropertySheet& sheet)
      : frontEnd_(frontEnd), sheet_(sheet) {}
  PropertySheet& Sheet() const { return sheet_; }
  // Clicks tab `index`; false when the sheet refused.
  bool SelectPage(int index);
  // The shown page.
  DialogDriver Page();
  void PressOk() { sheet_.PressOk(); }
  void PressCancel() { sheet_.PressCancel(); }
  void PressApply();

 private:
  RecordingDialogFrontEnd& frontEnd_;
  PropertySheet& sheet_;
};

class RecordingDialogFrontEnd : public DialogFrontEnd {
 public:
  using DialogScript = std::function<void(DialogDriver&)>;
  using SheetScript = std::function<void(SheetDriver&)>;

  // The next modal dialog to open must be `dialogId`; `script` runs while it is shown.
  void Expect(int dialogId, DialogScript script);
  // The next thing to open must be a property sheet titled `title`.
  void ExpectSheet(std::string title, SheetScript script);

  // Ids of the modal dialogs in order of opening; a sheet shows as -1.
  std::vector<int> opened;
  // Ids of modeless windows opened and closed, in order.
  std::vector<int> modelessOpened;
  std::vector<int> modelessClosed;
  int pendingEventCalls = 0;
  // Unexpected events, as reported.
  std::vector<std::string> failures;
  // Scripts queued and not run.
  std::size_t Pending() const { return scripts_.size(); }

  FontMetrics Metrics() const override { return kDialogFontMetrics; }
  void RunModal(Dialog& dialog) override;
  void RunSheet(PropertySheet& sheet) override;
  void OpenModeless(Dialog& dialog) override;
  void CloseModeless(Dialog& dialog) override;
  void ProcessPendingEvents() override;
  void ControlChanged(Dialog&, int) override {}
  void TitleChanged(Dialog&) override {}
  void Repaint(Dialog&, int) override {}
  void DialogEnded(Dialog&) override {}
  void SheetEnded(PropertySheet&) override {}
  void PageActivated(PropertySheet&) override {}
  void CaptureChanged(Dialog&) override {}
  void CursorChanged(Dialog&) override {}
  // Timers of open windows; ProcessPendingEvents fires each once.
  void StartTimer(Dialog& dialog, int timerId, int milliseconds) override;
  void StopTimer(Dialog& dialog, int timerId) override;
  bool TimerRunning(const Dialog& dialog, int timerId) const;

  void Fail(const std::string& what);

 private:
  struct Script {
    int dialogId = 0;  // -1 for a sheet
    std::string sheetTitle;
    DialogScript dialog;
    SheetScript sheet;
  };
  std::deque<Script> scripts_;
  std::map<const Dialog*, std::map<int, int>> timers_;
  std::vector<Dialog*> modeless_;
};

}  // namespace dialogs
