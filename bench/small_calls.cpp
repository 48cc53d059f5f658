// Whole processes that do little: tintara display-profile (without registering) beside a small
// Little CMS program making and saving a matrix/TRC display profile of the same primaries,
// white and gamma (this program itself, started with --lcms-display-profile OUT), tintara
// convert --values of one colour beside transicc converting the same colour between the same
// two profiles, and a 1-Mpix RGB TIFF converted to CMYK beside tificc between those profiles.
// Reports wall and CPU time (user + system, from wait4) of each process; run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving for the min and median.
// With TINTARA_BENCH_BEFORE=FOLDER the tintara of another build (its bin folder) runs the same
// calls in the same run, for before and after. Our profile is written durably (flushed to disk,
// folder included), the peer's is not; on a busy disk the CPU time is the fairer figure.

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "RunProcess.h"
#include "create/DisplaySettings.h"

namespace {

const std::string kBin = TINTARA_BIN_DIR;
const std::string kColour = kBin + "/../color";
std::string self;

// The peer program: the display profile of the default settings, saved.
int LittleCmsDisplayProfile(const char* path) {
  const create::DisplaySettings settings;
  const cmsCIExyY white = {settings.white.x, settings.white.y, settings.whiteLuminance};
  const cmsCIExyYTRIPLE primaries = {{settings.red.x, settings.red.y, 1.0},
                                     {settings.green.x, settings.green.y, 1.0},
                                     {settings.blue.x, settings.blue.y, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, settings.gamma[0]);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  const bool saved = profile != nullptr && cmsSaveProfileToFile(profile, path);
  if (profile != nullptr) cmsCloseProfile(profile);
  cmsFreeToneCurve(gamma);
  return saved ? 0 : 1;
}

using bench_support::Outcome;
using bench_support::RunProcess;

void Process(benchmark::State& state, std::vector<std::string> args, std::string input) {
  double cpu = 0;
  bool ok = true;
  for (auto _ : state) {
    const Outcome outcome = RunProcess(args, input);
    ok = ok && outcome.ok;
    cpu += outcome.cpuSeconds;
    state.SetIterationTime(outcome.seconds);
  }
  if (!ok) state.SkipWithError("the program failed");
  state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}

void Register() {
  const std::string stem = "/tmp/tintara-bench-small-" + std::to_string(::getpid());
  const std::string out = stem + ".icc";
  const std::string colour = stem + ".txt";
  const std::string image = stem + "-in.tif";
  const std::string converted = stem + "-out.tif";
  if (std::FILE* f = std::fopen(colour.c_str(), "w")) {
    std::fputs("255 0 0\n", f);
    std::fclose(f);
  }
  if (!RunProcess({kBin + "/tintara", "sample-image", "--width", "1024", "--height", "1024", image})
           .ok) {
    std::fprintf(stderr, "cannot write %s\n", image.c_str());
  }
  const auto add = [](const std::string& name, std::vector<std::string> args, std::string input) {
    benchmark::RegisterBenchmark(name.c_str(), Process, args, input)
        ->UseManualTime()
        ->Iterations(50)
        ->Unit(benchmark::kMillisecond);
  };
  std::vector<std::pair<std::string, std::string>> builds = {{"tintara", kBin}};
  if (const char* before = std::getenv("TINTARA_BENCH_BEFORE")) builds.emplace_back("before", before);
  for (const auto& [name, bin] : builds) {
    add("display-profile/" + name,
        {bin + "/tintara", "display-profile", "--quiet", "--no-register", out}, "");
    add("values/" + name,
        {bin + "/tintara", "convert", "--quiet", "--from", "rgb", "--to", "cmyk", "--values", "255",
         "0", "0"},
        "");
    add("tiff-1mpix/" + name,
        {bin + "/tintara", "convert", "--quiet", "--from", "rgb", "--to", "cmyk", image, converted},
        "");
  }
  add("display-profile/lcms", {self, "--lcms-display-profile", out}, "");
  add("values/transicc",
      {"/usr/bin/transicc", "-n", "-i", kColour + "/Gendisp7.icm", "-o", kColour + "/Jpnl34m7.icm"},
      colour);
  add("tiff-1mpix/tificc",
      {"/usr/bin/tificc", "-i" + kColour + "/Gendisp7.icm", "-o" + kColour + "/Jpnl34m7.icm", image,
       converted},
      "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--lcms-display-profile") == 0) {
    return LittleCmsDisplayProfile(argv[2]);
  }
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  self = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : argv[0];
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
