#pragma once
// Messages, questions, file choosers and progress windows of the colour manager as Qt shows
// them: message boxes with the system's icons and buttons, Qt's own file dialog (not the
// desktop's native one, so that it works on every platform Qt draws on), and the progress
// window, kept painted while the computation that owns it runs.

#include <memory>

#include "platform/FrontEnd.h"
#include "platform/dialogs/ProgressDialogs.h"

class QMessageBox;
class QWidget;

namespace desktop {

class QtFrontEnd : public platform::FrontEnd {
 public:
  platform::Answer Show(const platform::Message& message) override;
  std::optional<std::string> ChooseFile(const platform::FileChoice& choice) override;
  void ShowProgress(const platform::ProgressState& state) override;
  void CloseProgress() override;
  void ShowBusy(const std::string& text) override;
  void StepBusy() override;
  void CloseBusy() override;

 private:
  dialogs::ProgressPresenter progress_;
};

// The message box of `message`, titled with the application's name, not yet shown.
std::unique_ptr<QMessageBox> MakeMessageBox(const platform::Message& message);

// The window that new windows belong to: the innermost modal dialog, else the active window,
// else the stand-in parent.
QWidget* ParentWindow();
// While `window` is hidden for another to take its place, windows that open with none active
// belong to it, so that they open centred where it was rather than on the screen. Null ends it.
void SetStandInParent(QWidget* window);

}  // namespace desktop
