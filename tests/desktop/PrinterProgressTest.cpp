// The progress window repaints while a printer profile is computed on the user-interface
// thread: a timer that fires only while the computation lets the front end process its events
// sees the bar's value advance through the gamut, then through the two tables.

#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DesktopSession.h"
#include "icc/IccProfile.h"
#include "output/PrintDCR.h"
#include "support/ScratchFolder.h"

namespace {

using test_support::DesktopTest;

class PrinterProgressTest : public DesktopTest {};

TEST_F(PrinterProgressTest, TheBarAdvancesWhileTheProfileIsComputed) {
  const std::string root = test_support::MakeScratchFolder("tintara-printer-progress");
  ASSERT_FALSE(root.empty());
  // The bar's values seen, by its maximum (one range per phase).
  std::map<int, std::vector<int>> seen;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (QWidget* window = ShownDialog(2142)) {
      if (auto* bar = qobject_cast<QProgressBar*>(Control(window, 2502))) {
        std::vector<int>& values = seen[bar->maximum()];
        if (values.empty() || values.back() != bar->value()) values.push_back(bar->value());
      }
    }
  });
  sampler.start(0);

  output::CPrintDCR printer;
  printer.gamutCache = root + "/gamut4.dat";
  icc::IccProfile profile;
  profile.InitHeader(3);
  EXPECT_EQ(printer.CreateProfile(TINTARA_BIN_DIR "/../color-work/FOGRA39-chart.txt", profile), 1);
  sampler.stop();
  std::filesystem::remove_all(root);

  for (const int maximum : {36360, 1089, 4225}) {
    SCOPED_TRACE(maximum);
    const std::vector<int>& values = seen[maximum];
    ASSERT_GT(values.size(), 10u) << "the bar did not repaint while it advanced";
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values.back(), maximum / 2);
  }
}

}  // namespace
