// Reading an IT8.7/3 file of 1617 sets of ten fields (the FOGRA39 characterisation data, or
// synthetic values when it is not installed): MeasurementSet::Read beside Little CMS's
// cmsIT8LoadFromFile on the same file. Both report sets per second.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure/MeasurementSet.h"
#include "platform/RecordingFrontEnd.h"

namespace {

// Times two parsers on one text file in /tmp. The first benchmark to run has EnsureFile build that
// file from the rows of SourceRows, and later calls reuse it, so making it stays outside the timed
// loops. Each iteration then parses the whole file, checks the set count and reads the last value
// of the last set.
constexpr const char* kSource = "/usr/share/color/icc/FOGRA39L.ti3";
constexpr const char* kPath = "/tmp/tintara-bench-measure-1617.it8";
constexpr int kSets = 1617;
constexpr int kFields = 10;
const char* const kFieldNames[kFields] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "XYZ_X",
                                          "XYZ_Y",  "XYZ_Z",  "LAB_L",  "LAB_A",  "LAB_B"};

// The data rows of the characterisation file, or synthetic rows of the same shape.
std::vector<std::vector<float>> SourceRows() {
  std::vector<std::vector<float>> rows;
  std::ifstream in(kSource);
  bool data = false;
  for (std::string line; std::getline(in, line) && rows.size() < kSets;) {
    // "BEGIN_DATA_FORMAT" starts with "BEGIN_DATA" too, so without the second test the format
    // section would be read as rows.
    if (line.rfind("BEGIN_DATA", 0) == 0 && line.rfind("BEGIN_DATA_FORMAT", 0) != 0) {
      data = true;
      continue;
    }
    if (!data || line.rfind("END_DATA", 0) == 0) continue;
    std::istringstream words(line);
    std::string id;
    std::vector<float> row(kFields);
    words >> id;
    for (float& v : row) words >> v;
    rows.push_back(row);
  }
  // Tops up to 1617 rows, or makes all of them when the source file can't be opened. Values stay
  // within 0 to 99.99: s = 300, f = 9 gives 11199 % 10000 = 1199, stored as 11.99.
  for (int s = static_cast<int>(rows.size()); s < kSets; ++s) {
    std::vector<float> row(kFields);
    for (int f = 0; f < kFields; ++f) row[f] = static_cast<float>((s * 37 + f * 11) % 10000) / 100;
    rows.push_back(row);
  }
  return rows;
}

void EnsureFile() {
  // A static initialiser runs once per process. If it throws, the next call tries again.
  static const bool ready = [] {
    platform::RecordingFrontEnd frontEnd;
    platform::ScopedFrontEnd scoped(frontEnd);
    const std::vector<std::vector<float>> rows = SourceRows();
    measure::MeasurementSet set;
    set.SetType("IT8.7/3");
    set.originator = set.descriptor = set.created = set.serial = set.manufacturer = "\"bench\"";
    if (!set.Allocate(kSets, kFields)) throw std::runtime_error("no memory");
    for (int f = 0; f < kFields; ++f) set.SetFieldName(f, kFieldNames[f]);
    for (int s = 0; s < kSets; ++s) {
      set.SetSampleId(s, std::to_string(s + 1));
      for (int f = 0; f < kFields; ++f) set.SetValue(s, f, rows[s][f]);
    }
    if (!set.Write(kPath)) throw std::runtime_error("cannot write the benchmark file");
    return true;
  }();
  (void)ready;
}

void TintaraRead(benchmark::State& state) {
  EnsureFile();
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  for (auto _ : state) {
    measure::MeasurementSet set;
    if (!set.Read("IT8.7/3", kPath) || set.GetSetCount() != kSets) {
      state.SkipWithError("Read failed");
      break;
    }
    benchmark::DoNotOptimize(set.GetValue(kSets - 1, kFields - 1));
  }
  state.SetItemsProcessed(state.iterations() * kSets);
}

void LcmsRead(benchmark::State& state) {
  EnsureFile();
  for (auto _ : state) {
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, kPath);
    // A handle alone doesn't prove a full parse, so the set count is compared as well.
    if (it8 == nullptr || cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS") != kSets) {
      state.SkipWithError("cmsIT8LoadFromFile failed");
      if (it8 != nullptr) cmsIT8Free(it8);
      break;
    }
    // Little CMS counts the sample ID as column 0, so column 10 here is the same LAB_B value that
    // field 9 is in TintaraRead.
    benchmark::DoNotOptimize(cmsIT8GetDataRowColDbl(it8, kSets - 1, kFields));
    cmsIT8Free(it8);
  }
  state.SetItemsProcessed(state.iterations() * kSets);
}

BENCHMARK(TintaraRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(LcmsRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
