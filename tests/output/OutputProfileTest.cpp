// CPrintDCR::CreateProfile in process: its three progress phases, and every failure it reports
// (measurements it cannot use, memory, tags the profile cannot take).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FograPrinter.h"
#include "icc/IccProfile.h"
#include "icc/IccSignature.h"
#include "output/Gamut.h"
#include "output/PrintDCR.h"
#include "platform/FrontEnd.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"

namespace output_profile_test {
namespace {

using platform::ProgressState;

class CreateProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Fogra39().size() != 1617) GTEST_SKIP() << kFogra39 << " is not installed";
    // The shared creation leaves the gamut cache that these runs read.
    ASSERT_FALSE(SharedProfile(kHeaderOptions).empty());
    measurements_ = ChartMeasurements();
    printer_.gamutCache = GamutCache();
  }
  void TearDown() override { platform::MemoryFaults::Reset(); }

  // A profile whose directory holds `count` tags already.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "t" + std::to_string(100 + i);
      ASSERT_EQ(profile_.AddXyz(icc::MakeSignature(name), 0.5f, 0.5f, 0.5f), icc::kOk);
    }
  }

  std::string measurements_;
  output::CPrintDCR printer_;
  icc::IccProfile profile_;
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scope_{frontEnd_};
};

void ExpectPhase(const std::vector<ProgressState>& states, std::size_t& at, const char* text,
                 int maximum, int step) {
  ASSERT_LT(at, states.size());
  EXPECT_EQ(states[at].text, text);
  EXPECT_EQ(states[at].minimum, 0);
  EXPECT_EQ(states[at].maximum, maximum);
  EXPECT_EQ(states[at].step, step);
  EXPECT_EQ(states[at].position, 0);
  ++at;
}

// The Lab-to-CMYK table is the last tag: with 38 tags in the directory the description and
// "A2B0" fill it and "B2A0" finds no room.
TEST_F(CreateProfileTest, ProgressPhasesThenNoRoomForTheLastTable) {
  Fill(38);
  EXPECT_EQ(printer_.CreateProfile(measurements_, profile_), 0);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2197);
  EXPECT_EQ(frontEnd_.messages[0].text, "Creating output device ICC Profile error.");
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kExclamation);
  EXPECT_EQ(profile_.GetTagCount(), 40u);
  EXPECT_EQ(profile_.HasTag(icc::MakeSignature("A2B0")), 1);
  EXPECT_EQ(profile_.HasTag(icc::MakeSignature("B2A0")), 0);

  // The gamut comes from the cache, so its phase never moves; the tables advance once per
  // (C, M) and per (L, a) pair.
  const std::vector<ProgressState>& states = frontEnd_.progress;
  std::size_t at = 0;
  ExpectPhase(states, at, "Calculating color gamut...", 36360, 100);
  ExpectPhase(states, at, "Creating transferring data from CMYK to LAB...", 1089, 20);
  for (int position = 1; position <= 1089; ++position, ++at) {
    ASSERT_LT(at, states.size());
    ASSERT_EQ(states[at].position, position);
  }
  ExpectPhase(states, at, "Creating transferring data from LAB to CMYK...", 4225, 50);
  for (int position = 1; position <= 4225; ++position, ++at) {
    ASSERT_LT(at, states.size());
    ASSERT_EQ(states[at].position, position);
  }
  EXPECT_EQ(at, states.size());
  EXPECT_EQ(frontEnd_.progressClosed, 1);
}

TEST_F(CreateProfileTest, MeasurementsThatCannotBeReadMakeNothing) {
  EXPECT_EQ(printer_.CreateProfile("/nonexistent/measured.txt", profile_), 0);
  // The reader tells why; the creation adds nothing of its own.
  ASSERT_FALSE(frontEnd_.messages.empty());
  for (const platform::Message& m : frontEnd_.messages) EXPECT_NE(m.id, 2197);
  EXPECT_TRUE(frontEnd_.progress.empty());
  EXPECT_EQ(profile_.GetTagCount(), 0u);
}

// Every allocation of a creation made to fail in turn: each failure ends it with one message
// (2212 or 2152 for memory, the reader's own) until the tables are built; the first allocation
// after them is the description's, reported as 2197.
TEST_F(CreateProfileTest, EveryMissingMemoryIsReported) {
  for (int nth = 1;; ++nth) {
    ASSERT_LE(nth, 100) << "no creation reached the tables";
    frontEnd_.messages.clear();
    frontEnd_.progress.clear();
    output::CPrintDCR printer;
    printer.gamutCache = GamutCache();
    icc::IccProfile profile;
    platform::MemoryFaults::FailAllocation(nth);
    EXPECT_EQ(printer.CreateProfile(measurements_, profile), 0) << nth;
    platform::MemoryFaults::Reset();
    ASSERT_EQ(frontEnd_.messages.size(), 1u) << nth;
    const int id = frontEnd_.messages[0].id;
    bool built = false;
    for (const ProgressState& s : frontEnd_.progress) {
      built = built || s.text == "Creating transferring data from LAB to CMYK...";
    }
    if (built) {
      EXPECT_EQ(id, 2197) << nth;
      EXPECT_EQ(profile.GetTagCount(), 0u);
      break;
    }
    EXPECT_TRUE(id == 2212 || id == 2152) << nth << ": message " << id;
  }
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A cold creation (its own new gamut cache) on one thread and on several: the gamut cache, its
// companion and both tables are the same bytes, and the progress advances in order. The caches
// live in a folder of this test's own: the shared cache folder is tidied by other tests.
TEST_F(CreateProfileTest, AnyNumberOfThreadsMakesTheSameBytes) {
  struct Made {
    std::vector<std::uint8_t> cache, companion, a2b, b2a;
  };
  const std::string folder = test_support::MakeScratchFolder("tintara-threads");
  ASSERT_FALSE(folder.empty());
  const auto make = [&](unsigned threads) {
    const std::string cache = folder + "/threads-" + std::to_string(threads) + "-gamut4.dat";
    frontEnd_.progress.clear();
    output::CPrintDCR printer;
    printer.gamutCache = cache;
    printer.threads = threads;
    icc::IccProfile profile;
    EXPECT_EQ(printer.CreateProfile(measurements_, profile), 1) << threads;
    std::uint16_t last = 0;
    for (const ProgressState& s : frontEnd_.progress) {
      if (s.position != 0) {
        EXPECT_GE(s.position, last) << threads;
      }
      last = s.position;
    }
    const auto* a2b = static_cast<const std::uint8_t*>(printer.a2bTable.Lock());
    const auto* b2a = static_cast<const std::uint8_t*>(printer.b2aTable.Lock());
    Made made{FileBytes(cache),
              FileBytes(cache + output::kGamutDigestSuffix),
              {a2b, a2b + std::size_t{33} * 33 * 33 * 33 * 3},
              {b2a, b2a + std::size_t{65} * 65 * 65 * 4}};
    return made;
  };
  const Made one = make(1);
  ASSERT_EQ(one.cache.size(), 36360u);
  ASSERT_FALSE(one.companion.empty());
  for (unsigned threads : {3u, 8u}) {
    const Made many = make(threads);
    EXPECT_EQ(many.cache, one.cache) << threads;
    EXPECT_EQ(many.companion, one.companion) << threads;
    EXPECT_EQ(many.a2b, one.a2b) << threads;
    EXPECT_EQ(many.b2a, one.b2a) << threads;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace output_profile_test
