#pragma once
// A version 4 CMYK printer profile with 'mAB ' and 'mBA ' tables, written by Little CMS from
// another printer profile's own transforms: the A2B tables pass the inks through 'para' gamma
// curves into a CLUT with a grid size per axis, the B2A tables end in 'para' gamma curves.
// Cached beside the profile it is made from. Little CMS is a peer of the tests only.

#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace test_support {

// The A2B input curves and the B2A output curves: Y = X^gamma.
inline constexpr double kV4InkGamma = 1.25;
inline constexpr double kV4OutputGamma = 0.8;

namespace v4_printer {

struct Sampling {
  cmsHTRANSFORM transform;
};

// A2B CLUT node: inks after the input curves, back to ink amounts, to v4 Lab.
inline int SampleForward(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  double cmyk[4];
  for (int c = 0; c < 4; ++c) cmyk[c] = std::pow(in[c] / 65535.0, 1.0 / kV4InkGamma) * 100.0;
  cmsCIELab lab;
  cmsDoTransform(static_cast<Sampling*>(cargo)->transform, cmyk, &lab, 1);
  cmsFloat2LabEncoded(out, &lab);
  return 1;
}

// B2A CLUT node: v4 Lab to inks, stored before the output curves.
inline int SampleInverse(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  double cmyk[4];
  cmsDoTransform(static_cast<Sampling*>(cargo)->transform, &lab, cmyk, 1);
  for (int c = 0; c < 4; ++c) {
    const double ink = std::clamp(cmyk[c] / 100.0, 0.0, 1.0);
    out[c] = static_cast<cmsUInt16Number>(std::pow(ink, 1.0 / kV4OutputGamma) * 65535.0 + 0.5);
  }
  return 1;
}

inline cmsStage* Curves(int channels, double gamma) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[4] = {curve, curve, curve, curve};
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, channels, curves);
  cmsFreeToneCurve(curve);
  return stage;
}

}  // namespace v4_printer

// The v4 profile made from the CMYK printer profile at `from` (a cached profile of its own),
// kept beside it; empty when Little CMS cannot make it.
inline std::string V4PrinterProfile(const std::string& from) {
  namespace fs = std::filesystem;
  using namespace v4_printer;
  const fs::path path = from + ".v4-1.icc";  // the number changes with this recipe
  if (fs::exists(path)) return path.string();

  cmsHPROFILE source = cmsOpenProfileFromFile(from.c_str(), "r");
  if (source == nullptr) return {};
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  const cmsUInt32Number flags = cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE;
  Sampling forward{cmsCreateTransform(source, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL,
                                      INTENT_RELATIVE_COLORIMETRIC, flags)};
  Sampling inverse{cmsCreateTransform(lab, TYPE_Lab_DBL, source, TYPE_CMYK_DBL,
                                      INTENT_RELATIVE_COLORIMETRIC, flags)};

  cmsHPROFILE v4 = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(v4, 4.3);
  cmsSetDeviceClass(v4, cmsSigOutputClass);
  cmsSetColorSpace(v4, cmsSigCmykData);
  cmsSetPCS(v4, cmsSigLabData);
  cmsSetHeaderRenderingIntent(v4, INTENT_RELATIVE_COLORIMETRIC);
  cmsMLU* description = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(description, "en", "US", "Version 4 test printer");
  cmsWriteTag(v4, cmsSigProfileDescriptionTag, description);
  cmsMLUfree(description);
  cmsWriteTag(v4, cmsSigMediaWhitePointTag, cmsD50_XYZ());

  const cmsUInt32Number forwardGrid[4] = {17, 15, 13, 11};
  cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* forwardClut = cmsStageAllocCLut16bitGranular(nullptr, forwardGrid, 4, 3, nullptr);
  cmsStageSampleCLut16bit(forwardClut, SampleForward, &forward, 0);
  cmsPipelineInsertStage(a2b, cmsAT_END, Curves(4, kV4InkGamma));
  cmsPipelineInsertStage(a2b, cmsAT_END, forwardClut);
  cmsPipelineInsertStage(a2b, cmsAT_END, Curves(3, 1.0));

  cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 4);
  cmsStage* inverseClut = cmsStageAllocCLut16bit(nullptr, 33, 3, 4, nullptr);
  cmsStageSampleCLut16bit(inverseClut, SampleInverse, &inverse, 0);
  cmsPipelineInsertStage(b2a, cmsAT_END, Curves(3, 1.0));
  cmsPipelineInsertStage(b2a, cmsAT_END, inverseClut);
  cmsPipelineInsertStage(b2a, cmsAT_END, Curves(4, kV4OutputGamma));

  const bool written = cmsWriteTag(v4, cmsSigAToB0Tag, a2b) &&
                       cmsWriteTag(v4, cmsSigAToB1Tag, a2b) &&
                       cmsWriteTag(v4, cmsSigBToA0Tag, b2a) && cmsWriteTag(v4, cmsSigBToA1Tag, b2a);
  // Whole or not at all, for tests running in parallel.
  const std::string part = path.string() + "." + std::to_string(::getpid());
  const bool saved = written && cmsSaveProfileToFile(v4, part.c_str());
  cmsPipelineFree(a2b);
  cmsPipelineFree(b2a);
  cmsCloseProfile(v4);
  cmsDeleteTransform(forward.transform);
  cmsDeleteTransform(inverse.transform);
  cmsCloseProfile(lab);
  cmsCloseProfile(source);
  if (!saved) return {};
  fs::rename(part, path);
  return path.string();
}

}  // namespace test_support
