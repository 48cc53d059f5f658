#include "desktop/DesktopApplication.h"

#include <dlfcn.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace desktop {
namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Opens and closes a connection to the X display through libxcb, the library Qt's own X
// platform uses, so that a display that is named but not running gives a reason instead of
// ending the process.
bool XDisplayAnswers() {
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  bool answers = false;
  if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
    void* connection = connect(nullptr, nullptr);
    answers = connection != nullptr && hasError(connection) == 0;
    if (connection != nullptr) disconnect(connection);
  }
  ::dlclose(xcb);
  return answers;
}

// Qt's notes and warnings (a platform's missing feature, a runtime folder it made) are for
// developers: they show with the debug trace only. Errors always show.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if ((type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) &&
      Environment("PRAVEX_TRACE").empty()) {
    return;
  }
  std::fprintf(stderr, "Qt: %s\n", qPrintable(text));
}

}  // namespace

std::string DisplayProblem() {
  const std::string_view platform = Environment("QT_QPA_PLATFORM");
  const std::string_view x = Environment("DISPLAY");
  const std::string_view wayland = Environment("WAYLAND_DISPLAY");
  if (platform.empty() && x.empty() && wayland.empty()) {
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
           "(QT_QPA_PLATFORM=offscreen draws without one)";
  }
  const bool onX = platform.starts_with("xcb") || (platform.empty() && !x.empty());
  if (onX && !XDisplayAnswers()) {
    return "the X display \"" + std::string(x) + "\" does not answer";
  }
  return {};
}

bool StartApplication(std::string& reason) {
  if (QCoreApplication::instance() != nullptr) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) return true;
    reason = "the program runs Qt without widgets";
    return false;
  }
  reason = DisplayProblem();
  if (!reason.empty()) return false;
  qInstallMessageHandler(QtMessage);
  // Qt keeps argc and argv for the life of the application.
  static int argc = 1;
  static char name[] = "Tintara";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  application->setApplicationName("Tintara");
  application->setQuitOnLastWindowClosed(false);
  return true;
}

}  // namespace desktop
