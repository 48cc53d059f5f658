// The check result page as Qt draws it: the column labels stand over the list's columns.

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>

#include "DesktopSession.h"
#include "platform/dialogs/Dialog.h"
#include "resources/dialogs/CreationIds.h"

namespace {

using namespace resources;
using test_support::DesktopTest;

// The window column of the leftmost pixel of ink (darker than mid grey) in `widget`, grabbed
// from the window that holds it; -1 when there is none.
int LeftmostInk(QWidget* window, QWidget* widget, QRect area) {
  const QImage image =
      window->grab(QRect(widget->mapTo(window, area.topLeft()), area.size())).toImage();
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return widget->mapTo(window, area.topLeft()).x() + x;
  return -1;
}

using CheckResultLooksTest = DesktopTest;

TEST_F(CheckResultLooksTest, CheckResultLabelsStandOverTheirColumns) {
  dialogs::Dialog page(kCheckResultPage);
  page.AddItem(kCheckList, "1     1.00 2.00 3.00        4.00 5.00 6.00         0.50");
  bool looked = false;
  WhenModal([&](QWidget* window) {
    auto* header = qobject_cast<QLabel*>(Control(window, kCheckHeader));
    auto* list = qobject_cast<QListWidget*>(Control(window, kCheckList));
    const auto look = [&] {
      ASSERT_TRUE(header != nullptr && list != nullptr);
      ASSERT_EQ(list->count(), 1);
      list->clearSelection();
      // Padded lines line up only in a font whose characters are all one width, the same one.
      const QFontMetrics metrics(list->font());
      EXPECT_EQ(metrics.horizontalAdvance("iiiii"), metrics.horizontalAdvance("WWWWW"))
          << QFontInfo(list->font()).family().toStdString();
      EXPECT_EQ(header->font(), list->font());
      // Both texts start at the same column of the window ("I" and "1" begin within a pixel
      // of their character cells' left edge).
      const QRect row = list->visualItemRect(list->item(0));
      const int labelInk = LeftmostInk(window, header, header->rect());
      const int itemInk = LeftmostInk(window, list->viewport(), row);
      ASSERT_GE(labelInk, 0);
      ASSERT_GE(itemInk, 0);
      EXPECT_NEAR(labelInk, itemInk, 2);
      looked = true;
    };
    look();
    page.EndDialog(dialogs::kIdCancel);
  });
  page.DoModal();
  EXPECT_TRUE(looked);
}

}  // namespace
