// List boxes through real Qt events: a click or an arrow key selects an item, a double-click
// or Enter opens it; Enter that the dialog has no use for presses the default button.

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <vector>

#include "DesktopSession.h"
#include "platform/dialogs/Dialog.h"

namespace {

using test_support::DesktopTest;

void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QApplication::postEvent(
      widget, new QMouseEvent(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              held, Qt::NoModifier));
}

void Key(QWidget* widget, Qt::Key key) {
  QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A list of three items and an OK button that is the default; it notes each opened item, and
// uses those of the first two rows only.
class ListDialog : public dialogs::Dialog {
 public:
  static constexpr int kList = 10;
  ListDialog() : Dialog(Template()) {}
  std::vector<int> opened;

 protected:
  bool OnInitDialog() override {
    for (const char* item : {"one", "two", "three"}) AddItem(kList, item);
    return true;
  }
  bool OnItemActivate(int id) override {
    if (id != kList) return false;
    opened.push_back(Selection(kList));
    return Selection(kList) < 2;
  }

 private:
  static dialogs::DialogTemplate Template() {
    dialogs::DialogTemplate t;
    t.id = 9003;
    t.title = "List";
    t.width = 120;
    t.height = 80;
    t.controls = {
        {kList, dialogs::ControlKind::kListBox, "", dialogs::Rect{5, 5, 110, 50},
         dialogs::kTabStop},
        {dialogs::kIdOk, dialogs::ControlKind::kPushButton, "OK", dialogs::Rect{60, 60, 50, 14},
         dialogs::kTabStop | dialogs::kDefaultButton},
    };
    return t;
  }
};

using ListActivationTest = DesktopTest;

TEST_F(ListActivationTest, ClicksAndArrowsSelectDoubleClicksAndEnterOpen) {
  ListDialog dialog;
  std::vector<std::vector<int>> openedAfter;
  std::vector<int> selectedAfter;
  bool endedEarly = true;
  WhenModal([&](QWidget* window) {
    auto* list = qobject_cast<QListWidget*>(Control(window, ListDialog::kList));
    ASSERT_NE(list, nullptr);
    QWidget* viewport = list->viewport();
    const auto centre = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
    const auto note = [&] {
      Settle();
      openedAfter.push_back(dialog.opened);
      selectedAfter.push_back(dialog.Selection(ListDialog::kList));
    };
    list->setFocus();
    Mouse(viewport, QEvent::MouseButtonPress, centre(0));
    Mouse(viewport, QEvent::MouseButtonRelease, centre(0));
    note();  // a click selects "one"
    Key(list, Qt::Key_Down);
    note();  // Down selects "two"
    Mouse(viewport, QEvent::MouseButtonPress, centre(0));
    Mouse(viewport, QEvent::MouseButtonRelease, centre(0));
    Mouse(viewport, QEvent::MouseButtonDblClick, centre(0));
    Mouse(viewport, QEvent::MouseButtonRelease, centre(0));
    note();  // a double-click opens "one"
    Key(list, Qt::Key_Down);
    Key(list, Qt::Key_Return);
    note();  // Enter opens "two", and the dialog stays
    endedEarly = !window->isVisible();
    Key(list, Qt::Key_Down);
    Key(list, Qt::Key_Return);  // "three" is of no use: Enter presses OK
  });
  EXPECT_EQ(dialog.DoModal(), dialogs::kIdOk);
  EXPECT_FALSE(endedEarly);
  EXPECT_EQ(selectedAfter, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(openedAfter, (std::vector<std::vector<int>>{{}, {}, {0}, {0, 1}}));
  EXPECT_EQ(dialog.opened, (std::vector<int>{0, 1, 2}));
}

}  // namespace
