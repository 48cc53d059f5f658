// The gamut cache: reused only beside a companion that names the same measurements, read for
// as many bytes as it has, rewritten for other measurements, and kept in memory when it
// cannot be written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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
#include "support/WriteFaults.h"

namespace output_test {
namespace {

using output::CPrintDCR;
using output::GamutInfo;

using test_support::ReadBytes;
using test_support::WriteBytes;

// 64-bit FNV-1a of the bytes, in 16 hex digits.
std::string Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 14695981039346656037u;
  for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211u;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The companion's line for these measurements and cache bytes.
std::string CompanionLine(const CPrintDCR& printer, const std::vector<std::uint8_t>& cache) {
  return "tintara-gamut 2 " + output::GamutDigest(printer) + " " + Fnv1a(cache) + "\n";
}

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
  EXPECT_EQ(test_support::ReadText(companion), CompanionLine(*first, zeros));

  // The same measurements take the cache as it is, without computing.
  frontEnd_.progress.clear();
  auto same = MakePrinter(0.0f);
  EXPECT_EQ(Compute(*same), zeros);
  EXPECT_EQ(ProgressSteps(), 0);

  // A cache changed behind its companion's back is computed again.
  WriteBytes(cache, stale);
  frontEnd_.progress.clear();
  EXPECT_EQ(Compute(*MakePrinter(0.0f)), zeros);
  EXPECT_EQ(ProgressSteps(), 101);
  EXPECT_EQ(ReadBytes(cache), zeros);

  // Another printer's measurements compute and replace it.
  frontEnd_.progress.clear();
  auto other = MakePrinter(0.5f);
  EXPECT_NE(output::GamutDigest(*other), output::GamutDigest(*first));
  EXPECT_EQ(Compute(*other), zeros);
  EXPECT_EQ(ProgressSteps(), 101);
  EXPECT_EQ(ReadBytes(cache), zeros);
  EXPECT_EQ(test_support::ReadText(companion), CompanionLine(*other, zeros));
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(GamutCacheTest, AShortCacheFillsOnlyItsBytes) {
  auto printer = MakePrinter(0.0f);
  std::vector<std::uint8_t> start(1000);
  for (std::size_t i = 0; i < start.size(); ++i) start[i] = static_cast<std::uint8_t>(i % 181 + 1);
  test_support::WriteText(PathOf("gamut4.dat.id"), CompanionLine(*printer, start));
  WriteBytes(PathOf("gamut4.dat"), start);
  const std::vector<std::uint8_t> table = Compute(*printer);
  EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 1000), start);
  EXPECT_EQ(std::vector<std::uint8_t>(table.begin() + 1000, table.end()),
            std::vector<std::uint8_t>(36360 - 1000, 0));
  EXPECT_EQ(ProgressSteps(), 0);
  EXPECT_EQ(frontEnd_.progress.at(0).position, 0);
  EXPECT_EQ(frontEnd_.warnings, std::vector<std::string>{
                                    PathOf("gamut4.dat") +
                                    " holds 1000 of its 36360 bytes; the rest of the table is 0"});
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// The disk fills, or the process is killed, while the cache or its companion is written: the
// old pair stays and is reused for its measurements; a new cache beside the old companion
// is not taken for either.
TEST_F(GamutCacheTest, AFailedWriteLeavesTheOldCacheAndCompanion) {
  auto old = MakePrinter(0.5f);
  const std::vector<std::uint8_t> cache(36360, 7);
  const std::string companion = CompanionLine(*old, cache);
  test_support::WriteText(PathOf("gamut4.dat.id"), companion);
  auto printer = MakePrinter(0.0f);
  for (const std::uint64_t cut : {0u, 20000u}) {
    test_support::ExpectPreviousKept(PathOf("gamut4.dat"), cache, {cut}, [&] { Compute(*printer); });
    EXPECT_EQ(test_support::ReadText(PathOf("gamut4.dat.id")), companion) << cut;
  }
  frontEnd_.progress.clear();
  EXPECT_EQ(Compute(*MakePrinter(0.5f)), cache);
  EXPECT_EQ(ProgressSteps(), 0);

  // The cache is in, its companion is not.
  test_support::WriteWithDiskFullAfter(36360 + 10, [&] { Compute(*printer); });
  EXPECT_EQ(ReadBytes(PathOf("gamut4.dat")), std::vector<std::uint8_t>(36360, 0));
  EXPECT_EQ(test_support::ReadText(PathOf("gamut4.dat.id")), companion);
  frontEnd_.progress.clear();
  EXPECT_EQ(Compute(*MakePrinter(0.5f)), std::vector<std::uint8_t>(36360, 0));
  EXPECT_EQ(ProgressSteps(), 101);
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
