#include "desktop/QtFrontEnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

#include "desktop/FileFilter.h"
#include "desktop/WidgetIds.h"

namespace desktop {
namespace {

// fromStdString reads the bytes as UTF-8, so text from the platform layer has to be UTF-8.
QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

QMessageBox::Icon BoxIcon(platform::Icon icon) {
  switch (icon) {
    case platform::Icon::kExclamation:
      return QMessageBox::Warning;
    case platform::Icon::kStop:
      return QMessageBox::Critical;
    case platform::Icon::kQuestion:
      return QMessageBox::Question;
    case platform::Icon::kInformation:
      return QMessageBox::Information;
    case platform::Icon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(platform::Buttons buttons) {
  switch (buttons) {
    case platform::Buttons::kOk:
      return QMessageBox::Ok;
    case platform::Buttons::kOkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::Buttons::kYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case platform::Buttons::kYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  // Reached only by a value outside the enumeration; the box still gets a button to close it with.
  return QMessageBox::Ok;
}

// A Yes/No question has no answer for Escape or the close box, as on the system's home
// platform: the user picks one of the two. (Qt would take No for Escape.)
class MessageBox : public QMessageBox {
 public:
  // Only kYesNo sets the flag: kYesNoCancel has a Cancel button, which Qt presses for Escape and
  // the close box.
  MessageBox(const platform::Message& message, QWidget* parent)
      : QMessageBox(BoxIcon(message.icon), "Tintara", ToQString(message.text),
                    BoxButtons(message.buttons), parent),
        answerRequired_(message.buttons == platform::Buttons::kYesNo) {}

 protected:
  // The box takes the keyboard as it shows, also when the window that had it has just closed
  // (after Escape on a page) or is itself a box: the window manager may not hand it over.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    raise();
    activateWindow();
    // defaultButton() is null unless one was set on the box; the focus then stays where Qt put it.
    if (QAbstractButton* button = defaultButton()) button->setFocus(Qt::ActiveWindowFocusReason);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (answerRequired_ && event->key() == Qt::Key_Escape) return;
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // An ignored close event leaves the window open, so exec() keeps waiting.
    if (answerRequired_) return event->ignore();
    QMessageBox::closeEvent(event);
  }

 private:
  bool answerRequired_;
};

}  // namespace

namespace {
QPointer<QWidget> standInParent;
}  // namespace

// The modal window comes first because it blocks the others: a box belonging to a blocked window
// could end up behind it. The result may be null, which gives a window without a parent.
QWidget* ParentWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return standInParent;
}

void SetStandInParent(QWidget* window) { standInParent = window; }

std::unique_ptr<QMessageBox> MakeMessageBox(const platform::Message& message) {
  // The parent window owns the box too, as its Qt child, so the caller must drop the pointer
  // before that window is destroyed, or the box is deleted twice.
  std::unique_ptr<QMessageBox> box = std::make_unique<MessageBox>(message, ParentWindow());
  // Left to guess the format, Qt could take "<b>" in a file name for markup.
  box->setTextFormat(Qt::PlainText);
  if (!message.detail.empty()) box->setInformativeText(ToQString(message.detail));
  SetMessageId(box.get(), message.id);
  return box;
}

platform::Answer QtFrontEnd::Show(const platform::Message& message) {
  switch (MakeMessageBox(message)->exec()) {
    case QMessageBox::Yes:
      return platform::Answer::kYes;
    case QMessageBox::No:
      return platform::Answer::kNo;
    case QMessageBox::Cancel:
      return platform::Answer::kCancel;
    default:
      break;
  }
  // A box closed by its window frame answers as its Escape button would.
  return message.buttons == platform::Buttons::kOk ? platform::Answer::kOk
                                                   : platform::Answer::kCancel;
}

std::optional<std::string> QtFrontEnd::ChooseFile(const platform::FileChoice& choice) {
  QFileDialog dialog(
      ParentWindow(),
      ToQString(choice.title.empty() ? (choice.open ? "Open" : "Save As") : choice.title));
  // Qt wants this option set before the dialog's other properties.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(choice.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(choice.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // File names on the system's home platform match their filters whatever their case.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  QStringList filters;
  for (const std::string& filter : NameFilters(choice.filter)) filters << ToQString(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // Qt appends the suffix to a typed name that has none: "press" with "icc" gives "press.icc".
  if (!choice.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(choice.defaultExtension));
  if (!choice.initialName.empty()) {
    const QFileInfo initial(ToQString(choice.initialName));
    if (initial.isDir()) {
      dialog.setDirectory(initial.absoluteFilePath());
    } else {
      // A bare "a.icc" has the path ".", so the dialog starts in the working directory. When the
      // folder does not exist, the dialog keeps its own start folder and only the name is filled
      // in.
      if (!initial.path().isEmpty() && initial.dir().exists()) dialog.setDirectory(initial.path());
      dialog.selectFile(initial.fileName());
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace desktop

namespace desktop {

// This and the four calls below keep no state here; what lasts between them lives in progress_.
void QtFrontEnd::ShowProgress(const platform::ProgressState& state) {
  progress_.Show(state);
}
void QtFrontEnd::CloseProgress() {
  progress_.Close();
}
void QtFrontEnd::ShowBusy(const std::string& text) {
  progress_.ShowBusy(text);
}
void QtFrontEnd::StepBusy() {
  progress_.StepBusy();
}
void QtFrontEnd::CloseBusy() {
  progress_.CloseBusy();
}

}  // namespace desktop
