// The installed profiles in their roles: `tintara config add`, `build-tables` and `convert
// --values` on a 9^3 RGB and a 6^4 CMYK grid, beside Little CMS converting the same grids between
// the same profiles (relative colorimetric, no black-point compensation). Each profile that
// serves a role reports its CIEDE2000 figures against Little CMS as counters; a refused one
// reports its message on the console. Ours runs the program as a user does (four processes);
// Little CMS only opens the profiles and transforms in memory.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ProfileSweep.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

void Ours(benchmark::State& state, const test_support::SweepProfile& profile) {
  test_support::SweepResult result;
  for (auto _ : state) {
    const std::string work = test_support::MakeScratchFolder("tintara-bench-sweep");
    result = test_support::SweepOne(TINTARA_BIN_DIR "/tintara", TINTARA_BIN_DIR "/../color", work,
                                    profile);
    fs::remove_all(work);
  }
  if (!result.registered) {
    state.SetLabel("refused");
    std::fprintf(stderr, "%s: %s\n", profile.path.c_str(), result.refusal.c_str());
    return;
  }
  for (const test_support::SweepDirection& d : result.directions) {
    const std::string way = d.name == "rgb->cmyk" ? "toCmyk" : "toRgb";
    state.counters[way + "Mean"] = d.deltaE.mean;
    state.counters[way + "P95"] = d.deltaE.p95;
    state.counters[way + "Max"] = d.deltaE.max;
  }
  state.SetLabel(profile.role);
}

// Little CMS on the same two grids between the same profiles.
void Peer(benchmark::State& state, const test_support::SweepProfile& profile) {
  const std::string colour = TINTARA_BIN_DIR "/../color";
  const std::string display = profile.role == "display" ? profile.path : colour + "/Gendisp7.icm";
  const std::string output = profile.role == "output" ? profile.path : colour + "/Jpnl34m7.icm";
  const auto rgb = test_support::GridSamples(9, 3);
  const auto cmyk = test_support::GridSamples(6, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(test_support::PeerConvert(display, TYPE_RGB_8, output, TYPE_CMYK_8, rgb));
    benchmark::DoNotOptimize(test_support::PeerConvert(output, TYPE_CMYK_8, display, TYPE_RGB_8, cmyk));
  }
  state.SetLabel(profile.role);
}

}  // namespace

int main(int argc, char** argv) {
  for (const test_support::SweepProfile& profile : test_support::SweepProfiles()) {
    const std::string name = fs::path(profile.path).lexically_relative("/usr/share/color").string();
    benchmark::RegisterBenchmark(("Ours/" + name).c_str(), Ours, profile)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    if (test_support::PeerSaysServes(profile) && profile.role != "input") {
      benchmark::RegisterBenchmark(("LittleCms/" + name).c_str(), Peer, profile)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
