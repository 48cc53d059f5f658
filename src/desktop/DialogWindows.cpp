/*
 * Puts a dialog or a property sheet in a Qt window and turns Qt's input into button presses on the
 * dialog model. The controls are drawn by DialogSurface, one for a plain dialog and one per page
 * for a sheet. Enter, Escape, the close box and the sheet's own buttons call the model through
 * RunHandler. The model decides what happens, and the windows then read its state back. Closing
 * follows the same path: until the model reports that it has ended, a close request is only a
 * Cancel.
 */
#include "desktop/DialogWindows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "desktop/HandlerGuard.h"
#include "desktop/WidgetIds.h"

namespace desktop {

// Dialogs have a title and a close box, no maximise or minimise box: their controls lie where
// their templates put them.
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

namespace {

// A property sheet's margins and buttons in dialog units, as the system's home platform lays
// them out.
constexpr int kSheetMargin = 7;
constexpr int kSheetButtonWidth = 50;
constexpr int kSheetButtonHeight = 14;
constexpr int kSheetButtonGap = 4;

// Looks through nested widgets too, so the surface's buttons count. A focused auto-default button
// counts because Qt lets it take Enter in place of the default one.
bool HasDefaultButton(const QWidget* window) {
  for (const QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->isVisible() && button->isEnabled() &&
        (button->isDefault() || (button->hasFocus() && button->autoDefault()))) {
      return true;
    }
  }
  return false;
}

}  // namespace

DialogWindow::DialogWindow(dialogs::Dialog& dialog, const QFont& font,
                           const dialogs::FontMetrics& metrics, QWidget* parent)
    : QDialog(parent, kDialogFlags),
      dialog_(&dialog),
      font_(font),
      metrics_(metrics),
      layout_(new QVBoxLayout(this)),
      surface_(new DialogSurface(dialog, font, metrics, this)) {
  setWindowTitle(QString::fromStdString(dialog.Title()));
  SetDialogId(this, dialog.Id());
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->addWidget(surface_, 0, Qt::AlignCenter);
  // The window follows its content's size and cannot be resized by the user, also after
  // ChangeDialog brings in a surface of another size.
  layout_->setSizeConstraint(QLayout::SetFixedSize);
}

// The new surface is built before the old one goes, so that the window never shows empty.
void DialogWindow::ChangeDialog(dialogs::Dialog& dialog) {
  DialogSurface* old = std::exchange(surface_, new DialogSurface(dialog, font_, metrics_, this));
  old->Detach();
  // The layout hands back the old widget's item; it is ours to delete.
  delete layout_->replaceWidget(old, surface_);
  delete old;
  dialog_ = &dialog;
  setWindowTitle(QString::fromStdString(dialog.Title()));
  SetDialogId(this, dialog.Id());
  // A child created in a window already on screen starts hidden, and the focus search below skips
  // hidden widgets.
  surface_->show();
  // The focus goes where a new window would put it: the page's first control that takes it.
  focusNextPrevChild(true);
}

// QDialog calls this for Escape. The base version is not called, so the window stays until the
// model's answer to Cancel takes it down.
void DialogWindow::reject() {
  RunHandler([this] { dialog_->PressCancel(); });
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier && !HasDefaultButton(this)) {
    RunHandler([this] { dialog_->PressOk(); });
    // This press did not pass through the surface, so its widgets must be synced here.
    surface_->Sync();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  if (dialog_->Ended()) return QDialog::closeEvent(event);
  event->ignore();
  RunHandler([this] { dialog_->PressCancel(); });
}

SheetWindow::SheetWindow(dialogs::PropertySheet& sheet, const QFont& font,
                         const dialogs::FontMetrics& metrics, QWidget* parent)
    : QDialog(parent, kDialogFlags), sheet_(sheet), tabs_(new QTabWidget(this)) {
  setWindowTitle(QString::fromStdString(sheet.Title()));
  for (int i = 0; i < sheet.PageCount(); ++i) {
    dialogs::PropertyPage& page = sheet.Page(i);
    // Page, surface and tab share one index, which ShowActivePage relies on.
    auto* surface = new DialogSurface(page, font, metrics, tabs_);
    surfaces_.push_back(surface);
    tabs_->addTab(surface, QString::fromStdString(page.TabTitle()));
  }
  // Connected after the tabs are added, because adding the first one already emits this signal. If
  // the sheet stays on page 0 after a click on tab 2, ShowActivePage moves the tab bar back to 0.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (switching_ || index < 0) return;
    RunHandler([this, index] { sheet_.ActivatePage(index); });
    ShowActivePage();
  });

  const int margin = dialogs::UnitsToPixelsX(kSheetMargin, metrics);
  const QSize buttonSize(dialogs::UnitsToPixelsX(kSheetButtonWidth, metrics),
                         dialogs::UnitsToPixelsY(kSheetButtonHeight, metrics));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(margin);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(tabs_);
  auto* row = new QHBoxLayout;
  row->setSpacing(dialogs::UnitsToPixelsX(kSheetButtonGap, metrics));
  row->addStretch();
  const auto add = [&](const char* text, int id, auto press) {
    auto* button = new QPushButton(text, this);
    button->setFixedSize(buttonSize);
    SetControlId(button, id);
    connect(button, &QPushButton::clicked, this, [this, press] {
      RunHandler(press);
      // A press may change controls on hidden pages as well.
      for (DialogSurface* surface : surfaces_) surface->Sync();
    });
    row->addWidget(button);
    return button;
  };
  add("OK", dialogs::kIdOk, [this] { sheet_.PressOk(); })->setDefault(true);
  add("Cancel", dialogs::kIdCancel, [this] { sheet_.PressCancel(); });
  if (sheet.HasApply()) add("&Apply", kSheetApply, [this] { sheet_.PressApply(); });
  if (sheet.HasHelp()) add("Help", dialogs::kIdHelp, [] {});
  layout->addLayout(row);
  ShowActivePage();
}

void SheetWindow::ShowActivePage() {
  const int active = sheet_.ActiveIndex();
  if (active < 0 || active >= SurfaceCount()) return;
  // setCurrentIndex emits currentChanged, and the flag stops that from activating the page a
  // second time.
  switching_ = true;
  tabs_->setCurrentIndex(active);
  switching_ = false;
  Surface(active).Sync();
  SetDialogId(this, sheet_.Page(active).Id());
}

void SheetWindow::reject() {
  RunHandler([this] { sheet_.PressCancel(); });
  for (DialogSurface* surface : surfaces_) surface->Sync();
}

void SheetWindow::closeEvent(QCloseEvent* event) {
  if (sheet_.Ended()) return QDialog::closeEvent(event);
  event->ignore();
  reject();
}

}  // namespace desktop
