#include "desktop/DesktopApplication.h"

#include <dlfcn.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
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

// The platform Qt starts on: the first that QT_QPA_PLATFORM names ("xcb;wayland",
// "offscreen:fontengine=freetype"), else X when DISPLAY is set, else Wayland.
std::string ChosenPlatform() {
  const std::string_view named = Environment("QT_QPA_PLATFORM");
  if (!named.empty()) return std::string(named.substr(0, named.find_first_of(";:")));
  return Environment("DISPLAY").empty() ? "wayland" : "xcb";
}

// Qt ends the process when it cannot load the platform it was told to use.
bool PlatformInstalled(const std::string& platform) {
  const QStringList plugin{"libq" + QString::fromStdString(platform) + "*.so"};
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    if (!QDir(folder + "/platforms").entryList(plugin, QDir::Files).isEmpty()) return true;
  }
  return false;
}

}  // namespace

std::string DisplayProblem() {
  const std::string_view x = Environment("DISPLAY");
  if (Environment("QT_QPA_PLATFORM").empty() && x.empty() && Environment("WAYLAND_DISPLAY").empty()) {
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
           "(QT_QPA_PLATFORM=offscreen draws without one)";
  }
  const std::string platform = ChosenPlatform();
  if (!PlatformInstalled(platform)) {
    return "Qt has no \"" + platform + "\" platform here" +
           (platform == "wayland" ? " (Debian's qt6-wayland provides it)" : "");
  }
  if (platform == "xcb" && !XDisplayAnswers()) {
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
  // Qt keeps argc and argv for the life of the application. A Wayland display alone is used
  // through Wayland: Qt would try X first.
  static char name[] = "Tintara";
  static char platformOption[] = "-platform";
  static char wayland[] = "wayland";
  static char* argv[] = {name, platformOption, wayland, nullptr};
  static int argc = Environment("QT_QPA_PLATFORM").empty() && Environment("DISPLAY").empty() ? 3 : 1;
  if (argc == 1) argv[1] = nullptr;
  static QApplication* application = new QApplication(argc, argv);
  application->setApplicationName("Tintara");
  application->setQuitOnLastWindowClosed(false);
  return true;
}

}  // namespace desktop
