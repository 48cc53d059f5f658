// Throughput of the interpolation kernels, every family and layout, beside Little CMS 8-bit
// transforms of the same direction between real profiles, on the same random 4096 x 4096 image,
// single-threaded. Prints Mpix/s per benchmark and a summary of ours against Little CMS: the best
// and the median of the repetitions (--benchmark_repetitions), ours on the best instruction set
// this processor has and, for comparison, on AVX2.

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/ColprofProfile.h"
#include "tables/ConversionTable.h"
#include "tables/Kernels.h"
#include "tables/TableKind.h"

namespace {

using tables::KernelFamily;
using tables::KernelLayout;
using tables::TableKind;

constexpr std::uint32_t kWidth = 4096;
constexpr std::uint32_t kHeight = 4096;
// 16,777,216 pixels. The cast makes the product a std::size_t, as the buffer sizes derived from it
// are.
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;
const char* const kArgyllRef = "/usr/share/color/argyll/ref";

enum class Space { kRgb, kCmyk, kLab };

// Samples are 8-bit throughout, so this is also the bytes per pixel of an interleaved row.
int Channels(Space s) {
  return s == Space::kCmyk ? 4 : 3;
}

// The family picks the kernel code and the kind picks the table it reads, and the two vary
// separately: Lab->CMYK runs the RGB->CMYK family on its own table.
struct Direction {
  const char* name;
  Space from;
  Space to;
  KernelFamily family;
  TableKind kind;
};

// main takes entry 0 for the nearest-node benchmark, so CMYK->RGB must stay first.
const Direction kDirections[] = {
    {"CMYK->RGB", Space::kCmyk, Space::kRgb, KernelFamily::kCmykToRgb, TableKind::kOtd},
    {"RGB->CMYK", Space::kRgb, Space::kCmyk, KernelFamily::kRgbToCmyk, TableKind::kDto},
    {"RGB->RGB", Space::kRgb, Space::kRgb, KernelFamily::kRgbToRgb, TableKind::kItd},
    {"RGB->Lab", Space::kRgb, Space::kLab, KernelFamily::kRgbToLab, TableKind::kRtl},
    {"Lab->CMYK", Space::kLab, Space::kCmyk, KernelFamily::kRgbToCmyk, TableKind::kLtc},
    {"CMYK->Lab", Space::kCmyk, Space::kLab, KernelFamily::kCmykToRgb, TableKind::kCtl},
};

// The planar flags must agree with the layout value: the kernel is selected by the value, while
// the row strides and the Little CMS formats come from the flags.
struct Layout {
  const char* name;
  KernelLayout layout;
  bool sourcePlanar;
  bool destPlanar;
};

// main takes entry 2 as plane2pix for the nearest-node benchmark.
const Layout kLayouts[] = {
    {"pix2pix", KernelLayout::kPix2Pix, false, false},
    {"plane2plane", KernelLayout::kPlane2Plane, true, true},
    {"plane2pix", KernelLayout::kPlane2Pix, true, false},
    {"pix2plane", KernelLayout::kPix2Plane, false, true},
};

// One random source image and one destination, large enough for every direction; planes of a
// plane layout follow each other, rowBytes x height apart.
struct Buffers {
  // Four channels are the most a direction has, so each buffer is 4 x 16,777,216 bytes = 64 MiB.
  // The fixed seed gives the same source bytes in every run.
  Buffers() : source(4 * kPixels), destination(4 * kPixels) {
    std::mt19937 rng(1);
    for (auto& b : source) b = static_cast<std::uint8_t>(rng());
  }
  std::vector<std::uint8_t> source;
  std::vector<std::uint8_t> destination;
};

// Built on first use and shared by all benchmarks, so ours and Little CMS read the same source
// memory and write to the same destination.
Buffers& Images() {
  static Buffers buffers;
  return buffers;
}

// A table of the right size for its kind with random nodes: the colours it yields mean nothing, as
// only speed is measured. The seed depends on the kind, so a direction gets the same nodes in each
// run and repetition.
struct RandomTable {
  explicit RandomTable(TableKind kind)
      : grid(tables::Geometry(kind).gridBytes), offsets(tables::AxisOffsetCount(kind)) {
    std::mt19937 rng(static_cast<std::uint32_t>(kind) + 11);
    for (auto& b : grid) b = static_cast<std::uint8_t>(rng());
    tables::BuildAxisOffsets(kind, offsets.data());
  }
  std::vector<std::uint8_t> grid;
  std::vector<std::uint32_t> offsets;
};

void CountPixels(benchmark::State& state) {
  // The counter is multiplied by the iterations and divided by the time. One iteration is 16.78
  // Mpix, so ten in a second give about 167.8 Mpix/s.
  state.counters["Mpix/s"] =
      benchmark::Counter(kPixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Ours(benchmark::State& state, const Direction& d, const Layout& l, bool nearest,
          tables::KernelIsa isa) {
  // This setting outlives the call, so it comes before the kernel is chosen and is put back to
  // kAvx512 after the loop.
  tables::UseKernelIsa(isa);
  const RandomTable table(d.kind);
  Buffers& images = Images();
  // A row is 4096 bytes in a planar layout and 4096 x channels in an interleaved one, so 16384 for
  // CMYK pixels.
  const tables::KernelArgs args{images.source.data(),
                                images.destination.data(),
                                table.grid.data(),
                                table.offsets.data(),
                                l.sourcePlanar ? kWidth : kWidth * Channels(d.from),
                                l.destPlanar ? kWidth : kWidth * Channels(d.to),
                                kWidth,
                                kHeight,
                                nullptr};
  // The nearest-node kernel ignores the family and layout given, so `nearest` may only be passed
  // with CMYK input, plane2pix and a table to match.
  const tables::Kernel kernel =
      nearest ? tables::NearestNodeCmykPlaneToPix : tables::SelectKernel(d.family, l.layout);
  const tables::ConversionTable converter{};
  for (auto _ : state) {
    kernel(converter, args);
    // Makes the compiler treat the destination as read, so the writes cannot be dropped.
    benchmark::ClobberMemory();
  }
  tables::UseKernelIsa(tables::KernelIsa::kAvx512);
  CountPixels(state);
}

// The printer profile, made once by colprof from the FOGRA39 characterisation data and kept
// in the build tree.
std::string PrinterProfile() {
  // Runs on the first call only, so colprof is not needed when no selected benchmark opens a CMYK
  // profile. A failure ends the whole program.
  static const std::string path = [] {
    std::string log;
    const std::string icc = test_support::Fogra39Profile(TINTARA_BENCH_PROFILES, log);
    if (icc.empty()) {
      std::fprintf(stderr, "colprof failed:\n%s", log.c_str());
      std::exit(1);
    }
    return icc;
  }();
  return path;
}

cmsHPROFILE OpenProfile(Space s, bool second) {
  switch (s) {
    case Space::kCmyk:
      return cmsOpenProfileFromFile(PrinterProfile().c_str(), "r");
    case Space::kLab:
      return cmsCreateLab4Profile(nullptr);  // D50
    case Space::kRgb:
      break;
  }
  const std::string name = std::string(kArgyllRef) + (second ? "/ClayRGB1998.icm" : "/sRGB.icm");
  return cmsOpenProfileFromFile(name.c_str(), "r");
}

cmsUInt32Number Format(Space s, bool planar) {
  cmsUInt32Number f = s == Space::kCmyk ? TYPE_CMYK_8 : s == Space::kLab ? TYPE_Lab_8 : TYPE_RGB_8;
  return planar ? f | PLANAR_SH(1) : f;
}

void LittleCms(benchmark::State& state, const Direction& d, const Layout& l) {
  cmsHPROFILE from = OpenProfile(d.from, false);
  // RGB->RGB takes a second RGB profile as its destination, since a profile converted to itself
  // would be no real conversion.
  cmsHPROFILE to = OpenProfile(d.to, d.from == Space::kRgb && d.to == Space::kRgb);
  if (from == nullptr || to == nullptr) {
    state.SkipWithError("a profile did not open");
    return;
  }
  // Flags of 0 leave Little CMS's default optimisations on. The transform is made before the loop,
  // so its set-up is not timed.
  cmsHTRANSFORM transform =
      cmsCreateTransform(from, Format(d.from, l.sourcePlanar), to, Format(d.to, l.destPlanar),
                         INTENT_RELATIVE_COLORIMETRIC, 0);
  // The transform no longer needs the profiles once it exists.
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  if (transform == nullptr) {
    state.SkipWithError("no transform");
    return;
  }
  Buffers& images = Images();
  const cmsUInt32Number sourceRow = l.sourcePlanar ? kWidth : kWidth * Channels(d.from);
  const cmsUInt32Number destRow = l.destPlanar ? kWidth : kWidth * Channels(d.to);
  for (auto _ : state) {
    // The last two arguments are the distances between planes: 4096 x 4096 bytes in a planar
    // layout, as Buffers lays them out.
    cmsDoTransformLineStride(transform, images.source.data(), images.destination.data(), kWidth,
                             kHeight, sourceRow, destRow, sourceRow * kHeight, destRow * kHeight);
    benchmark::ClobberMemory();
  }
  cmsDeleteTransform(transform);
  CountPixels(state);
}

// Keeps the Mpix/s of every run (each repetition) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto it = run.counters.find("Mpix/s");
      // Aggregates such as the mean and median also arrive here and are left out, so that the
      // summary works from single repetitions only. Failed runs are left out too.
      if (it != run.counters.end() && !run.error_occurred && run.run_type == Run::RT_Iteration) {
        rates[run.run_name.function_name].push_back(it->second);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::vector<double>> rates;
};

// Both the registration and the summary look-up use this name, for example CMYK->RGB/pix2pix/ours,
// so the two cannot drift apart.
std::string Name(const Direction& d, const Layout& l, const char* who) {
  return std::string(d.name) + "/" + l.name + "/" + who;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Direction& d : kDirections) {
    for (const Layout& l : kLayouts) {
      benchmark::RegisterBenchmark(Name(d, l, "ours").c_str(), Ours, d, l, false,
                                   tables::KernelIsa::kAvx512)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name(d, l, "ours-avx2").c_str(), Ours, d, l, false,
                                   tables::KernelIsa::kAvx2)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name(d, l, "lcms").c_str(), LittleCms, d, l)
          ->Unit(benchmark::kMillisecond);
    }
  }
  const Direction& cmykToRgb = kDirections[0];
  const Layout& plane2pix = kLayouts[2];
  benchmark::RegisterBenchmark("CMYK->RGB/plane2pix/ours-nearest", Ours, cmykToRgb, plane2pix, true,
                               tables::KernelIsa::kAvx512)
      ->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-11s %-12s %23s %23s %23s %8s\n", "direction", "layout", "ours Mpix/s best/med",
              "ours AVX2 best/med", "lcms Mpix/s best/med", "ratio");
  // Best and median Mpix/s of a benchmark's repetitions.
  auto rate = [&](const std::string& name) {
    // A copy, so sorting leaves the reporter's order alone. A name that never ran gives an empty
    // vector, and the zeros returned below mark it as absent.
    std::vector<double> r = reporter.rates[name];
    if (r.empty()) return std::pair{0.0, 0.0};
    std::sort(r.begin(), r.end());
    // The median is the element at size / 2: index 3 of seven runs, the upper middle one of an
    // even number, and the best itself when there is one run.
    return std::pair{r.back(), r[r.size() / 2]};
  };
  for (const Direction& d : kDirections) {
    for (const Layout& l : kLayouts) {
      const auto ours = rate(Name(d, l, "ours"));
      const auto avx2 = rate(Name(d, l, "ours-avx2"));
      const auto lcms = rate(Name(d, l, "lcms"));
      // A row needs both sides of the ratio, so filtered-out or failed benchmarks are passed over.
      // Missing AVX2 figures alone print as 0.0.
      if (ours.first == 0 || lcms.first == 0) continue;
      // The ratio divides the medians, not the best runs.
      std::printf("%-11s %-12s %11.1f %11.1f %11.1f %11.1f %11.1f %11.1f %7.1fx\n", d.name, l.name,
                  ours.first, ours.second, avx2.first, avx2.second, lcms.first, lcms.second,
                  ours.second / lcms.second);
    }
  }
  // This must match the name registered above letter for letter.
  const auto nearest = rate("CMYK->RGB/plane2pix/ours-nearest");
  const auto lcms = rate(Name(cmykToRgb, plane2pix, "lcms"));
  if (nearest.first != 0 && lcms.first != 0) {
    // The empty 23-wide field stands in for the two AVX2 columns, 11 + 1 + 11 characters, and
    // keeps the later ones aligned.
    std::printf("%-11s %-12s %11.1f %11.1f %23s %11.1f %11.1f %7.1fx  (nearest node)\n",
                cmykToRgb.name, plane2pix.name, nearest.first, nearest.second, "", lcms.first,
                lcms.second, nearest.second / lcms.second);
  }
  benchmark::Shutdown();
  return 0;
}
