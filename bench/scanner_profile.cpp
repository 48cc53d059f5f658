// Scanner profile creation, whole (scan reading, reference data, fit, 65^3 grid, tags and the
// profile file), beside ArgyllCMS colprof making an input profile from the same patch pairs.
// Both work on a synthetic 200-dpi scan of the reflective target painted by the target tools;
// ours is made with the standard row model and with the precise model (--precise). Each
// profile's ΔE2000 at the 288 patches, through Little CMS, is reported beside its time.

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "create/CreateProfile.h"
#include "create/InputProfile.h"
#include "icc/IccProfile.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "targets/ScanPainter.h"
#include "targets/TargetDescription.h"

namespace {

namespace fs = std::filesystem;

// Messages and progress windows go nowhere.
class SilentFrontEnd : public platform::FrontEnd {
 public:
  // Times two ways of making an input profile from the same painted target. Data paints the scan
  // and writes it with its reference file and patch pairs into a temporary folder, which its
  // destructor removes. Both benchmarks fetch it through TheData before their timed loops, so the
  // painting is not measured. Our side runs in-process with this silent front end installed, while
  // colprof is started through the shell.
  platform::Answer Show(const platform::Message&) override { return platform::Answer::kOk; }
  std::optional<std::string> ChooseFile(const platform::FileChoice&) override { return {}; }
  void ShowProgress(const platform::ProgressState&) override {}
  void CloseProgress() override {}
};

struct Data {
  Data() {
    char pattern[] = "/tmp/tintara-bench-scanner-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    root = pattern;
    const targets::TargetKind kind = targets::TargetKind::kReflective;
    const targets::PaintedScan painted = targets::PaintTargetScan(kind, 200);
    targets::PatchColours rgb{};
    const targets::TargetPatches patches = targets::DescribeTarget(kind);
    for (int s = 0; s < targets::kTargetPatches; ++s) {
      // Derives the patch colours from the target's own x, y, z description with ScanColour
      // instead of averaging pixels of the painted scan.
      rgb[s] = targets::ScanColour(patches[s].x, patches[s].y, patches[s].z);
    }
    // The || chain writes the three files in turn and stops at the first failure.
    if (!targets::WriteReferenceFile(kind, "IT8.7/2", root + "/Refl57.REF") ||
        !targets::WriteTiff(root + "/scan.tif", painted.width, painted.height, 3, painted.rgb,
                            200) ||
        !targets::WritePatchPairs(root + "/pairs.ti3", kind, rgb)) {
      std::abort();
    }
  }
  ~Data() { fs::remove_all(root); }
  std::string root;
};

const Data& TheData() {
  // Built on first use and destroyed at normal exit, so the folder outlives every benchmark run.
  static const Data data;
  return data;
}

// ΔE2000 mean and maximum of the profile's RGB to Lab at the target's patches.
void ReportAccuracy(benchmark::State& state, const std::string& path) {
  cmsHPROFILE rgb = cmsOpenProfileFromFile(path.c_str(), "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM transform =
      rgb == nullptr ? nullptr
                     : cmsCreateTransform(rgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
  if (transform != nullptr) {
    const targets::TargetPatches patches =
        targets::DescribeTarget(targets::TargetKind::kReflective);
    double sum = 0, most = 0;
    for (const targets::TargetPatch& p : patches) {
      const std::array<std::uint8_t, 3> device = targets::ScanColour(p.x, p.y, p.z);
      const cmsCIELab want{p.l, p.a, p.b};
      cmsCIELab got;
      cmsDoTransform(transform, device.data(), &got, 1);
      const double e = cmsCIE2000DeltaE(&got, &want, 1, 1, 1);
      sum += e;
      most = std::max(most, e);
    }
    state.counters["dE00_mean"] = sum / patches.size();
    state.counters["dE00_max"] = most;
    cmsDeleteTransform(transform);
  } else {
    state.SkipWithError("Little CMS cannot open the profile");
  }
  if (rgb != nullptr) cmsCloseProfile(rgb);
  cmsCloseProfile(lab);
}

void BM_TintaraScannerProfile(benchmark::State& state, bool precise) {
  const Data& data = TheData();
  SilentFrontEnd silent;
  platform::ScopedFrontEnd scope(silent);
  for (auto _ : state) {
    icc::IccProfile profile;
    create::ApplyHeaderInfo({}, create::kInputDevice, profile);
    if (create::CreateInputProfile(data.root + "/scan.tif", data.root, profile, precise) !=
        create::InputProfileStatus::kReady) {
      state.SkipWithError("the profile was not created");
      break;
    }
    platform::File file;
    if (!file.Open(data.root + "/tintara.icm", platform::File::Mode::kCreate) ||
        profile.Write(file) != icc::kOk) {
      state.SkipWithError("the profile was not written");
      break;
    }
  }
  ReportAccuracy(state, data.root + "/tintara.icm");
}
BENCHMARK_CAPTURE(BM_TintaraScannerProfile, standard, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TintaraScannerProfile, precise, true)->Unit(benchmark::kMillisecond);

// colprof -ua (absolute, like ours) with a Lab cLUT at the quality given.
void BM_ColprofScannerProfile(benchmark::State& state, const char* quality) {
  const Data& data = TheData();
  const std::string command = std::string("colprof ") + quality + " -al -ua -O " + data.root +
                              "/argyll.icc " + data.root + "/pairs >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("colprof failed");
      break;
    }
  }
  ReportAccuracy(state, data.root + "/argyll.icc");
}
BENCHMARK_CAPTURE(BM_ColprofScannerProfile, low, "-ql")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ColprofScannerProfile, medium, "-qm")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
