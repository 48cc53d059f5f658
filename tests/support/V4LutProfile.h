#pragma once
// A version 4 lookup-table profile with 'mAB ' and 'mBA ' tables, written by Little CMS from
// another CMYK or RGB profile's own transforms: the A2B tables pass the device values through
// 'para' gamma curves into a CLUT with a grid size per axis, the B2A tables end in 'para'
// gamma curves. Cached beside the profile it is made from. Little CMS is a peer of the tests
// only.

#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace test_support {

// The A2B input curves and the B2A output curves: Y = X^gamma.
inline constexpr double kV4InputGamma = 1.25;
inline constexpr double kV4OutputGamma = 0.8;

namespace v4_lut {

struct Sampling {
  cmsHTRANSFORM transform;
  int channels;
  double scale;  // device values: 100 for CMYK (per cent), 1 for RGB
};

// A2B CLUT node: device values after the input curves, back to device values, to v4 Lab.
inline int SampleForward(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* sampling = static_cast<Sampling*>(cargo);
  double device[4];
  for (int c = 0; c < sampling->channels; ++c) {
    device[c] = std::pow(in[c] / 65535.0, 1.0 / kV4InputGamma) * sampling->scale;
  }
  cmsCIELab lab;
  cmsDoTransform(sampling->transform, device, &lab, 1);
  cmsFloat2LabEncoded(out, &lab);
  return 1;
}

// B2A CLUT node: v4 Lab to device values, stored before the output curves.
inline int SampleInverse(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* sampling = static_cast<Sampling*>(cargo);
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  double device[4];
  cmsDoTransform(sampling->transform, &lab, device, 1);
  for (int c = 0; c < sampling->channels; ++c) {
    const double v = std::clamp(device[c] / sampling->scale, 0.0, 1.0);
    out[c] = static_cast<cmsUInt16Number>(std::pow(v, 1.0 / kV4OutputGamma) * 65535.0 + 0.5);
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

}  // namespace v4_lut

// The v4 profile made from the CMYK or RGB profile at `from` (a cached profile of its own)
// through its transforms of `intent`, kept beside it, with the same device class, the header
// intent `intent` and the same tables for every intent; empty when Little CMS cannot make it.
inline std::string V4LutProfile(const std::string& from,
                                cmsUInt32Number intent = INTENT_RELATIVE_COLORIMETRIC) {
  namespace fs = std::filesystem;
  using namespace v4_lut;
  // The number changes with this recipe.
  const fs::path path = from + ".v4-2-intent" + std::to_string(intent) + ".icc";
  if (fs::exists(path)) return path.string();

  cmsHPROFILE source = cmsOpenProfileFromFile(from.c_str(), "r");
  if (source == nullptr) return {};
  const bool cmyk = cmsGetColorSpace(source) == cmsSigCmykData;
  const int channels = cmyk ? 4 : 3;
  const cmsUInt32Number format = cmyk ? TYPE_CMYK_DBL : TYPE_RGB_DBL;
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  const cmsUInt32Number flags = cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE;
  const double scale = cmyk ? 100.0 : 1.0;
  Sampling forward{cmsCreateTransform(source, format, lab, TYPE_Lab_DBL, intent, flags), channels,
                   scale};
  Sampling inverse{cmsCreateTransform(lab, TYPE_Lab_DBL, source, format, intent, flags), channels,
                   scale};

  cmsHPROFILE v4 = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(v4, 4.3);
  cmsSetDeviceClass(v4, cmsGetDeviceClass(source));
  cmsSetColorSpace(v4, cmsGetColorSpace(source));
  cmsSetPCS(v4, cmsSigLabData);
  cmsSetHeaderRenderingIntent(v4, intent);
  cmsMLU* description = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(description, "en", "US", "Version 4 test profile");
  cmsWriteTag(v4, cmsSigProfileDescriptionTag, description);
  cmsMLUfree(description);
  cmsWriteTag(v4, cmsSigMediaWhitePointTag, cmsD50_XYZ());

  const cmsUInt32Number forwardGrid[4] = {17, 15, 13, 11};
  cmsPipeline* a2b = cmsPipelineAlloc(nullptr, channels, 3);
  cmsStage* forwardClut =
      cmsStageAllocCLut16bitGranular(nullptr, forwardGrid, channels, 3, nullptr);
  cmsStageSampleCLut16bit(forwardClut, SampleForward, &forward, 0);
  cmsPipelineInsertStage(a2b, cmsAT_END, Curves(channels, kV4InputGamma));
  cmsPipelineInsertStage(a2b, cmsAT_END, forwardClut);
  cmsPipelineInsertStage(a2b, cmsAT_END, Curves(3, 1.0));

  cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, channels);
  cmsStage* inverseClut = cmsStageAllocCLut16bit(nullptr, 33, 3, channels, nullptr);
  cmsStageSampleCLut16bit(inverseClut, SampleInverse, &inverse, 0);
  cmsPipelineInsertStage(b2a, cmsAT_END, Curves(3, 1.0));
  cmsPipelineInsertStage(b2a, cmsAT_END, inverseClut);
  cmsPipelineInsertStage(b2a, cmsAT_END, Curves(channels, kV4OutputGamma));

  bool written = true;
  for (const cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag}) {
    written = written && cmsWriteTag(v4, tag, a2b);
  }
  for (const cmsTagSignature tag : {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag}) {
    written = written && cmsWriteTag(v4, tag, b2a);
  }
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
