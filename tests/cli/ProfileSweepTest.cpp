// Every profile installed on the system, in the role its device class gives: registered, the
// tables rebuilt with it and colours converted through them agree with Little CMS between the
// same profiles, or tintara refuses it with the reason. Little CMS decides independently
// whether the profile can serve the role.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "support/ProfileSweep.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A profile made by the test, swept in the output role: both directions within the bounds.
void ExpectOutputRoleAgrees(const test_support::SweepProfile& profile, const std::string& work,
                            const char* label) {
  fs::create_directories(work + "/run");
  const test_support::SweepResult result = test_support::SweepOne(
      TINTARA_BIN_DIR "/tintara", TINTARA_BIN_DIR "/../color", work + "/run", profile);
  ASSERT_TRUE(result.registered) << result.refusal;
  ASSERT_EQ(result.directions.size(), 2u);
  for (const test_support::SweepDirection& d : result.directions) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(d.failure, "");
    std::printf("%s %-10s dE00 mean %5.2f p95 %5.2f max %5.2f\n", label, d.name.c_str(),
                d.deltaE.mean, d.deltaE.p95, d.deltaE.max);
    EXPECT_GT(d.deltaE.count, 0u);
    EXPECT_LE(d.deltaE.mean, 1.5);
    EXPECT_LE(d.deltaE.p95, 3.5);
  }
}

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

// ghostscript's ps_cmyk with its 'mft2' tables written as 'mft1' ones (the same numbers in 8
// bits; no installed profile has 8-bit tables with an XYZ connection): the output role converts
// as Little CMS converts the same file.
TEST(ProfileSweepTest, EightBitXyzTablesConvertAsLittleCmsDoes) {
  const std::string source = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
  if (!fs::exists(source)) GTEST_SKIP() << "ghostscript's profiles are not installed";
  icc::IccProfile profile;
  {
    platform::File in;
    ASSERT_TRUE(in.Open(source, platform::File::Mode::kRead));
    ASSERT_EQ(profile.Read(in), icc::kOk);
  }
  const auto eight = [](double v) { return static_cast<std::uint8_t>(v / 257.0 + 0.5); };
  // A 16-bit table of n entries sampled at 256 points, linearly between entries.
  const auto table256 = [&](const std::vector<std::uint16_t>& t, std::uint8_t* out) {
    for (int k = 0; k < 256; ++k) {
      const double x = k / 255.0 * (t.size() - 1);
      const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(x), t.size() - 2);
      out[k] = eight(t[i] + (t[i + 1] - t[i]) * (x - i));
    }
  };
  for (const char* name : {"A2B0", "B2A0"}) {
    const icc::Signature tag = icc::MakeSignature(name);
    icc::Lut16Counts counts;
    ASSERT_EQ(profile.GetLutCounts(tag, counts), icc::kOk) << name;
    float matrix[9];
    ASSERT_EQ(profile.GetLutMatrix(tag, matrix), icc::kOk);
    std::vector<std::uint8_t> in(256 * counts.inputChannels), out(256 * counts.outputChannels);
    std::vector<std::uint16_t> entries(std::max(counts.inputEntries, counts.outputEntries));
    for (std::uint32_t c = 0; c < counts.inputChannels; ++c) {
      ASSERT_EQ(profile.GetLutInputTable(tag, counts, c, entries.data()), icc::kOk);
      table256({entries.begin(), entries.begin() + counts.inputEntries}, &in[256 * c]);
    }
    for (std::uint32_t c = 0; c < counts.outputChannels; ++c) {
      ASSERT_EQ(profile.GetLutOutputTable(tag, counts, c, entries.data()), icc::kOk);
      table256({entries.begin(), entries.begin() + counts.outputEntries}, &out[256 * c]);
    }
    std::size_t values = counts.outputChannels;
    for (std::uint32_t i = 0; i < counts.inputChannels; ++i) values *= counts.gridPoints;
    std::vector<std::uint16_t> clut(values);
    ASSERT_EQ(profile.GetLutClut(tag, counts, clut.data()), icc::kOk);
    std::vector<std::uint8_t> clut8(values);
    for (std::size_t i = 0; i < values; ++i) clut8[i] = eight(clut[i]);
    ASSERT_EQ(profile.AddTable(tag, true, matrix, counts.inputChannels, 256,
                               counts.outputChannels, 256, counts.gridPoints, in.data(),
                               out.data(), clut8.data()),
              icc::kOk);
  }
  const std::string work = test_support::MakeScratchFolder("tintara-sweep-mft1");
  ASSERT_FALSE(work.empty());
  const test_support::SweepProfile eightBit{work + "/ps_cmyk_mft1.icc", "output"};
  {
    platform::File out;
    ASSERT_TRUE(out.Open(eightBit.path, platform::File::Mode::kCreate));
    ASSERT_EQ(profile.Write(out), icc::kOk);
  }
  ExpectOutputRoleAgrees(eightBit, work, "ps_cmyk as mft1");
  fs::remove_all(work);
}

struct SamplingCargo {
  cmsHTRANSFORM transform;
};

int SampleThrough(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  cmsDoTransform(static_cast<SamplingCargo*>(cargo)->transform, in, out, 1);
  return 1;
}

// A pipeline of identity A curves, a CLUT sampled through the 16-bit transform, identity B
// curves: the form Little CMS writes as 'mAB ' or 'mBA '.
cmsPipeline* SampledPipeline(cmsHTRANSFORM transform, int inputs, int outputs, int grid) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
  SamplingCargo cargo{transform};
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, grid, inputs, outputs, nullptr);
  cmsStageSampleCLut16bit(clut, SampleThrough, &cargo, 0);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, inputs, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, outputs, nullptr));
  return pipeline;
}

// ghostscript's ps_cmyk sampled by Little CMS into a version 4 printer profile whose 'mAB ' and
// 'mBA ' tables have an XYZ connection (no installed profile has such tables): the output role
// converts as Little CMS converts the same file.
TEST(ProfileSweepTest, VersionFourXyzTablesConvertAsLittleCmsDoes) {
  const std::string source = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
  if (!fs::exists(source)) GTEST_SKIP() << "ghostscript's profiles are not installed";
  const std::string work = test_support::MakeScratchFolder("tintara-sweep-v4");
  ASSERT_FALSE(work.empty());
  const test_support::SweepProfile v4{work + "/ps_cmyk_v4.icc", "output"};
  {
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(source.c_str(), "r");
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    ASSERT_NE(cmyk, nullptr);
    cmsHTRANSFORM forward = cmsCreateTransform(cmyk, TYPE_CMYK_16, xyz, TYPE_XYZ_16,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsHTRANSFORM inverse = cmsCreateTransform(xyz, TYPE_XYZ_16, cmyk, TYPE_CMYK_16,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(inverse, nullptr);
    cmsHPROFILE out = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(out, 4.3);
    cmsSetDeviceClass(out, cmsSigOutputClass);
    cmsSetColorSpace(out, cmsSigCmykData);
    cmsSetPCS(out, cmsSigXYZData);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "ps_cmyk sampled into mAB and mBA tables");
    cmsWriteTag(out, cmsSigProfileDescriptionTag, description);
    cmsWriteTag(out, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline* a2b = SampledPipeline(forward, 4, 3, 9);
    cmsPipeline* b2a = SampledPipeline(inverse, 3, 4, 33);
    EXPECT_TRUE(cmsWriteTag(out, cmsSigAToB0Tag, a2b));
    EXPECT_TRUE(cmsWriteTag(out, cmsSigBToA0Tag, b2a));
    EXPECT_TRUE(cmsSaveProfileToFile(out, v4.path.c_str()));
    cmsPipelineFree(a2b);
    cmsPipelineFree(b2a);
    cmsMLUfree(description);
    cmsCloseProfile(out);
    cmsDeleteTransform(forward);
    cmsDeleteTransform(inverse);
    cmsCloseProfile(xyz);
    cmsCloseProfile(cmyk);
  }
  ExpectOutputRoleAgrees(v4, work, "ps_cmyk as mAB/mBA");
  fs::remove_all(work);
}

}  // namespace
