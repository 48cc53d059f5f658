/*
 * Shows progress and busy windows while a computation keeps the thread occupied. The presenter
 * creates a window on its first update, reuses it for later ones and destroys it on closing. The
 * busy icon turns on a timer, so it moves only when pending events are processed.
 */
#include "platform/dialogs/ProgressDialogs.h"

namespace dialogs {
namespace {

constexpr int kBusyIcons[3] = {2141, 2139, 2140};  // by frame number 0, 1, 2

}  // namespace

ProgressDialog::ProgressDialog() : Dialog(kProgressDialog) {}

void ProgressDialog::Apply(const platform::ProgressState& state) {
  SetText(kProgressText, state.text);
  // The range goes before the position, which is held within it: moving from 0..100 to 0..500, a
  // position of 300 set first would not fit.
  SetRange(kProgressBar, state.minimum, state.maximum);
  SetStep(kProgressBar, state.step);
  SetPosition(kProgressBar, state.position);
}

BusyDialog::BusyDialog() : Dialog(kBusyDialog) {}

// Closing here, while the object is still a BusyDialog, lets OnDestroy stop the timer.
BusyDialog::~BusyDialog() { DestroyWindow(); }

void BusyDialog::SetBusyText(std::string text) {
  SetText(kBusyText, std::move(text));
}

bool BusyDialog::OnInitDialog() {
  // Starting at 1, the ticks show 2139, 2140, 2141, then 2139 again.
  frame_ = 1;
  SetTimer(kBusyTimer, 1);
  return true;
}

void BusyDialog::OnTimer(int timerId) {
  if (timerId != kBusyTimer) return;
  shownIcon_ = kBusyIcons[frame_];
  Invalidate(0);
  frame_ = (frame_ + 1) % 3;
}

void BusyDialog::OnPaint(int id, Canvas& canvas) {
  if (id == 0 && shownIcon_ != 0) canvas.DrawImage(Point{0, 0}, shownIcon_);
}

void BusyDialog::OnDestroy() {
  KillTimer(kBusyTimer);
}

ProgressPresenter::~ProgressPresenter() {
  Close();
  CloseBusy();
}

void ProgressPresenter::Show(const platform::ProgressState& state) {
  Present(progress_, [&](ProgressDialog& window) { window.Apply(state); });
}

void ProgressPresenter::Close() {
  Dismiss(progress_);
}

void ProgressPresenter::ShowBusy(const std::string& text) {
  Present(busy_, [&](BusyDialog& window) { window.SetBusyText(text); });
}

void ProgressPresenter::StepBusy() {
  if (busy_ == nullptr) return;
  const auto now = std::chrono::steady_clock::now();
  // Calls that come too soon return without moving lastBusyStep_, so frequent calls cannot keep
  // postponing the next step.
  if (now - lastBusyStep_ < std::chrono::milliseconds(kBusyStepMilliseconds)) return;
  lastBusyStep_ = now;
  busy_->ProcessPendingEvents();
}

void ProgressPresenter::CloseBusy() {
  Dismiss(busy_);
}

// The first update opens the window with the state already in place (as the window shows it
// when it opens); every update lets the open windows repaint.
template <typename Shown, typename Update>
void ProgressPresenter::Present(std::unique_ptr<Shown>& window, const Update& update) {
  const bool opening = window == nullptr;
  if (opening) window = std::make_unique<Shown>();
  update(*window);
  // If the window cannot open, it is dropped, so the next update starts afresh with a new one.
  if (opening && !window->Create()) {
    window.reset();
    return;
  }
  window->ProcessPendingEvents();
}

template <typename Shown>
void ProgressPresenter::Dismiss(std::unique_ptr<Shown>& window) {
  if (window == nullptr) return;
  window->DestroyWindow();
  window.reset();
}

}  // namespace dialogs
