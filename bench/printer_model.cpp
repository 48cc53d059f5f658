// The printer model on the FOGRA39 chart patches: the forward model over the 33^4 nodes of the
// device-to-Lab table, the inverse over the 65^3 nodes of the Lab-to-device table, and the
// gamut table computed from scratch. Beside them ArgyllCMS colprof makes a whole printer
// profile from the same measurements (the output profile creation runs all three of ours).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "output/FograChart.h"
#include "output/Gamut.h"
#include "output/PrintDCR.h"
#include "platform/ProgressWindow.h"
#include "platform/RecordingFrontEnd.h"

namespace {

using output::CmykColor;
using output::CPrintDCR;
using output::LabColor;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = std::filesystem::temp_directory_path() / "tintara-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return pattern;
  }();
  return folder;
}

// A prepared model of the FOGRA39 patches with its lightness range, as profile creation has it.
std::unique_ptr<CPrintDCR> MakePrinter() {
  static const std::string chart = [] {
    const std::string path = Folder() + "/fogra39.it8";
    if (!output_test::WriteFograChart(path, output_test::ReadFogra(output_test::kFogra39))) {
      std::fprintf(stderr, "cannot read %s\n", output_test::kFogra39);
      std::exit(1);
    }
    return path;
  }();
  auto printer = std::make_unique<CPrintDCR>();
  if (printer->LoadMeasurements(chart) != 1) std::exit(1);
  printer->gamutInfo = std::make_unique<output::GamutInfo>();
  LabColor lab;
  printer->XyzToLab(printer->samples[15], lab);
  printer->gamutInfo->minLightness = lab.l;
  printer->XyzToLab(printer->samples[0], lab);
  printer->gamutInfo->maxLightness = lab.l;
  printer->PrepareSamples();
  return printer;
}

float GridLevel(int index, int step, int last) {
  return static_cast<float>(index * step > last ? last : index * step);
}

void CmykToLabGrid(benchmark::State& state) {
  const auto printer = MakePrinter();
  for (auto _ : state) {
    for (int c = 0; c < 33; ++c) {
      for (int m = 0; m < 33; ++m) {
        for (int y = 0; y < 33; ++y) {
          for (int k = 0; k < 33; ++k) {
            LabColor lab;
            printer->CmykToLab({GridLevel(c, 8, 255), GridLevel(m, 8, 255), GridLevel(y, 8, 255),
                                GridLevel(k, 8, 255)},
                               lab);
            benchmark::DoNotOptimize(lab);
          }
        }
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 33 * 33 * 33 * 33);
}
BENCHMARK(CmykToLabGrid)->Unit(benchmark::kMillisecond);

void LabToCmyGrid(benchmark::State& state) {
  const auto printer = MakePrinter();
  for (auto _ : state) {
    for (int l = 0; l < 65; ++l) {
      for (int a = 0; a < 65; ++a) {
        for (int b = 0; b < 65; ++b) {
          const LabColor lab{GridLevel(l, 4, 255) / 2.55f, GridLevel(a, 4, 255) - 128,
                             GridLevel(b, 4, 255) - 128};
          CmykColor device;
          printer->LabToCmy(lab, device);
          benchmark::DoNotOptimize(device);
        }
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 65 * 65 * 65);
}
BENCHMARK(LabToCmyGrid)->Unit(benchmark::kMillisecond);

void ComputeGamut(benchmark::State& state) {
  const auto printer = MakePrinter();
  printer->gamutCache = Folder() + "/gamut4.dat";
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scope(frontEnd);
  for (auto _ : state) {
    std::filesystem::remove(printer->gamutCache + output::kGamutDigestSuffix);
    platform::ProgressWindow progress("Calculating color gamut...", 0, 36360, 0, 100);
    benchmark::DoNotOptimize(output::ComputeGamut(*printer, progress));
  }
}
BENCHMARK(ComputeGamut)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: colprof making a printer profile (medium quality) from the same characterisation.
void ArgyllColprof(benchmark::State& state) {
  const std::string dir = Folder() + "/argyll";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(output_test::kFogra39, dir + "/FOGRA39L.ti3",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string command =
      "cd '" + dir + "' && colprof -qm -v0 -D 'FOGRA39 printer' FOGRA39L >colprof.log 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("colprof failed");
  }
}
BENCHMARK(ArgyllColprof)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
