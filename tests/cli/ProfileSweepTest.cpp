// Every profile installed on the system, in the role its device class gives: registered, the
// tables rebuilt with it and colours converted through them agree with Little CMS between the
// same profiles, or tintara refuses it with the reason. Little CMS decides independently
// whether the profile can serve the role.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ProfileSweep.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(ProfileSweepTest, SystemProfilesConvertAsLittleCmsDoesOrAreRefusedWithTheReason) {
  const std::vector<test_support::SweepProfile> profiles = test_support::SweepProfiles();
  if (profiles.empty()) GTEST_SKIP() << "no profiles under /usr/share/color (install icc-profiles-free, colord-data, ghostscript, argyll)";
  if (!fs::exists("/usr/share/color/icc/ghostscript/ps_cmyk.icc")) {
    std::printf("ghostscript's profiles are not installed (package ghostscript); swept without them\n");
  }
  const std::string colour = TINTARA_BIN_DIR "/../color";
  int served = 0;
  for (const test_support::SweepProfile& profile : profiles) {
    SCOPED_TRACE(profile.path + " as " + (profile.role.empty() ? "no role" : profile.role));
    const std::string work = test_support::MakeScratchFolder("tintara-sweep");
    ASSERT_FALSE(work.empty());
    const test_support::SweepResult result =
        test_support::SweepOne(TINTARA_BIN_DIR "/tintara", colour, work, profile);
    fs::remove_all(work);
    const bool serves = test_support::PeerSaysServes(profile);
    EXPECT_EQ(result.registered, serves) << result.refusal;
    if (!result.registered) {
      // The message names the profile and says why after it.
      std::printf("%-55s %-8s refused: %s\n", profile.path.c_str(), profile.role.c_str(),
                  result.refusal.c_str());
      const std::size_t named = result.refusal.find(profile.path);
      ASSERT_NE(named, std::string::npos) << result.refusal;
      EXPECT_GT(result.refusal.size(), named + profile.path.size() + 10) << result.refusal;
      continue;
    }
    ++served;
    // Profiles beyond the tables' encodings are held to looser bounds (see EncodingLimit).
    const std::string limit = test_support::EncodingLimit(profile.path);
    const double meanBound = limit.empty() ? 1.5 : 2.5;
    const double p95Bound = limit.empty() ? 3.5 : 8.0;
    for (const test_support::SweepDirection& d : result.directions) {
      EXPECT_EQ(d.failure, "") << d.name;
      std::printf("%-55s %-8s %-10s dE00 mean %5.2f p95 %5.2f max %5.2f%s%s\n",
                  profile.path.c_str(), profile.role.c_str(), d.name.c_str(), d.deltaE.mean,
                  d.deltaE.p95, d.deltaE.max, limit.empty() ? "" : "  (", limit.empty() ? "" : (limit + ")").c_str());
      if (!d.failure.empty()) continue;
      EXPECT_GT(d.deltaE.count, 0u) << d.name;
      EXPECT_LE(d.deltaE.mean, meanBound) << d.name;
      EXPECT_LE(d.deltaE.p95, p95Bound) << d.name;
    }
  }
  EXPECT_GT(served, 0);
}

}  // namespace
