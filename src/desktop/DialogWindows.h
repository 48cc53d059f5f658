#pragma once
// The top-level windows of the desktop front end: a dialog (its surface in a Qt dialog, or one
// page after another in the wizard's window) and a property sheet (its pages' surfaces under tabs, with OK, Cancel and, unless omitted, Apply
// and Help). Escape and the close box go to the dialog's Cancel, as on the system's home
// platform; a window closes only when its dialog or sheet has ended.

#include <QDialog>
#include <QFont>
#include <vector>

#include "desktop/DialogSurface.h"
#include "platform/dialogs/PropertySheet.h"

class QTabWidget;
class QVBoxLayout;

namespace desktop {

class DialogWindow : public QDialog {
 public:
  DialogWindow(dialogs::Dialog& dialog, const QFont& font, const dialogs::FontMetrics& metrics,
               QWidget* parent);
  DialogSurface& Surface() { return *surface_; }
  // Shows `dialog` in place of the dialog shown so far, in the same window at the same place
  // and size: the wizard's pages one after the other. The old surface goes.
  void ChangeDialog(dialogs::Dialog& dialog);
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  dialogs::Dialog* dialog_;
  QFont font_;
  dialogs::FontMetrics metrics_;
  QVBoxLayout* layout_;
  DialogSurface* surface_;
};

// The command id of a sheet's Apply button.
inline constexpr int kSheetApply = 12321;

class SheetWindow : public QDialog {
 public:
  SheetWindow(dialogs::PropertySheet& sheet, const QFont& font,
              const dialogs::FontMetrics& metrics, QWidget* parent);
  // The surface of page `index`.
  DialogSurface& Surface(int index) { return *surfaces_[static_cast<std::size_t>(index)]; }
  int SurfaceCount() const { return static_cast<int>(surfaces_.size()); }
  // Shows the sheet's active page.
  void ShowActivePage();
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  dialogs::PropertySheet& sheet_;
  QTabWidget* tabs_;
  std::vector<DialogSurface*> surfaces_;
  bool switching_ = false;
};

}  // namespace desktop
