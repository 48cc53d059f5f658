// Message boxes as the desktop front end shows them: the application's name as the title, the
// text as given, the icon and buttons asked for, and the answer of the button pressed.

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>

#include "DesktopSession.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using test_support::DesktopTest;

using MessageBoxTest = DesktopTest;

TEST_F(MessageBoxTest, IconsButtonsAndAnswers) {
  struct Case {
    Icon icon;
    Buttons buttons;
    QMessageBox::Icon shownIcon;
    QMessageBox::StandardButtons shownButtons;
    QMessageBox::StandardButton pressed;
    Answer answer;
  } cases[] = {
      {Icon::kExclamation, Buttons::kYesNo, QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, Answer::kNo},
      {Icon::kStop, Buttons::kOk, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
       Answer::kOk},
      {Icon::kQuestion, Buttons::kYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Yes, Answer::kYes},
      {Icon::kInformation, Buttons::kOkCancel, QMessageBox::Information,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, Answer::kCancel},
      {Icon::kExclamation, Buttons::kYesNoCancel, QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
       Answer::kCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shownIcon));
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    WhenModal([&](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      box->button(c.pressed)->click();
    });
    const Answer answer = platform::ShowMessage(2150, Icon(c.icon), c.buttons);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(title, "Tintara");
    EXPECT_EQ(text.toStdString(), "Do you sure to exit Tintara£¿");
    EXPECT_EQ(icon, c.shownIcon);
    EXPECT_EQ(buttons, c.shownButtons);
  }
}

// Escape answers as the box's Cancel or only button would, except on Yes and No alone, which
// leave the choice to the user.
TEST_F(MessageBoxTest, EscapeAnswersWhereThereIsACancel) {
  struct Case {
    Buttons buttons;
    Answer answer;
  } cases[] = {{Buttons::kOk, Answer::kOk},
               {Buttons::kOkCancel, Answer::kCancel},
               {Buttons::kYesNoCancel, Answer::kCancel},
               {Buttons::kYesNo, Answer::kNo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    bool stayed = false;
    WhenModal([&](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      QApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      QApplication::postEvent(box,
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
      // After the Escape has been handled, a box still open is answered No.
      QTimer::singleShot(20, box, [&stayed, box] {
        stayed = true;
        box->button(QMessageBox::No)->click();
      });
    });
    EXPECT_EQ(platform::ShowMessage("Go on?", Icon::kExclamation, c.buttons), c.answer);
    EXPECT_EQ(stayed, c.buttons == Buttons::kYesNo);
  }
}

TEST_F(MessageBoxTest, AMessageWithMarkupShowsItAsText) {
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenModal([&](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    text = box->text();
    icon = box->icon();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(platform::ShowMessage("<b>/tmp/a&b.icm</b>", Icon::kStop, Buttons::kOk), Answer::kOk);
  EXPECT_EQ(text, "<b>/tmp/a&b.icm</b>");
  EXPECT_EQ(icon, QMessageBox::Critical);
}

// Each of two messages in a row takes the keyboard: Return, typed where the focus is, answers
// it with its default button. The reason sits below the system's text.
TEST_F(MessageBoxTest, EachMessageTakesTheFocusAndShowsItsReasonBelow) {
  for (int message = 0; message < 2; ++message) {
    SCOPED_TRACE(message);
    bool focused = false;
    QString detail;
    WhenModal([&](QWidget* window) {
      // Once the box is up and its focus settled.
      QTimer::singleShot(20, window, [&focused, &detail, window] {
        auto* box = qobject_cast<QMessageBox*>(window);
        detail = box->informativeText();
        QWidget* focus = QApplication::focusWidget();
        focused = focus != nullptr && focus->window() == box;
        QWidget* target = focused ? focus : window;
        QApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
        if (!focused) QTimer::singleShot(50, box, [box] { box->done(QMessageBox::No); });
      });
    });
    EXPECT_EQ(platform::ShowMessageWithDetail(2190, "/nonexistent/dir/bad.icm: No such file",
                                              Icon::kExclamation, Buttons::kYesNo),
              Answer::kYes);
    EXPECT_TRUE(focused);
    EXPECT_EQ(detail, "/nonexistent/dir/bad.icm: No such file");
  }
}

// The front end is opened again in a later run of the same process, with the application
// object of the first run.
TEST(DesktopSessionTest, OpensAgainAfterARun) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    std::unique_ptr<dialogs::DesktopSession> session = test_support::OpenDesktopSession();
    ASSERT_NE(session, nullptr);
    platform::ScopedFrontEnd scoped(session->Messages());
    DesktopTest::WhenModal([](QWidget* window) {
      qobject_cast<QMessageBox*>(window)->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(platform::ShowMessage(2209, Icon::kStop, Buttons::kOk), Answer::kOk);
  }
}

}  // namespace
