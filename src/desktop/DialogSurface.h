#pragma once
// The client area of one dialog, drawn from its template and its controls' state: one Qt
// widget per control at the template's rectangle in pixels, whatever the dialog is. User
// input goes to the dialog's user-input functions; after each, and whenever the program
// changes a control, the widgets are brought back in line with the dialog's state.

#include <QFont>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogUnits.h"

namespace desktop {

class DialogSurface : public QWidget {
 public:
  DialogSurface(dialogs::Dialog& dialog, const QFont& font, const dialogs::FontMetrics& metrics,
                QWidget* parent);
  ~DialogSurface() override;

  dialogs::Dialog& Dialog() const { return dialog_; }
  // Brings control `id`'s widget (0: every control) in line with the dialog's state.
  void Sync(int id = 0);
  void Repaint(int id);
  void UpdateCapture();
  void UpdateCursor();
  // Gives control `id` the keyboard; an edit field's text is selected, ready to be retyped.
  void FocusControl(int id);
  // The window is going: from now on nothing reaches the dialog, which may be gone before
  // Qt deletes the widgets.
  void Detach() { detached_ = true; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Mouse input over the surface itself (and over texts and frames, which pass it on).
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  class Picture;
  class Radio;
  class List;
  // The indexes of the radio buttons of the group of control `index`.
  std::vector<std::size_t> RadioGroupOf(std::size_t index) const;
  // Selects the next (step 1) or previous (-1) usable radio button of `from`'s group.
  void StepRadio(QWidget* from, int step);
  void UpdateTabStops();
  void UseFixedPitch(QWidget& widget);
  QWidget* MakeControl(const dialogs::ControlTemplate& control);
  void SyncControl(std::size_t index);
  void SendMouse(dialogs::MouseAction action, QMouseEvent* event);
  // Runs a user-input call, then shows what it changed.
  template <typename Input>
  void UserInput(Input input);

  dialogs::Dialog& dialog_;
  QFont font_;
  dialogs::FontMetrics metrics_;
  std::vector<QWidget*> widgets_;  // in the order of the dialog's controls
  std::map<std::size_t, std::vector<dialogs::TreeItem>> shownTrees_;  // by control index
  bool syncing_ = false;
  bool detached_ = false;
};

}  // namespace desktop
