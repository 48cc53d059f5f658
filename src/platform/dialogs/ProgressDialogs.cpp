#include "platform/dialogs/ProgressDialogs.h"

namespace dialogs {
namespace {

constexpr int kBusyIcons[3] = {2141, 2139, 2140};  // by frame number 0, 1, 2

}  // namespace

ProgressDialog::ProgressDialog() : Dialog(kProgressDialog) {}

void ProgressDialog::Apply(const platform::ProgressState& state) {
  SetText(kProgressText, state.text);
  SetRange(kProgressBar, state.minimum, state.maximum);
  SetStep(kProgressBar, state.step);
  SetPosition(kProgressBar, state.position);
}

BusyDialog::BusyDialog() : Dialog(kBusyDialog) {}

void BusyDialog::SetBusyText(std::string text) {
  SetText(kBusyText, std::move(text));
}

bool BusyDialog::OnInitDialog() {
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
  if (progress_ == nullptr) {
    progress_ = std::make_unique<ProgressDialog>();
    progress_->Apply(state);
    if (!progress_->Create()) {
      progress_.reset();
      return;
    }
  } else {
    progress_->Apply(state);
  }
  progress_->ProcessPendingEvents();
}

void ProgressPresenter::Close() {
  if (progress_ == nullptr) return;
  progress_->DestroyWindow();
  progress_.reset();
}

void ProgressPresenter::ShowBusy(const std::string& text) {
  if (busy_ == nullptr) {
    busy_ = std::make_unique<BusyDialog>();
    busy_->SetBusyText(text);
    if (!busy_->Create()) {
      busy_.reset();
      return;
    }
  } else {
    busy_->SetBusyText(text);
  }
  busy_->ProcessPendingEvents();
}

void ProgressPresenter::CloseBusy() {
  if (busy_ == nullptr) return;
  busy_->DestroyWindow();
  busy_.reset();
}

}  // namespace dialogs
