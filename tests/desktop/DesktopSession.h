#pragma once
// A desktop session opened as the colour manager opens it: libpravex-qt.so loaded with dlopen
// from the build's bin folder, on Qt's offscreen platform, its front ends made current. The
// test program links Qt too, so it sees the same application object and can look at (and
// act on) the windows the front end shows.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "platform/FrontEnd.h"
#include "platform/dialogs/DesktopSession.h"
#include "platform/dialogs/DialogFrontEnd.h"

namespace test_support {

inline std::unique_ptr<dialogs::DesktopSession> OpenDesktopSession() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  void* library = ::dlopen(TINTARA_BIN_DIR "/libpravex-qt.so", RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(library, nullptr) << ::dlerror();
  if (library == nullptr) return nullptr;
  const auto open = reinterpret_cast<dialogs::OpenDesktopFunction>(
      ::dlsym(library, dialogs::kOpenDesktopSymbol));
  EXPECT_NE(open, nullptr);
  if (open == nullptr) return nullptr;
  char reason[256] = "";
  std::unique_ptr<dialogs::DesktopSession> session(
      static_cast<dialogs::DesktopSession*>(open(reason, sizeof reason)));
  EXPECT_NE(session, nullptr) << reason;
  return session;
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = OpenDesktopSession();
    ASSERT_NE(session_, nullptr);
    messages_.emplace(session_->Messages());
    dialogs_.emplace(&session_->Dialogs());
  }
  void TearDown() override {
    dialogs_.reset();
    messages_.reset();
    session_.reset();
  }

  // The shown top-level window whose dialog id property is `dialogId`, or null.
  static QWidget* ShownDialog(int dialogId) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible() && window->property("tintaraDialog").toInt() == dialogId) {
        return window;
      }
    }
    return nullptr;
  }

  // The child of `window` with control id `controlId`, or null.
  static QWidget* Control(QWidget* window, int controlId) {
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (child->property("tintaraControl").toInt() == controlId) return child;
    }
    return nullptr;
  }

  // Runs `act` on the innermost modal window once it shows (a message box, a chooser).
 public:
  static void WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      act(modal);
    });
    timer->start(5);
  }

 protected:
  std::unique_ptr<dialogs::DesktopSession> session_;
  std::optional<platform::ScopedFrontEnd> messages_;
  std::optional<dialogs::ScopedDialogFrontEnd> dialogs_;
};

}  // namespace test_support
