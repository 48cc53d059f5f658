// Dialogs drawn by the desktop front end from their templates: controls where the template
// puts them, mouse and key input reaching the dialog, the program's changes reaching the
// widgets, nested modal dialogs, and what a dialog paints on its canvas.

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWindow>
#include <new>
#include <stdexcept>
#include <vector>

#include "DesktopSession.h"
#include "platform/dialogs/Dialog.h"
#include "platform/FrontEnd.h"
#include "platform/dialogs/PropertySheet.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"

namespace {

using dialogs::kIdBack;
using dialogs::kIdCancel;
using dialogs::kIdNext;
using test_support::DesktopTest;

void Click(QWidget* widget, QPoint at) {
  ASSERT_NE(widget, nullptr);
  const QPointF global = widget->mapToGlobal(QPointF(at));
  QApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), global,
                                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global,
                                                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The null check comes first because the centre is read from the widget itself before the other
// overload can test it.
void Click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  Click(widget, widget->rect().center());
}

// The events carry no text, so this suits keys that act by their code, such as Escape and Right.
// Typing into a field needs events with a text, as the list test builds them.
void PressKey(QWidget* widget, Qt::Key key) {
  QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Handling one posted event can post others, so the queue is run several times. The passes do not
// wait: a timer that is not yet due stays pending.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A page that records its commands and mouse input; Next ends it with OK after running the
// device page nested inside it, which the test leaves with Escape.
class RecordingPage : public dialogs::Dialog {
 public:
  using Dialog::Dialog;
  std::vector<int> commands;
  // Control id and point of each press; the point is in the dialog's client coordinates, not the
  // control's.
  std::vector<std::pair<int, dialogs::Point>> downs;
  int cancels = 0;
  int nestedResult = 0;
  bool nestedWindowSeen = false;

 protected:
  // Each command is recorded before anything else happens, so Next is in the list even while the
  // nested dialog runs. EndDialog comes after the nested DoModal has returned, which makes the
  // inner dialog unwind before the outer one.
  void OnCommand(int id) override {
    commands.push_back(id);
    if (id != kIdNext) return;
    dialogs::Dialog nested(resources::kDevicePage);
    // This must be set up before DoModal, which blocks until the nested window closes. The timer
    // then fires inside the nested loop, where the innermost modal window is the device page.
    DesktopTest::WhenModal([this](QWidget* window) {
      nestedWindowSeen = window->property("tintaraDialog").toInt() == resources::kDevicePage;
      PressKey(window, Qt::Key_Escape);
    });
    nestedResult = nested.DoModal();
    EndDialog(dialogs::kIdOk);
  }
  // Counting without calling the base class or EndDialog keeps the window open, so a test that
  // sends Cancel has to close the page in another way.
  void OnCancel() override { ++cancels; }
  void OnMouseDown(int id, dialogs::Point at) override { downs.emplace_back(id, at); }
};

using DialogWindowTest = DesktopTest;

TEST_F(DialogWindowTest, ControlsLieWhereTheTemplatePutsThem) {
  dialogs::Dialog page(resources::kStartPage);
  ASSERT_TRUE(page.Create());
  QWidget* window = ShownDialog(resources::kStartPage);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Tintara");
  const dialogs::Rect client = page.ClientRect();
  // QWidget's size leaves out the window frame, so it can be compared with the dialog's client
  // area.
  EXPECT_EQ(window->size(), QSize(client.width, client.height));
  for (const dialogs::ControlTemplate& control : page.Template().controls) {
    // Control returns the first child with a given id, so it could not tell apart controls that
    // share the static id.
    if (control.id == dialogs::kIdStatic) continue;
    SCOPED_TRACE(control.id);
    QWidget* widget = Control(window, control.id);
    ASSERT_NE(widget, nullptr);
    const dialogs::Rect r = page.ControlRect(control.id);
    EXPECT_EQ(widget->geometry(), QRect(r.x, r.y, r.width, r.height));
    // Qt reports a child as visible only while its window is shown too; ShownDialog has already
    // made sure of that.
    EXPECT_EQ(widget->isVisible(), !control.Has(dialogs::kHidden));
  }
  page.DestroyWindow();
}

// The read-only fields of the viewer's tag table hold their text whole, descenders included
// ("gXYZ" must not read "qXYZ"), and a dialog's frame has no maximise or minimise box.
TEST_F(DialogWindowTest, ReadOnlyFieldsHoldTheirTextAndDialogsCannotBeMaximised) {
  dialogs::Dialog page(2126);  // the first tag table page of the viewer
  ASSERT_TRUE(page.Create());
  page.SetText(2298, "gXYZ");
  QWidget* window = ShownDialog(2126);
  ASSERT_NE(window, nullptr);
  Settle();
  int fields = 0;
  for (const dialogs::ControlTemplate& control : page.Template().controls) {
    if (control.kind != dialogs::ControlKind::kStaticText || !control.Has(dialogs::kSunken))
      continue;
    auto* label = qobject_cast<QLabel*>(Control(window, control.id));
    if (label == nullptr) continue;
    ++fields;
    const QRect inside = label->contentsRect();
    const QFontMetrics metrics(label->font());
    EXPECT_GE(inside.height(), metrics.ascent() + metrics.descent()) << control.id;
    EXPECT_TRUE(label->alignment() & Qt::AlignVCenter) << control.id;
  }
  EXPECT_GT(fields, 0);
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  page.DestroyWindow();
}

// A handler that throws: the user is told why and the window stays, rather than the
// exception crossing Qt's event loop.
class FailingPage : public dialogs::Dialog {
 public:
  using Dialog::Dialog;

 protected:
  void OnCommand(int id) override {
    if (id == kIdNext) throw std::runtime_error("the disk went away");
    if (id == kIdBack) throw std::bad_alloc();
  }
};

TEST_F(DialogWindowTest, AFailingHandlerShowsWhyAndLeavesTheWindowOpen) {
  const struct Case {
    int button;
    const char* text;
  } cases[] = {{kIdNext, "Tintara could not finish this step: the disk went away"},
               {kIdBack, "Tintara ran out of memory and could not finish this step."}};
  FailingPage page(resources::kManagementPage);
  ASSERT_TRUE(page.Create());
  QWidget* window = ShownDialog(resources::kManagementPage);
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QString shown;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      shown = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    qobject_cast<QPushButton*>(Control(window, c.button))->click();
    Settle();
    EXPECT_EQ(shown.toStdString(), c.text);
    EXPECT_FALSE(page.Ended());
    EXPECT_TRUE(window->isVisible());
  }
  page.DestroyWindow();
}

TEST_F(DialogWindowTest, ClicksReachTheDialogAndItsChangesReachTheWidgets) {
  RecordingPage page(resources::kStartPage);
  // The radio is checked before any window exists. The dialog object holds the state, and Create
  // has to carry it over to the new widgets.
  page.CheckRadioButton(resources::kProfileManagerRadio, resources::kEnvironmentRadio,
                        resources::kProfileManagerRadio);
  ASSERT_TRUE(page.Create());
  QWidget* window = ShownDialog(resources::kStartPage);
  ASSERT_NE(window, nullptr);
  auto* manager = qobject_cast<QRadioButton*>(Control(window, resources::kProfileManagerRadio));
  auto* select = qobject_cast<QRadioButton*>(Control(window, resources::kSelectSystemRadio));
  ASSERT_TRUE(manager != nullptr && select != nullptr);
  EXPECT_TRUE(manager->isChecked());

  Click(select);
  Settle();
  EXPECT_TRUE(page.Checked(resources::kSelectSystemRadio));
  EXPECT_FALSE(page.Checked(resources::kProfileManagerRadio));
  EXPECT_TRUE(select->isChecked());
  EXPECT_FALSE(manager->isChecked()) << "the group's other radio stays checked on screen";
  // One click gives exactly one command: unchecking the group's other radio as a consequence must
  // not report a command of its own.
  EXPECT_EQ(page.commands, std::vector<int>{resources::kSelectSystemRadio});

  // A disabled button takes no click; the program's changes show at once.
  page.Enable(kIdBack, false);
  QWidget* back = Control(window, kIdBack);
  EXPECT_FALSE(back->isEnabled());
  Click(back);
  Settle();
  // The count is still 1 from the radio click, so the disabled button added nothing.
  EXPECT_EQ(page.commands.size(), 1u);
  page.SetText(kIdNext, "&Finish");
  // Qt keeps the ampersand in the text and uses it to mark the shortcut letter, so the string
  // comes back unchanged.
  EXPECT_EQ(qobject_cast<QPushButton*>(Control(window, kIdNext))->text(), "&Finish");
  page.Show(resources::kEnvironmentRadio, false);
  EXPECT_FALSE(Control(window, resources::kEnvironmentRadio)->isVisible());

  // Escape and the close box go to the dialog's Cancel, which decides whether it closes.
  PressKey(window, Qt::Key_Escape);
  Settle();
  window->close();
  Settle();
  // One cancel comes from Escape and one from close().
  EXPECT_EQ(page.cancels, 2);
  EXPECT_TRUE(window->isVisible());
  page.DestroyWindow();
}

TEST_F(DialogWindowTest, NestedModalDialogsUnwindInOrder) {
  RecordingPage page(resources::kManagementPage);
  // Both clicks are queued in one go and delivered in order: the radio first, then Next, whose
  // handler opens the nested page while that click is still being handled.
  WhenModal([](QWidget* window) {
    Click(Control(window, resources::kCreateRadio));
    Click(Control(window, kIdNext));
  });
  EXPECT_EQ(page.DoModal(), dialogs::kIdOk);
  // The window is gone by now, so this reads the state kept in the dialog object.
  EXPECT_TRUE(page.Checked(resources::kCreateRadio));
  EXPECT_EQ(page.commands, (std::vector<int>{resources::kCreateRadio, kIdNext}));
  EXPECT_TRUE(page.nestedWindowSeen);
  EXPECT_EQ(page.nestedResult, kIdCancel);
  EXPECT_EQ(ShownDialog(resources::kManagementPage), nullptr);
}

TEST_F(DialogWindowTest, PictureMouseInputCaptureAndCursor) {
  RecordingPage page(resources::kWelcomePage);
  ASSERT_TRUE(page.Create());
  QWidget* window = ShownDialog(resources::kWelcomePage);
  ASSERT_NE(window, nullptr);
  const dialogs::Rect picture = page.ControlRect(resources::kWizardPicture);
  // The press is at (3, 4) within the picture, and the dialog must receive it moved by the
  // picture's origin. A picture at (10, 20), for example, would give (13, 24).
  Click(Control(window, resources::kWizardPicture), QPoint(3, 4));
  Settle();
  // The surface itself, between the controls, is control 0.
  Click(window->childAt(2, 2), QPoint(2, 2));
  Settle();
  ASSERT_EQ(page.downs.size(), 2u);
  EXPECT_EQ(page.downs[0].first, resources::kWizardPicture);
  EXPECT_EQ(page.downs[0].second, (dialogs::Point{picture.x + 3, picture.y + 4}));
  EXPECT_EQ(page.downs[1].first, 0);
  EXPECT_EQ(page.downs[1].second, (dialogs::Point{2, 2}));

  // Capture takes the mouse for the picture until released; the cursor shape shows over it.
  QWidget* pictureWidget = Control(window, resources::kWizardPicture);
  // Capture, release and cursor changes take effect within the call, so no Settle is needed before
  // the checks.
  page.SetCapture(resources::kWizardPicture);
  EXPECT_EQ(QWidget::mouseGrabber(), pictureWidget);
  page.SetCursor(dialogs::CursorShape::kSizeNorthSouth);
  EXPECT_EQ(pictureWidget->cursor().shape(), Qt::SizeVerCursor);
  page.ReleaseCapture();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  page.SetCursor(dialogs::CursorShape::kArrow);
  EXPECT_EQ(pictureWidget->cursor().shape(), Qt::ArrowCursor);
  page.DestroyWindow();
}

// A modeless window that its own button closes.
class SelfClosingDialog : public dialogs::Dialog {
 public:
  SelfClosingDialog() : Dialog(resources::kStartPage) {}

 protected:
  void OnCommand(int id) override {
    // The window is destroyed from within its own button's click, so the front end still has that
    // widget's event handling on the stack when this returns.
    if (id == kIdNext) DestroyWindow();
  }
};

TEST_F(DialogWindowTest, AModelessWindowClosesFromItsOwnButton) {
  {
    // The inner scope ends the dialog's life before the last Settle, so events still queued for
    // the window are delivered with no dialog behind it.
    SelfClosingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    QWidget* window = ShownDialog(resources::kStartPage);
    ASSERT_NE(window, nullptr);
    Click(Control(window, kIdNext));
    Settle();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(ShownDialog(resources::kStartPage), nullptr);
  }
  Settle();  // the window goes after the dialog; nothing of it may reach the dialog now
}

// Windows draws lines without their end point and rectangle outlines inside the rectangle.
class PaintingDialog : public dialogs::Dialog {
 public:
  PaintingDialog() : Dialog(Template()) {}

 protected:
  void OnPaint(int id, dialogs::Canvas& canvas) override {
    // Painting is asked for by control id, and 0 is the dialog's own surface.
    if (id != 0) return;
    // Position and size, not two corners: the fill covers pixels 10 to 29 both ways, and 30 is
    // already outside.
    canvas.FillRectangle(dialogs::Rect{10, 10, 20, 20}, dialogs::Colour{255, 0, 0});
    canvas.SetPen(dialogs::Pen{dialogs::Colour{0, 0, 255}, 1});
    // Draws x from 40 to 49 and leaves out 50.
    canvas.Line(dialogs::Point{40, 5}, dialogs::Point{50, 5});
    // The outline's corners are (60, 10) and (69, 19), in the pen's blue; the inside keeps its
    // background.
    canvas.Rectangle(dialogs::Rect{60, 10, 10, 10});
  }

 private:
  // A template without controls, so no widget covers the painted pixels. It is static because the
  // base class needs its result before this object is constructed. Its size has to take in the
  // pixels the test reads, up to x 70 and y 30.
  static dialogs::DialogTemplate Template() {
    dialogs::DialogTemplate empty;
    empty.id = 9001;
    empty.title = "Painting";
    empty.width = 100;
    empty.height = 40;
    return empty;
  }
};

TEST_F(DialogWindowTest, CanvasDrawsAsTheSystemDraws) {
  PaintingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  QWidget* window = ShownDialog(9001);
  ASSERT_NE(window, nullptr);
  // grab() renders the window on the spot, so no events need to run first. Reading the image by
  // widget coordinates relies on one image pixel per widget pixel.
  const QImage picture = window->grab().toImage();
  const auto at = [&](int x, int y) { return QColor(picture.pixel(x, y)); };
  EXPECT_EQ(at(10, 10), QColor(255, 0, 0));
  EXPECT_EQ(at(29, 29), QColor(255, 0, 0));
  EXPECT_NE(at(30, 30), QColor(255, 0, 0));
  EXPECT_NE(at(9, 9), QColor(255, 0, 0));
  EXPECT_EQ(at(40, 5), QColor(0, 0, 255));
  EXPECT_EQ(at(49, 5), QColor(0, 0, 255));
  EXPECT_NE(at(50, 5), QColor(0, 0, 255)) << "the line's end point is drawn";
  EXPECT_EQ(at(60, 10), QColor(0, 0, 255));
  EXPECT_EQ(at(69, 19), QColor(0, 0, 255));
  EXPECT_NE(at(70, 20), QColor(0, 0, 255)) << "the outline lies outside the rectangle";
  EXPECT_NE(at(65, 15), QColor(0, 0, 255)) << "the outline is filled";
  dialog.DestroyWindow();
}

class CountingPage : public dialogs::PropertyPage {
 public:
  CountingPage(int templateId, std::string tab) : PropertyPage(templateId, std::move(tab)) {}
  // Counts how often the page was set up and how often OK reached it, which tells shown pages from
  // those left unopened.
  int initialised = 0;
  int applied = 0;

 protected:
  bool OnInitDialog() override {
    ++initialised;
    return true;
  }
  void OnOK() override { ++applied; }
};

// A sheet shows its pages under tabs, initialises a page when it is first shown, leaves out
// the buttons it is told to, and applies every page that was shown when OK is pressed.
TEST_F(DialogWindowTest, SheetTabsButtonsAndOk) {
  CountingPage first(resources::kManagementPage, "Manage");
  CountingPage second(resources::kDevicePage, "Device");
  CountingPage third(resources::kStartPage, "Start");
  dialogs::PropertySheet sheet("Tintara   -----   Sheet", dialogs::kOkCancel);
  sheet.AddPage(first);
  sheet.AddPage(second);
  sheet.AddPage(third);
  QStringList tabs, buttons;
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "Tintara   -----   Sheet");
    auto* tabWidget = window->findChild<QTabWidget*>();
    ASSERT_NE(tabWidget, nullptr);
    for (int i = 0; i < tabWidget->count(); ++i) tabs << tabWidget->tabText(i);
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      // The search goes down through the pages as well, so the parent test keeps only the sheet's
      // own buttons.
      if (button->parentWidget() == window) buttons << button->text();
    }
    Click(tabWidget->tabBar(), tabWidget->tabBar()->tabRect(1).center());
    // OK is pressed 20 ms later so that the queued tab click is handled first and the second page
    // is shown. With the window as context, the call is dropped if the window is gone by then.
    QTimer::singleShot(20, window, [window] { Click(Control(window, dialogs::kIdOk)); });
  });
  EXPECT_EQ(sheet.DoModal(), dialogs::kIdOk);
  EXPECT_EQ(tabs, (QStringList{"Manage", "Device", "Start"}));
  EXPECT_EQ(buttons, (QStringList{"OK", "Cancel"}));
  EXPECT_EQ(first.initialised, 1);
  EXPECT_EQ(second.initialised, 1);
  // The third tab was not opened, so its page is neither initialised nor applied, while the first
  // was shown on opening and the second by the click.
  EXPECT_EQ(third.initialised, 0);
  EXPECT_EQ(first.applied, 1);
  EXPECT_EQ(second.applied, 1);
  EXPECT_EQ(third.applied, 0);
}

// A wizard page whose Next runs a sheet, closing the page before it (as the viewer's open page
// does) or after it.
class SheetPage : public dialogs::Dialog {
 public:
  SheetPage(bool closesFirst, dialogs::PropertySheet& sheet)
      : Dialog(resources::kManagementPage), closesFirst_(closesFirst), sheet_(sheet) {}

 protected:
  void OnCommand(int id) override {
    if (id != kIdNext) return;
    if (closesFirst_) EndDialog(dialogs::kIdOk);
    sheet_.DoModal();
    EndDialog(dialogs::kIdOk);
  }

 private:
  bool closesFirst_;
  dialogs::PropertySheet& sheet_;
};

// A sheet that a closed wizard page runs takes the place of the wizard's window, which would
// show the closed page around a smaller sheet: the window hides, and the sheet opens where it
// was, as its dialog. A sheet that an open page runs is a dialog over the page.
TEST_F(DialogWindowTest, ASheetThatAClosedPageRunsTakesTheWizardsPlace) {
  for (const bool closesFirst : {true, false}) {
    SCOPED_TRACE(closesFirst);
    // The window is taller than the sheet, as the colour manager's is.
    const dialogs::ScopedWizardWindow wizard(300, 260);
    CountingPage shown(resources::kDevicePage, "Device");
    dialogs::PropertySheet sheet("Tintara   -----   Sheet", dialogs::kOkCancel);
    sheet.AddPage(shown);
    SheetPage page(closesFirst, sheet);
    QWidget* wizardWindow = nullptr;
    QPoint wizardPlace;
    bool wizardShown = false;
    QWidget* sheetParent = nullptr;
    QPoint sheetPlace;
    WhenModal([&](QWidget* window) {
      wizardWindow = window;
      wizardPlace = window->pos();
      WhenModal([&](QWidget* sheetWindow) {
        wizardShown = wizardWindow->isVisible();
        sheetParent = sheetWindow->parentWidget();
        sheetPlace = sheetWindow->pos();
        Click(Control(sheetWindow, dialogs::kIdOk));
      });
      Click(Control(window, kIdNext));
    });
    EXPECT_EQ(page.DoModal(), dialogs::kIdOk);
    ASSERT_NE(wizardWindow, nullptr);
    EXPECT_EQ(shown.applied, 1);
    EXPECT_EQ(sheetParent, wizardWindow);
    EXPECT_EQ(wizardShown, !closesFirst);
    if (closesFirst) {
      EXPECT_EQ(sheetPlace, wizardPlace);
    }
  }
}

// A page that closes, runs a sheet and then asks a question, as the viewer's open page does.
class QuestionAfterSheetPage : public dialogs::Dialog {
 public:
  explicit QuestionAfterSheetPage(dialogs::PropertySheet& sheet)
      : Dialog(resources::kManagementPage), sheet_(sheet) {}
  platform::Answer answer = platform::Answer::kCancel;

 protected:
  void OnCommand(int id) override {
    if (id != kIdNext) return;
    EndDialog(dialogs::kIdOk);
    sheet_.DoModal();
    answer = platform::ShowMessage(resources::kOtherFunctionsQuestion,
                                   platform::Icon::kExclamation, platform::Buttons::kYesNo);
  }

 private:
  dialogs::PropertySheet& sheet_;
};

// The question asked once the sheet in the wizard's place has closed, when no window is
// active, opens centred over where the wizard's window was (the user had moved it), not
// centred on the screen.
TEST_F(DialogWindowTest, AQuestionAfterTheSheetOpensWhereTheWizardWas) {
  const dialogs::ScopedWizardWindow wizard(300, 260);
  CountingPage shown(resources::kDevicePage, "Device");
  dialogs::PropertySheet sheet("Tintara   -----   Sheet", dialogs::kOkCancel);
  sheet.AddPage(shown);
  QuestionAfterSheetPage page(sheet);
  QWidget* wizardWindow = nullptr;
  QRect wizardPlace;
  QWidget* questionParent = nullptr;
  QPoint questionCentre;
  WhenModal([&](QWidget* window) {
    wizardWindow = window;
    window->windowHandle()->setPosition(QPoint(23, 31));
    Settle();
    wizardPlace = window->geometry();
    WhenModal([&](QWidget* sheetWindow) {
      Click(Control(sheetWindow, dialogs::kIdOk));
      WhenModal([&](QWidget* question) {
        questionParent = question->parentWidget();
        questionCentre = question->geometry().center();
        auto* box = qobject_cast<QMessageBox*>(question);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Yes)->click();
      });
    });
    Click(Control(window, kIdNext));
  });
  ASSERT_EQ(page.DoModal(), dialogs::kIdOk);
  EXPECT_EQ(page.answer, platform::Answer::kYes);
  ASSERT_NE(wizardWindow, nullptr);
  EXPECT_EQ(questionParent, wizardWindow);
  // Centred to within a pixel (odd sizes halve unevenly).
  EXPECT_LE((questionCentre - wizardPlace.center()).manhattanLength(), 2)
      << "question at " << questionCentre.x() << "," << questionCentre.y() << ", wizard at "
      << wizardPlace.center().x() << "," << wizardPlace.center().y();
}

// The wizard's window keeps the place the user moved it to (a move by the window manager,
// not by the program) while a sheet takes its place and after: the sheet's client area opens
// where the window's was, and the next page shows the window's client area there again,
// rather than where the frame was or centred on the screen anew.
TEST_F(DialogWindowTest, TheWizardsWindowKeepsItsPlaceAcrossASheet) {
  const dialogs::ScopedWizardWindow wizard(300, 260);
  CountingPage shown(resources::kDevicePage, "Device");
  dialogs::PropertySheet sheet("Tintara   -----   Sheet", dialogs::kOkCancel);
  sheet.AddPage(shown);
  SheetPage page(true, sheet);
  QWidget* wizardWindow = nullptr;
  QPoint movedTo;
  QPoint sheetPlace;
  WhenModal([&](QWidget* window) {
    wizardWindow = window;
    movedTo = window->geometry().topLeft() + QPoint(-57, 43);
    window->windowHandle()->setPosition(movedTo);
    Settle();
    WhenModal([&](QWidget* sheetWindow) {
      sheetPlace = sheetWindow->geometry().topLeft();
      Click(Control(sheetWindow, dialogs::kIdOk));
    });
    Click(Control(window, kIdNext));
  });
  ASSERT_EQ(page.DoModal(), dialogs::kIdOk);
  ASSERT_NE(wizardWindow, nullptr);
  EXPECT_EQ(sheetPlace, movedTo);
  dialogs::Dialog next(resources::kManagementPage);
  QPoint shownAgainAt;
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(window, wizardWindow);
    shownAgainAt = window->geometry().topLeft();
    Click(Control(window, dialogs::kIdCancel));
  });
  EXPECT_EQ(next.DoModal(), dialogs::kIdCancel);
  EXPECT_EQ(shownAgainAt, movedTo);
}

// Lists, trees, edits and trackbars: the program's items and positions show, and the user's
// choices, typing and keys come back to the dialog.
class ListsDialog : public dialogs::Dialog {
 public:
  // The ids must differ from one another and from 0, because Control takes the first match and a
  // widget without the id property reads as 0.
  static constexpr int kList = 10, kCombo = 11, kNumber = 12, kTree = 13, kTrack = 14;
  ListsDialog() : Dialog(Template()) {}
  std::vector<int> selectionChanges;

 protected:
  // Records changes made by the user; the test expects none for selections the program sets.
  void OnSelectionChange(int id) override { selectionChanges.push_back(id); }

 private:
  static dialogs::DialogTemplate Template() {
    using dialogs::ControlKind;
    using dialogs::Rect;
    dialogs::DialogTemplate t;
    t.id = 9002;
    t.title = "Lists";
    t.width = 200;
    t.height = 120;
    t.controls = {
        {kList, ControlKind::kListBox, "", Rect{5, 5, 90, 50}, dialogs::kSort},
        {kCombo, ControlKind::kComboBox, "", Rect{100, 5, 90, 60}, dialogs::kDropDownList},
        {kNumber, ControlKind::kEdit, "", Rect{100, 25, 90, 12}, dialogs::kNumber},
        {kTree, ControlKind::kTreeView, "", Rect{5, 60, 90, 55}},
        {kTrack, ControlKind::kTrackbar, "", Rect{100, 60, 90, 15}},
    };
    return t;
  }
};

TEST_F(DialogWindowTest, ListsTreesEditsAndTrackbars) {
  ListsDialog dialog;
  // Added out of order on purpose: the sorted box must hold Adobe.icm, Gendisp7.icm, Hpsjtw.icm as
  // items 0, 1 and 2.
  for (const char* item : {"Gendisp7.icm", "Hpsjtw.icm", "Adobe.icm"}) {
    dialog.AddItem(ListsDialog::kList, item);
  }
  dialog.AddItem(ListsDialog::kCombo, "Perceptual");
  dialog.AddItem(ListsDialog::kCombo, "Colorimetric");
  dialog.SetSelection(ListsDialog::kCombo, 1);
  // Parent 0 puts the item at the top level, and the returned number serves as the parent of the
  // next one.
  const int root = dialog.InsertTreeItem(ListsDialog::kTree, 0, "Tags");
  const int child = dialog.InsertTreeItem(ListsDialog::kTree, root, "rXYZ");
  dialog.SelectTreeItem(ListsDialog::kTree, child);
  dialog.SetRange(ListsDialog::kTrack, 0, 50);
  dialog.SetPosition(ListsDialog::kTrack, 20);
  ASSERT_TRUE(dialog.Create());
  QWidget* window = ShownDialog(9002);
  ASSERT_NE(window, nullptr);

  auto* list = qobject_cast<QListWidget*>(Control(window, ListsDialog::kList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "Adobe.icm");  // the sorted box keeps its order
  EXPECT_TRUE(list->selectedItems().isEmpty());
  auto* combo = qobject_cast<QComboBox*>(Control(window, ListsDialog::kCombo));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "Colorimetric");
  EXPECT_FALSE(combo->isEditable());
  auto* tree = qobject_cast<QTreeWidget*>(Control(window, ListsDialog::kTree));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "rXYZ");
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(0));
  auto* track = qobject_cast<QSlider*>(Control(window, ListsDialog::kTrack));
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->maximum(), 50);
  EXPECT_EQ(track->value(), 20);

  // Item views take the mouse on their viewport, and visualItemRect is in the viewport's
  // coordinates too, so the click goes there and not to the list widget.
  Click(list->viewport(), list->visualItemRect(list->item(2)).center());
  QWidget* number = Control(window, ListsDialog::kNumber);
  number->setFocus();
  for (const char* key : {"1", "2", "a", "3"}) {
    // The key code is 0 because the field inserts the event's text; of 1, 2, a and 3 the number
    // style must drop the letter and leave 123.
    QApplication::postEvent(number, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, key));
  }
  // Right moves the trackbar one step, from 20 to 21.
  PressKey(track, Qt::Key_Right);
  Settle();
  EXPECT_EQ(dialog.Selection(ListsDialog::kList), 2);
  // Only the click on the list is reported; the combo and tree selections made before Create leave
  // no entry.
  EXPECT_EQ(dialog.selectionChanges, std::vector<int>{ListsDialog::kList});
  EXPECT_EQ(dialog.Text(ListsDialog::kNumber), "123") << "a number field took a letter";
  EXPECT_EQ(dialog.Position(ListsDialog::kTrack), 21);

  dialog.ClearItems(ListsDialog::kList);
  // The same list widget is emptied at once, so the pointer found earlier still serves.
  EXPECT_EQ(list->count(), 0);
  dialog.DestroyWindow();
}

}  // namespace
