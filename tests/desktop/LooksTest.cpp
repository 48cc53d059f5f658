// How controls look as Qt draws them: a trackbar and label of an input the LUT has not are
// greyed out.

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "DesktopSession.h"
#include "lut/EditLutSheet.h"
#include "resources/dialogs/ViewerIds.h"

namespace {

using namespace resources;
using test_support::DesktopTest;

void Click(QWidget* widget, QPoint at) {
  const QPointF global = widget->mapToGlobal(QPointF(at));
  QApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), global,
                                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global,
                                                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The grey level of the darkest pixel: the ink of a slider's groove, handle and ticks.
int DarkestGrey(const QImage& image) {
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

using LooksTest = DesktopTest;

// A Lab to CMYK table: three inputs, so the CLUT page's fourth input is not there.
TEST_F(LooksTest, AnInputTheLutHasNotIsGreyedOut) {
  icc::IccProfile profile;
  profile.InitHeader(3);
  std::vector<std::uint8_t> input(3 * 256), output(4 * 256), clut(8 * 4, 128);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) input[static_cast<std::size_t>(c * 256 + i)] = std::uint8_t(i);
    for (int c = 0; c < 4; ++c) output[static_cast<std::size_t>(c * 256 + i)] = std::uint8_t(i);
  }
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(profile.AddTable(icc::MakeSignature("B2A0"), true, identity, 3, 256, 4, 256, 2,
                             input.data(), output.data(), clut.data()),
            icc::kOk);
  bool looked = false;
  WhenModal([&](QWidget* window) {
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    Click(tabs->tabBar(), tabs->tabBar()->tabRect(2).center());
    QTimer::singleShot(50, window, [&, window, tabs] {
      // Control ids repeat from page to page: look on the CLUT page only.
      QWidget* page = tabs->currentWidget();
      const auto look = [&] {
        auto* third = qobject_cast<QSlider*>(Control(page, kLutTrackbar + 2));
        auto* fourth = qobject_cast<QSlider*>(Control(page, kLutTrackbar + 3));
        ASSERT_TRUE(third != nullptr && fourth != nullptr);
        ASSERT_TRUE(third->isVisible() && fourth->isVisible());
        EXPECT_TRUE(third->isEnabled());
        EXPECT_FALSE(fourth->isEnabled());
        // Both sliders have the same range and position (their heights may differ by a pixel
        // of rounding): only the greying tells them apart.
        // Grabbed from the page, which draws the background under them as it shows.
        const QSize common = third->size().boundedTo(fourth->size());
        const int enabledInk = DarkestGrey(page->grab(QRect(third->pos(), common)).toImage());
        const int disabledInk = DarkestGrey(page->grab(QRect(fourth->pos(), common)).toImage());
        EXPECT_GT(disabledInk - enabledInk, 40) << "the disabled slider looks like an enabled one";
        EXPECT_TRUE(Control(page, kLutInputLabel + 2)->isEnabled());
        EXPECT_FALSE(Control(page, kLutInputLabel + 3)->isEnabled());
        EXPECT_TRUE(Control(page, kLutOutputLabel + 3)->isEnabled());
        looked = true;
      };
      look();
      QWidget* ok = Control(window, dialogs::kIdOk);
      Click(ok, ok->rect().center());
    });
  });
  EXPECT_EQ(lut::CEditLutSheet(profile, 0).DoModal(), dialogs::kIdOk);
  EXPECT_TRUE(looked);
}

}  // namespace
