// ProfileModel::Evaluate in each mode and direction on real profiles (the sRGB display profile
// that ArgyllCMS ships, and a FOGRA39 printer profile that colprof makes on the first run; and
// their version 4 counterparts: colord's sRGB with 'para' curves, and the printer rewritten
// with 'mAB '/'mBA ' tables), beside Little CMS sampling the same transform on the same grid.
// Both sides load the profile from its file in every iteration, as the table builder does.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ColprofProfile.h"
#include "support/SampleGrid.h"
#include "support/V4LutProfile.h"
#include "system/ProfileModel.h"

namespace {

using colour_system::Direction;
using colour_system::EvaluationHooks;
using colour_system::ProfileModel;
using colour_system::TableMode;

const std::string kDisplayProfile = "/usr/share/color/argyll/ref/sRGB.icm";
const std::string kV4DisplayProfile = "/usr/share/color/icc/colord/sRGB.icc";

// The FOGRA39 printer profile, made by colprof on the first run and kept in the build tree.
std::string PrinterProfile() {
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

using test_support::SampleGrid;

struct Case {
  TableMode mode;
  Direction direction;
  bool printer;  // the printer profile, else the display profile
  bool v4 = false;
};

std::string ProfilePath(const Case& c) {
  if (!c.printer) return c.v4 ? kV4DisplayProfile : kDisplayProfile;
  if (!c.v4) return PrinterProfile();
  static const std::string v4 = test_support::V4LutProfile(PrinterProfile());
  return v4;
}

// The grid an evaluation of the case reads: device samples forward; inverse, the forward
// result the table builder hands on (XYZ words in modes 0 and 2, Lab bytes in 1 and 3).
std::vector<std::uint16_t> SourceGrid(TableMode mode) {
  if (colour_system::WalksCmykGrid(mode)) return SampleGrid(4, 17);
  return SampleGrid(3, mode == TableMode::kRgbToDisplay ? 17 : 33);
}

// Whether the connection side of the mode is XYZ words (else Lab bytes).
bool XyzWords(TableMode mode) {
  return mode == TableMode::kRgbToDisplay || mode == TableMode::kCmykToDisplay;
}

std::vector<std::uint16_t> InverseInput(TableMode mode, std::size_t values) {
  std::vector<std::uint16_t> grid(values);
  const std::vector<std::uint16_t> nodes =
      SampleGrid(3, mode == TableMode::kRgbToDisplay ? 17 : 33);
  for (std::size_t i = 0; i < values; ++i) {
    const std::uint16_t v = nodes[i % nodes.size()];
    grid[i] = XyzWords(mode) ? static_cast<std::uint16_t>(v * 32767 / 255) : v;
  }
  return grid;
}

void BM_Evaluate(benchmark::State& state, Case c) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string path = ProfilePath(c);
  const std::vector<std::uint16_t> source = SourceGrid(c.mode);
  const std::size_t nodes = source.size() / colour_system::SourceChannelsOfMode(c.mode);
  const std::vector<std::uint16_t> inverseInput = InverseInput(c.mode, nodes * 3);
  std::vector<std::uint16_t> sourceGrid, resultGrid(nodes * 3);
  std::size_t bytes = 0;
  EvaluationHooks hooks;
  hooks.lab = [&](std::span<const std::uint16_t> lab) { bytes += lab.size(); };
  hooks.mainResult = [&](const colour_system::ResultShape&, int,
                         std::span<const std::uint8_t> row) { bytes += row.size(); };
  for (auto _ : state) {
    sourceGrid = source;
    if (c.direction == Direction::kInverse) resultGrid = inverseInput;
    platform::File file;
    if (!file.Open(path, platform::File::Mode::kRead)) {
      state.SkipWithError("cannot open the profile");
      break;
    }
    ProfileModel model;
    model.file = &file;
    if (model.Evaluate(c.mode, sourceGrid, resultGrid, c.direction, hooks) != 1) {
      state.SkipWithError("the profile was not evaluated");
      break;
    }
    benchmark::DoNotOptimize(resultGrid.data());
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nodes));
  if (!frontEnd.messages.empty()) state.SkipWithError("a message was shown");
}

// Little CMS: open the profile, build the transform, sample the grid.
void BM_LittleCms(benchmark::State& state, Case c) {
  const std::string path = ProfilePath(c);
  const std::vector<std::uint16_t> source = SourceGrid(c.mode);
  const std::size_t nodes = source.size() / colour_system::SourceChannelsOfMode(c.mode);
  // Device side 8 bits; the connection side 16-bit XYZ words in modes 0 and 2, Lab bytes in
  // modes 1 and 3.
  const bool xyz = XyzWords(c.mode);
  std::vector<std::uint8_t> device(source.begin(), source.end());
  std::vector<std::uint8_t> lab8(nodes * 3);
  std::vector<std::uint16_t> xyz16(nodes * 3);
  const std::vector<std::uint16_t> inverseInput = InverseInput(c.mode, nodes * 3);
  std::vector<std::uint8_t> deviceOut(nodes * (c.printer ? 4 : 3));
  if (c.direction == Direction::kInverse) {
    for (std::size_t i = 0; i < nodes * 3; ++i) {
      lab8[i] = static_cast<std::uint8_t>(inverseInput[i]);
      xyz16[i] = inverseInput[i];
    }
  }
  const cmsUInt32Number deviceFormat = c.printer ? TYPE_CMYK_8 : TYPE_RGB_8;
  const cmsUInt32Number pcsFormat = xyz ? TYPE_XYZ_16 : TYPE_Lab_8;
  for (auto _ : state) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHPROFILE pcs = xyz ? cmsCreateXYZProfile() : cmsCreateLab2Profile(cmsD50_xyY());
    const bool forward = c.direction == Direction::kForward;
    cmsHTRANSFORM transform = forward ? cmsCreateTransform(profile, deviceFormat, pcs, pcsFormat,
                                                           INTENT_RELATIVE_COLORIMETRIC, 0)
                                      : cmsCreateTransform(pcs, pcsFormat, profile, deviceFormat,
                                                           INTENT_RELATIVE_COLORIMETRIC, 0);
    if (transform == nullptr) {
      state.SkipWithError("no transform");
      break;
    }
    void* const pcsData = xyz ? static_cast<void*>(xyz16.data()) : lab8.data();
    if (forward) {
      cmsDoTransform(transform, device.data(), pcsData, static_cast<cmsUInt32Number>(nodes));
    } else {
      cmsDoTransform(transform, pcsData, deviceOut.data(), static_cast<cmsUInt32Number>(nodes));
    }
    benchmark::DoNotOptimize(pcsData);
    benchmark::DoNotOptimize(deviceOut.data());
    cmsDeleteTransform(transform);
    cmsCloseProfile(pcs);
    cmsCloseProfile(profile);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nodes));
}

// Mode 0: display forward to XYZ words, display inverse from them; mode 1: display forward to
// Lab bytes, printer table inverse; mode 2: printer table forward, display inverse; mode 3:
// printer table both ways.
const Case kCases[] = {
    {TableMode::kRgbToDisplay, Direction::kForward, false},
    {TableMode::kRgbToDisplay, Direction::kInverse, false},
    {TableMode::kRgbToDevice, Direction::kForward, false},
    {TableMode::kRgbToDevice, Direction::kInverse, true},
    {TableMode::kCmykToDisplay, Direction::kForward, true},
    {TableMode::kCmykToDisplay, Direction::kInverse, false},
    {TableMode::kCmykToDevice, Direction::kForward, true},
    {TableMode::kCmykToDevice, Direction::kInverse, true},
};

int Register() {
  for (Case c : kCases) {
    for (const bool v4 : {false, true}) {
      c.v4 = v4;
      const std::string name = "mode" + std::to_string(colour_system::NumberOf(c.mode)) +
                               (c.direction == Direction::kForward ? "/forward" : "/inverse") +
                               (c.printer ? "/printer" : "/display") + (v4 ? "/v4" : "");
      benchmark::RegisterBenchmark(("Evaluate/" + name).c_str(), BM_Evaluate, c)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("LittleCms/" + name).c_str(), BM_LittleCms, c)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return 0;
}
[[maybe_unused]] const int kRegistered = Register();

}  // namespace
BENCHMARK_MAIN();
