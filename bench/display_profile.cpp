// Creating a display profile, whole: the header information, the display model read from the
// settings (white, primaries solved for it, tone curves), the nine tags and the file written.
// Beside it Little CMS builds and saves a matrix/TRC profile of the same primaries, white and
// gammas (cmsCreateRGBProfile + cmsSaveProfileToFile). Both report profiles per second.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <stdexcept>
#include <string>

#include "create/CreateProfile.h"
#include "create/DisplayModel.h"
#include "create/DisplayProfile.h"
#include "create/DisplaySettings.h"
#include "icc/IccProfile.h"
#include "platform/RecordingFrontEnd.h"

namespace {

constexpr const char* kOurPath = "/tmp/tintara-bench-display.icm";
constexpr const char* kPeerPath = "/tmp/tintara-bench-display-lcms.icm";

void BM_DisplayProfile(benchmark::State& state) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  const create::DisplaySettings settings;
  create::HeaderInfo info;
  info.cmmType = "TINT";
  create::FinishRequest request;
  request.fileName = kOurPath;
  request.deviceKind = create::kDisplayDevice;
  for (auto _ : state) {
    icc::IccProfile profile;
    create::ApplyHeaderInfo(info, create::kDisplayDevice, profile);
    create::DisplayModel model;
    if (!model.Create() || !create::AddDisplayTags(profile, model, settings) ||
        create::SaveProfile(profile, request).status != create::FinishStatus::kWritten) {
      state.SkipWithError("display profile not created");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LittleCmsRgbProfile(benchmark::State& state) {
  const create::DisplaySettings settings;
  const cmsCIExyY white = {settings.white.x, settings.white.y, settings.whiteLuminance};
  const cmsCIExyYTRIPLE primaries = {{settings.red.x, settings.red.y, 1.0},
                                     {settings.green.x, settings.green.y, 1.0},
                                     {settings.blue.x, settings.blue.y, 1.0}};
  for (auto _ : state) {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, settings.gamma[0]);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    const bool saved = profile != nullptr && cmsSaveProfileToFile(profile, kPeerPath);
    if (profile != nullptr) cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
    if (!saved) {
      state.SkipWithError("Little CMS profile not saved");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DisplayProfile);
BENCHMARK(BM_LittleCmsRgbProfile);

}  // namespace

BENCHMARK_MAIN();
