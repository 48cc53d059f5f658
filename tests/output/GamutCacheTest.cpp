// The gamut cache: reused only beside a companion that names the same measurements, read for
// as many bytes as it has, rewritten for other measurements, and kept in memory when it
// cannot be written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "output/Gamut.h"
#include "output/PrintDCR.h"
#include "platform/ProgressWindow.h"
#include "support/TextFiles.h"

namespace output_test {
namespace {

using output::CPrintDCR;
using output::GamutInfo;

using test_support::ReadBytes;
using test_support::WriteBytes;

class GamutCacheTest : public OutputTest {
 protected:
  // A printer whose lightness range lies above L* 100, so that computing its table takes no
  // gamut test and gives 0 everywhere; `offset` makes its measurements differ.
  std::unique_ptr<CPrintDCR> MakePrinter(float offset) {
    const std::string path = PathOf("chart.it8");
    WriteSet(path, "IT8.7/3", 928, {"XYZ_X", "XYZ_Y", "XYZ_Z"},
             [offset](int s, int f) { return 10.0f + s * 0.05f + f + offset; });
    auto printer = std::make_unique<CPrintDCR>();
    EXPECT_EQ(printer->LoadMeasurements(path), 1);
    printer->gamutInfo = std::make_unique<GamutInfo>();
    printer->gamutInfo->minLightness = 101.0f;
    printer->gamutInfo->maxLightness = 101.0f;
    printer->PrepareSamples();
    printer->gamutCache = PathOf("gamut4.dat");
    return printer;
  }

  // Runs ComputeGamut with the progress window of the output profile creation; the table.
  std::vector<std::uint8_t> Compute(CPrintDCR& printer, int expected = 1) {
    platform::ProgressWindow progress("Calculating color gamut...", 0, 36360, 0, 100);
    progress.Create();
    EXPECT_EQ(output::ComputeGamut(printer, progress), expected);
    if (printer.gamutInfo->chroma == nullptr) return {};
    return std::vector<std::uint8_t>(printer.gamutInfo->chroma, printer.gamutInfo->chroma + 36360);
  }

  int ProgressSteps() const { return static_cast<int>(frontEnd_.progress.size()) - 1; }
};

TEST_F(GamutCacheTest, ATableOfOtherMeasurementsIsComputedAgain) {
  const std::string cache = PathOf("gamut4.dat");
  const std::string companion = cache + ".id";
  const std::vector<std::uint8_t> stale(36360, 0x55);
  const std::vector<std::uint8_t> zeros(36360, 0);

  // A cache without a companion (as an earlier version left it) is not trusted.
  WriteBytes(cache, stale);
  auto first = MakePrinter(0.0f);
  EXPECT_EQ(Compute(*first), zeros);
  EXPECT_EQ(ProgressSteps(), 101);
  EXPECT_EQ(ReadBytes(cache), zeros);
  const std::vector<std::uint8_t> digest = ReadBytes(companion);
  EXPECT_EQ(std::string(digest.begin(), digest.end()),
            "tintara-gamut 1 " + output::GamutDigest(*first) + "\n");

  // The same measurements take the cache as it is, without computing.
  WriteBytes(cache, stale);
  frontEnd_.progress.clear();
  auto same = MakePrinter(0.0f);
  EXPECT_EQ(Compute(*same), stale);
  EXPECT_EQ(ProgressSteps(), 0);

  // Another printer's measurements compute and replace it.
  frontEnd_.progress.clear();
  auto other = MakePrinter(0.5f);
  EXPECT_NE(output::GamutDigest(*other), output::GamutDigest(*first));
  EXPECT_EQ(Compute(*other), zeros);
  EXPECT_EQ(ProgressSteps(), 101);
  EXPECT_EQ(ReadBytes(cache), zeros);
  const std::vector<std::uint8_t> otherDigest = ReadBytes(companion);
  EXPECT_EQ(std::string(otherDigest.begin(), otherDigest.end()),
            "tintara-gamut 1 " + output::GamutDigest(*other) + "\n");
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(GamutCacheTest, AShortCacheFillsOnlyItsBytes) {
  auto printer = MakePrinter(0.0f);
  const std::string line = "tintara-gamut 1 " + output::GamutDigest(*printer) + "\n";
  WriteBytes(PathOf("gamut4.dat.id"), std::vector<std::uint8_t>(line.begin(), line.end()));
  std::vector<std::uint8_t> start(1000);
  for (std::size_t i = 0; i < start.size(); ++i) start[i] = static_cast<std::uint8_t>(i % 181 + 1);
  WriteBytes(PathOf("gamut4.dat"), start);
  const std::vector<std::uint8_t> table = Compute(*printer);
  EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 1000), start);
  EXPECT_EQ(std::vector<std::uint8_t>(table.begin() + 1000, table.end()),
            std::vector<std::uint8_t>(36360 - 1000, 0));
  EXPECT_EQ(ProgressSteps(), 0);
  EXPECT_EQ(frontEnd_.progress.at(0).position, 0);
}

TEST_F(GamutCacheTest, AnUnwritableCacheKeepsTheTableInMemory) {
  auto printer = MakePrinter(0.0f);
  printer->gamutCache = PathOf("missing/gamut4.dat");
  EXPECT_EQ(Compute(*printer), std::vector<std::uint8_t>(36360, 0));
  EXPECT_NE(printer->gamutInfo->chroma, nullptr);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2213);
  EXPECT_EQ(frontEnd_.messages[0].text, "Write file error - " + printer->gamutCache);
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kExclamation);
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing")));
}

TEST_F(GamutCacheTest, NoMemoryForTheTable) {
  auto printer = MakePrinter(0.0f);
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_TRUE(Compute(*printer, 0).empty());
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2212);
  EXPECT_FALSE(std::filesystem::exists(PathOf("gamut4.dat")));
}

TEST_F(GamutCacheTest, TheDefaultCacheIsInTheCurrentDirectory) {
  auto printer = MakePrinter(0.0f);
  printer->gamutCache = CPrintDCR().gamutCache;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  Compute(*printer);
  std::filesystem::current_path(previous);
  EXPECT_EQ(std::filesystem::file_size(PathOf("gamut4.dat")), 36360u);
  EXPECT_TRUE(std::filesystem::exists(PathOf("gamut4.dat.id")));
}

}  // namespace
}  // namespace output_test
