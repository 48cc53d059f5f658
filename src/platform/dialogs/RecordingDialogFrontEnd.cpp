/*
 * Plays queued scripts against dialogs and sheets in place of a user. Expect and ExpectSheet fill
 * one queue, and RunModal and RunSheet compare whatever opens with its front entry, then run that
 * script through a driver. The drivers check that a control could be used before passing the input
 * on, and send every problem to Fail. Timers have no clock here: they fire when a script calls
 * Tick or the program calls ProcessPendingEvents.
 */
#include "platform/dialogs/RecordingDialogFrontEnd.h"

#include "platform/RecordingFrontEnd.h"

namespace dialogs {
namespace {

std::string Describe(const Dialog& dialog) {
  return "dialog " + std::to_string(dialog.Id()) + " \"" + dialog.Title() + "\"";
}

}  // namespace

// The first problem found is the one reported, and the order matters: a missing control must be
// ruled out before its visible and enabled flags are read. On false the failure is already
// recorded, so callers just return.
bool DialogDriver::Usable(int id, const char* action) {
  const ControlState* control = dialog_.Control(id);
  std::string problem;
  if (dialog_.Ended())
    problem = "has already closed";
  else if (control == nullptr)
    problem = "has no control " + std::to_string(id);
  else if (!control->visible)
    problem = "shows no control " + std::to_string(id);
  else if (!control->enabled)
    problem = "has control " + std::to_string(id) + " disabled";
  if (problem.empty()) return true;
  frontEnd_.Fail(std::string(action) + ": " + Describe(dialog_) + " " + problem);
  return false;
}

void DialogDriver::Click(int id) {
  if (Usable(id, "click")) dialog_.ClickButton(id);
}

void DialogDriver::Type(int id, std::string text) {
  if (Usable(id, "type")) dialog_.EditText(id, std::move(text));
}

void DialogDriver::Choose(int id, int index) {
  if (!Usable(id, "choose")) return;
  if (index < 0 || index >= dialog_.ItemCount(id))
    return frontEnd_.Fail("choose: " + Describe(dialog_) + " has no item " + std::to_string(index) +
                          " in control " + std::to_string(id));
  dialog_.ChooseItem(id, index);
}

void DialogDriver::Activate(int id, int index) {
  if (!Usable(id, "activate")) return;
  if (index < 0 || index >= dialog_.ItemCount(id))
    return frontEnd_.Fail("activate: " + Describe(dialog_) + " has no item " +
                          std::to_string(index) + " in control " + std::to_string(id));
  dialog_.ActivateItem(id, index);
}

void DialogDriver::ChooseTreeItem(int id, int handle) {
  if (!Usable(id, "choose tree item")) return;
  if (dialog_.FindTreeItem(id, handle) == nullptr)
    return frontEnd_.Fail("choose tree item: " + Describe(dialog_) + " has no item " +
                          std::to_string(handle) + " in control " + std::to_string(id));
  dialog_.ChooseTreeItem(id, handle);
}

void DialogDriver::Move(int id, int position) {
  if (Usable(id, "move")) dialog_.MovePosition(id, position);
}

void DialogDriver::Drag(int id, Point from, Point to, int steps) {
  if (!Usable(id, "drag")) return;
  dialog_.Mouse(MouseAction::kDown, id, from);
  // Multiplying before dividing keeps the last move exactly on the target: from x 10 to 50 in 4
  // steps gives 20, 30, 40 and 50. With zero steps the loop is skipped, leaving only the press and
  // the release.
  for (int step = 1; step <= steps; ++step)
    dialog_.Mouse(
        MouseAction::kMove, id,
        Point{from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
  dialog_.Mouse(MouseAction::kUp, id, to);
}

void DialogDriver::MouseAt(MouseAction action, int id, Point at) {
  if (Usable(id, "mouse")) dialog_.Mouse(action, id, at);
}

void DialogDriver::PressOk() {
  // Unlike Click, pressing OK on a closed dialog is ignored without a failure.
  if (!dialog_.Ended()) dialog_.PressOk();
}

void DialogDriver::PressCancel() {
  if (!dialog_.Ended()) dialog_.PressCancel();
}

void DialogDriver::Tick(int timerId) {
  if (!frontEnd_.TimerRunning(dialog_, timerId))
    return frontEnd_.Fail("tick: " + Describe(dialog_) + " runs no timer " +
                          std::to_string(timerId));
  dialog_.FireTimer(timerId);
}

// Painting does not go through Usable, so looking at a hidden or disabled picture is not reported.
RecordingCanvas DialogDriver::Paint(int id) {
  RecordingCanvas canvas;
  dialog_.Paint(id, canvas);
  return canvas;
}

bool SheetDriver::SelectPage(int index) {
  if (index < 0 || index >= sheet_.PageCount()) {
    frontEnd_.Fail("select page: sheet \"" + sheet_.Title() + "\" has no page " +
                   std::to_string(index));
    return false;
  }
  // A page that refuses yields false without a failure, so a script can test refusals; only an
  // index out of range is reported.
  return sheet_.ActivatePage(index);
}

// Needs a shown page. The driver stays bound to that page, so ask for a new one after SelectPage.
DialogDriver SheetDriver::Page() {
  return DialogDriver(frontEnd_, sheet_.Page(sheet_.ActiveIndex()));
}

void SheetDriver::PressApply() {
  if (!sheet_.HasApply())
    return frontEnd_.Fail("apply: sheet \"" + sheet_.Title() + "\" has no Apply");
  sheet_.PressApply();
}

void RecordingDialogFrontEnd::Expect(int dialogId, DialogScript script) {
  scripts_.push_back(Script{dialogId, {}, std::move(script), {}});
}

void RecordingDialogFrontEnd::ExpectSheet(std::string title, SheetScript script) {
  scripts_.push_back(Script{-1, std::move(title), {}, std::move(script)});
}

void RecordingDialogFrontEnd::Fail(const std::string& what) {
  failures.push_back(what);
  platform::ReportUnexpected(what);
}

void RecordingDialogFrontEnd::RunModal(Dialog& dialog) {
  opened.push_back(dialog.Id());
  // On a mismatch the front script stays queued and is compared with the next window that opens.
  if (scripts_.empty() || scripts_.front().dialogId != dialog.Id()) {
    Fail("unexpected " + Describe(dialog) +
         (scripts_.empty()
              ? std::string()
              : ", expected " + (scripts_.front().dialogId < 0
                                     ? "a sheet"
                                     : "dialog " + std::to_string(scripts_.front().dialogId))));
    dialog.EndDialog(kIdCancel);
    timers_.erase(&dialog);
    return;
  }
  // The script leaves the queue before it runs, so a dialog opened from within it meets the next
  // entry. Queue the outer dialog first, then the inner one.
  const DialogScript script = std::move(scripts_.front().dialog);
  scripts_.pop_front();
  DialogDriver driver(*this, dialog);
  script(driver);
  if (!dialog.Ended()) {
    Fail(Describe(dialog) + " is still open after its script");
    dialog.EndDialog(kIdCancel);
  }
  // Timers are keyed by address; dropping the entry keeps a later dialog at the same address from
  // inheriting them.
  timers_.erase(&dialog);
}

void RecordingDialogFrontEnd::RunSheet(PropertySheet& sheet) {
  opened.push_back(-1);
  // Sheets have no id, so the title must match as well as the -1 marker.
  if (scripts_.empty() || scripts_.front().dialogId != -1 ||
      scripts_.front().sheetTitle != sheet.Title()) {
    Fail("unexpected sheet \"" + sheet.Title() + "\"");
    sheet.EndDialog(kIdCancel);
    return;
  }
  const SheetScript script = std::move(scripts_.front().sheet);
  scripts_.pop_front();
  SheetDriver driver(*this, sheet);
  script(driver);
  if (!sheet.Ended()) {
    Fail("sheet \"" + sheet.Title() + "\" is still open after its script");
    sheet.EndDialog(kIdCancel);
  }
}

void RecordingDialogFrontEnd::OpenModeless(Dialog& dialog) {
  modelessOpened.push_back(dialog.Id());
  modeless_.push_back(&dialog);
}

void RecordingDialogFrontEnd::CloseModeless(Dialog& dialog) {
  modelessClosed.push_back(dialog.Id());
  std::erase(modeless_, &dialog);
  timers_.erase(&dialog);
}

// Walks modeless windows only; a modal dialog's timers fire through Tick.
void RecordingDialogFrontEnd::ProcessPendingEvents() {
  ++pendingEventCalls;
  // Every running timer of an open window is due once; a copy, as a timer may stop timers.
  const std::vector<Dialog*> open = modeless_;
  for (Dialog* dialog : open) {
    // A window closed by an earlier window's timer has lost its entry here, so its pointer is not
    // followed.
    const auto found = timers_.find(dialog);
    if (found == timers_.end()) continue;
    // Copied because a handler that stops its own timer erases the map element being visited. A
    // timer the window starts for itself meanwhile waits for the next call.
    const std::map<int, int> running = found->second;
    for (const auto& [timerId, milliseconds] : running) dialog->FireTimer(timerId);
  }
}

void RecordingDialogFrontEnd::StartTimer(Dialog& dialog, int timerId, int milliseconds) {
  // Starting a running timer again replaces its period and adds no second firing.
  timers_[&dialog][timerId] = milliseconds;
}

void RecordingDialogFrontEnd::StopTimer(Dialog& dialog, int timerId) {
  const auto found = timers_.find(&dialog);
  if (found != timers_.end()) found->second.erase(timerId);
}

bool RecordingDialogFrontEnd::TimerRunning(const Dialog& dialog, int timerId) const {
  const auto found = timers_.find(&dialog);
  return found != timers_.end() && found->second.count(timerId) != 0;
}

}  // namespace dialogs
