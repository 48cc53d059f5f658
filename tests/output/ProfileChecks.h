#pragma once
// Checks of printer profiles through Little CMS: a transform between a profile and Lab, and
// the ΔE of its tables at the FOGRA39 measurements. Shared by the printer profile tests.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FograPrinter.h"

namespace output_profile_test {

inline std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The data of one tag of a profile file, found through its tag table.
inline std::string TagData(const std::string& profile, const char* signature) {
  const std::uint32_t wanted = BigEndian(signature, 0);
  const std::uint32_t count = BigEndian(profile, 128);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 132 + 12 * i;
    if (BigEndian(profile, entry) == wanted) {
      return profile.substr(BigEndian(profile, entry + 4), BigEndian(profile, entry + 8));
    }
  }
  return "";
}

class Transform {
 public:
  Transform(const std::string& from, cmsUInt32Number fromFormat, const std::string& to,
            cmsUInt32Number toFormat, cmsUInt32Number intent = INTENT_ABSOLUTE_COLORIMETRIC) {
    cmsHPROFILE a =
        from.empty() ? cmsCreateLab4Profile(nullptr) : cmsOpenProfileFromFile(from.c_str(), "r");
    cmsHPROFILE b =
        to.empty() ? cmsCreateLab4Profile(nullptr) : cmsOpenProfileFromFile(to.c_str(), "r");
    if (a != nullptr && b != nullptr) {
      transform_ = cmsCreateTransform(a, fromFormat, b, toFormat, intent,
                                      cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    }
    if (a != nullptr) cmsCloseProfile(a);
    if (b != nullptr) cmsCloseProfile(b);
  }
  ~Transform() {
    if (transform_ != nullptr) cmsDeleteTransform(transform_);
  }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  explicit operator bool() const { return transform_ != nullptr; }
  void operator()(const void* in, void* out) const { cmsDoTransform(transform_, in, out, 1); }

 private:
  cmsHTRANSFORM transform_ = nullptr;
};

struct Errors {
  double mean76 = 0, max76 = 0, mean2000 = 0, max2000 = 0, p95of2000 = 0;
  int count = 0;
  std::vector<double> all2000;
  void Add(const cmsCIELab& a, const cmsCIELab& b) {
    const double e76 = cmsDeltaE(&a, &b), e2000 = cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
    mean76 += e76;
    mean2000 += e2000;
    all2000.push_back(e2000);
    max76 = std::max(max76, e76);
    max2000 = std::max(max2000, e2000);
    ++count;
  }
  void Finish() {
    mean76 /= count;
    mean2000 /= count;
    std::sort(all2000.begin(), all2000.end());
    if (count > 0) p95of2000 = all2000[static_cast<std::size_t>(count) * 95 / 100];
  }
};

inline cmsCIELab Lab(const std::array<double, 3>& lab) {
  return {lab[0], lab[1], lab[2]};
}

// ΔE of the profile's device-to-Lab table at each measured patch: chart patches and others.
inline std::array<Errors, 2> ForwardErrors(const std::string& profile) {
  std::array<Errors, 2> errors;
  Transform forward(profile, TYPE_CMYK_DBL, "", TYPE_Lab_DBL);
  EXPECT_TRUE(forward);
  if (!forward) return errors;
  for (const Patch& p : Fogra39()) {
    cmsCIELab lab;
    forward(p.cmyk.data(), &lab);
    errors[p.chart ? 0 : 1].Add(lab, Lab(p.lab));
  }
  for (Errors& e : errors) e.Finish();
  return errors;
}

// ΔE of colours through the Lab-to-device table and back, for the colours measured on patches
// without black: the colours that a separation at black 0 can print.
// With the relative colorimetric intent the measured colours are first taken relative to the
// paper (through the profile's own white).
inline Errors RoundTripErrors(const std::string& profile,
                              cmsUInt32Number intent = INTENT_ABSOLUTE_COLORIMETRIC) {
  Errors errors;
  Transform inverse("", TYPE_Lab_DBL, profile, TYPE_CMYK_DBL, intent);
  Transform forward(profile, TYPE_CMYK_DBL, "", TYPE_Lab_DBL, intent);
  EXPECT_TRUE(inverse && forward);
  if (!inverse || !forward) return errors;
  cmsCIEXYZ white = *cmsD50_XYZ();
  if (intent != INTENT_ABSOLUTE_COLORIMETRIC) {
    cmsHPROFILE opened = cmsOpenProfileFromFile(profile.c_str(), "r");
    const auto* tag =
        opened == nullptr
            ? nullptr
            : static_cast<const cmsCIEXYZ*>(cmsReadTag(opened, cmsSigMediaWhitePointTag));
    if (tag != nullptr) white = *tag;
    if (opened != nullptr) cmsCloseProfile(opened);
  }
  for (const Patch& p : Fogra39()) {
    if (p.cmyk[3] != 0) continue;
    const cmsCIEXYZ xyz{p.xyz[0] / 100 * cmsD50_XYZ()->X / white.X,
                        p.xyz[1] / 100 * cmsD50_XYZ()->Y / white.Y,
                        p.xyz[2] / 100 * cmsD50_XYZ()->Z / white.Z};
    cmsCIELab measured = Lab(p.lab);
    if (intent != INTENT_ABSOLUTE_COLORIMETRIC) cmsXYZ2Lab(cmsD50_XYZ(), &measured, &xyz);
    double cmyk[4];
    cmsCIELab back;
    inverse(&measured, cmyk);
    forward(cmyk, &back);
    errors.Add(back, measured);
  }
  errors.Finish();
  return errors;
}

inline void Print(const char* what, const Errors& e) {
  std::printf("%-44s %4d  ΔE76 mean %5.2f max %5.2f   ΔE2000 mean %5.2f max %5.2f\n", what, e.count,
              e.mean76, e.max76, e.mean2000, e.max2000);
}

}  // namespace output_profile_test
