#pragma once
// The progress window (dialog 2142) and the busy window (dialog 2138) as dialogs, for every
// front end that runs dialogs. The progress window's state and limits stay those of
// platform::ProgressWindow; a front end's ShowProgress and CloseProgress hand them to a
// ProgressPresenter, which keeps one window open and lets it repaint on every update.

#include <chrono>
#include <memory>
#include <string>

#include "platform/FrontEnd.h"
#include "platform/dialogs/Dialog.h"

namespace dialogs {

inline constexpr int kProgressDialog = 2142;
inline constexpr int kProgressText = 2500;
inline constexpr int kProgressBar = 2502;
inline constexpr int kBusyDialog = 2138;
inline constexpr int kBusyText = 2229;
inline constexpr int kBusyTimer = 15;
inline constexpr int kBusyStepMilliseconds = 30;

class ProgressDialog : public Dialog {
 public:
  ProgressDialog();
  // Shows the text, the bar's range, step and position.
  void Apply(const platform::ProgressState& state);
};

// Three icons drawn in turn at the top-left corner of the client area on every timer tick.
class BusyDialog : public Dialog {
 public:
  BusyDialog();
  ~BusyDialog() override;
  void SetBusyText(std::string text);
  int Frame() const { return frame_; }

 protected:
  bool OnInitDialog() override;
  void OnTimer(int timerId) override;
  void OnPaint(int id, Canvas& canvas) override;
  void OnDestroy() override;

 private:
  int frame_ = 1;
  int shownIcon_ = 0;
};

class ProgressPresenter {
 public:
  ~ProgressPresenter();
  void Show(const platform::ProgressState& state);
  void Close();
  const ProgressDialog* Window() const { return progress_.get(); }

  void ShowBusy(const std::string& text);
  // Lets the open busy window repaint and animate, at most once per kBusyStepMilliseconds of
  // the steady clock, so that work may report every small step.
  void StepBusy();
  void CloseBusy();
  const BusyDialog* BusyWindow() const { return busy_.get(); }

 private:
  template <typename Shown, typename Update>
  void Present(std::unique_ptr<Shown>& window, const Update& update);
  template <typename Shown>
  void Dismiss(std::unique_ptr<Shown>& window);

  std::unique_ptr<ProgressDialog> progress_;
  std::unique_ptr<BusyDialog> busy_;
  std::chrono::steady_clock::time_point lastBusyStep_;
};

}  // namespace dialogs
