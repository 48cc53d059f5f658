// The one symbol of libpravex-qt.so: a desktop session for one run of the colour manager.

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <cstdio>
#include <exception>
#include <memory>

#include "desktop/DesktopApplication.h"
#include "desktop/DialogWindows.h"
#include "desktop/EventScript.h"
#include "desktop/GallerySession.h"
#include "desktop/QtDialogFrontEnd.h"
#include "desktop/QtFrontEnd.h"
#include "desktop/WidgetIds.h"
#include "platform/dialogs/PageRegistry.h"

namespace desktop {
namespace {

// The height of the title bar drawn above a window's picture.
constexpr int kTitleBarHeight = 22;

// Draws the title bar itself, in fixed colours, above the client picture, which moves down by the
// bar's height. The result does not depend on any window manager's frame.
QImage WithTitle(const QImage& client, const QString& title, const QFont& font) {
  QImage picture(client.width(), client.height() + kTitleBarHeight, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 128));
  QPainter painter(&picture);
  QFont bold = font;
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(Qt::white);
  painter.drawText(QRect(6, 0, client.width() - 12, kTitleBarHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, title);
  painter.drawImage(0, kTitleBarHeight, client);
  return picture;
}

// Leaves `error` untouched on success.
bool SavePicture(QWidget& window, const QFont& font, const std::string& path,
                 std::string& error) {
  const QImage picture = WithTitle(window.grab().toImage(), window.windowTitle(), font);
  if (picture.save(QString::fromStdString(path), "PNG")) return true;
  error = "cannot write " + path;
  return false;
}

// Showing the window and processing events lets Qt lay it out and deliver its first events before
// the picture is taken. No modal loop is started.
bool SaveWindow(QWidget& window, const QFont& font, const std::string& path, std::string& error) {
  window.show();
  QApplication::processEvents();
  const bool saved = SavePicture(window, font, path, error);
  window.hide();
  return saved;
}

// Joins the message and dialog front ends and the optional test script into one session, and takes
// the gallery's pictures through the same window-making code that real runs use. The members'
// order matters, as they are destroyed from last to first.
class QtSession final : public GallerySession {
 public:
  explicit QtSession(std::unique_ptr<EventScript> script) : script_(std::move(script)) {}

  platform::FrontEnd& Messages() override { return messages_; }
  dialogs::DialogFrontEnd& Dialogs() override { return dialogs_; }

  bool SaveDialogPicture(dialogs::Dialog& dialog, const std::string& path,
                         std::string& error) override {
    // The window lives only for this call and is destroyed before it returns; the dialog stays the
    // caller's.
    const std::unique_ptr<DialogWindow> window = dialogs_.MakeWindow(dialog);
    return SaveWindow(*window, dialogs_.Font(), path, error);
  }

  bool SavePagePicture(int pageId, const std::string& path, std::string& error) override {
    // Checked first because the callback below would otherwise not run, leaving a false result
    // without a reason.
    if (!dialogs::IsPageRegistered(pageId)) {
      error = "no page " + std::to_string(pageId) + " is registered";
      return false;
    }
    bool saved = false;
    // Must be set before RunPage, which returns only when the page has ended. The callback runs
    // inside that call, so it may refer to the locals here, and its EndDialog is what brings
    // RunPage back.
    dialogs_.LookAtNextModal([&](QWidget& window, dialogs::Dialog& dialog) {
      saved = SavePicture(window, dialogs_.Font(), path, error);
      dialog.EndDialog(dialogs::kIdCancel);
    });
    // The page, and any message it raises while opening, has to reach this session's front ends,
    // so both are put in place before RunPage.
    const dialogs::ScopedDialogFrontEnd scoped(&dialogs_);
    const platform::ScopedFrontEnd messages(messages_);
    dialogs::RunPage(pageId);
    return saved;
  }

  bool SaveMessagePicture(const platform::Message& message, const std::string& path,
                          std::string& error) override {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(message);
    return SaveWindow(*box, dialogs_.Font(), path, error);
  }

 private:
  // The dialog front end outlives the message front end, whose progress windows it closes.
  QtDialogFrontEnd dialogs_;
  QtFrontEnd messages_;
  // Last, so that it is gone first and can tell whether the run ended before its script.
  std::unique_ptr<EventScript> script_;
};

// A null buffer or a size below 1 means the caller wants no reason. A longer text is cut to fit,
// and snprintf still ends it with a zero.
void WriteReason(char* reason, int reasonSize, const std::string& text) {
  if (reason != nullptr && reasonSize > 0) {
    std::snprintf(reason, static_cast<std::size_t>(reasonSize), "%s", text.c_str());
  }
}

}  // namespace
}  // namespace desktop

// Returns a new session, or null with the reason written to the caller's buffer. Exceptions are
// caught here because they must not cross the C interface.
extern "C" __attribute__((visibility("default"))) void* TintaraOpenDesktop(char* reason,
                                                                         int reasonSize) {
  try {
    std::string why;
    // Has to come before the session is made, since Qt needs its application object before widgets
    // are created and timers started.
    if (!desktop::StartApplication(why)) {
      desktop::WriteReason(reason, reasonSize, why);
      return nullptr;
    }
    // Converted to the base class before it becomes a void pointer, so the receiver must cast it
    // back to exactly dialogs::DesktopSession*; a cast to another class could give a wrong
    // address.
    dialogs::DesktopSession* session =
        new desktop::QtSession(desktop::EventScript::FromEnvironment());
    return session;
  } catch (const std::exception& error) {
    // A script that cannot be read or parsed ends up here too, with the offending path or line in
    // the reason.
    desktop::WriteReason(reason, reasonSize, error.what());
  } catch (...) {
    desktop::WriteReason(reason, reasonSize, "the desktop front end could not start");
  }
  return nullptr;
}
