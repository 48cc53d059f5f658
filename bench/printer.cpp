// The whole output profile creation (CPrintDCR::CreateProfile: gamut, "A2B0", "B2A0", each
// phase timed on its own) beside ArgyllCMS colprof -qm on the same 928 FOGRA39 chart patches,
// in the same run. Reports seconds per phase, peak memory (getrusage) of our process and of
// colprof, and a digest of the two tables so that a faster build can be checked for unchanged
// results.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "icc/IccSignature.h"
#include "image/SamplePatches.h"
#include "measure/MeasurementSet.h"
#include "output/PrintDCR.h"
#include "platform/FrontEnd.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ReadChart picks the chart rows out of the FOGRA39 file, and Inputs writes them once into a
// temporary folder as two files, one for each program. BM_CreateProfile runs our creation with a
// PhaseClock as front end, which turns changes of the progress text into time stamps, and takes
// the phase times from their differences. BM_Colprof runs the external program on the same
// patches. Empty paths in Files mean that preparation failed, and both benchmarks then skip. main
// removes the folder after the last run.
const char* const kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";

// The FOGRA39 rows of the 928 chart patches, and the CGATS lines before the data.
struct Chart {
  std::vector<std::string> header;
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;
};

Chart ReadChart() {
  Chart chart;
  std::ifstream in(kFogra39);
  std::vector<std::vector<std::string>> all;
  bool data = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) tokens.push_back(token);
    // Switched on before the header test below, so BEGIN_DATA stays out of the header; Inputs
    // writes that line itself.
    if (!tokens.empty() && tokens[0] == "BEGIN_DATA") data = true;
    if (!data) chart.header.push_back(line);
    if (tokens.empty()) continue;
    if (tokens[0] == "SAMPLE_ID") chart.fields = tokens;
    if (tokens[0] == "END_DATA") data = false;
    // END_DATA has already cleared the flag above, so neither marker line is stored as a row.
    if (data && tokens[0] != "BEGIN_DATA") all.push_back(tokens);
  }
  std::map<std::array<int, 4>, const std::vector<std::string>*> byInk;
  for (const auto& row : all) {
    // Column 0 is the sample id and columns 1 to 4 are taken as the inks. emplace keeps the first
    // row when an ink combination is repeated.
    byInk.emplace(std::array<int, 4>{std::atoi(row[1].c_str()), std::atoi(row[2].c_str()),
                                     std::atoi(row[3].c_str()), std::atoi(row[4].c_str())},
                  &row);
  }
  image::SamplePatches patches;
  image::GeneratePatches(patches);
  // The patches are numbered from 1, so the last index is kPatchCount itself.
  for (int n = 1; n <= image::kPatchCount; ++n) {
    const image::SamplePatch& p = patches[n];
    const auto found = byInk.find({p.cyan, p.magenta, p.yellow, p.black});
    // One patch without a measurement empties the whole chart, which Inputs then rejects by its
    // row count.
    if (found == byInk.end()) return {};
    chart.rows.push_back(*found->second);
  }
  return chart;
}

struct Files {
  std::string folder;
  std::string measurements;  // IT8.7/3, for us
  std::string ti3;           // CGATS, for colprof
};

const Files& Inputs() {
  // The static is initialised by a lambda that runs once, on the first call, so both benchmarks
  // and main see the same folder.
  static const Files files = [] {
    Files f;
    const Chart chart = ReadChart();
    // Eleven fields are the sample id and ten values; the loops below read at i + 1 to step over
    // the id.
    if (chart.rows.size() != 928 || chart.fields.size() != 11) return f;
    std::string pattern = fs::temp_directory_path() / "tintara-bench-printer-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return f;
    f.folder = pattern;

    measure::MeasurementSet set;
    set.SetType("IT8.7/3");
    set.originator = set.descriptor = set.created = set.serial = set.manufacturer = "\"bench\"";
    set.Allocate(928, 10);
    for (int i = 0; i < 10; ++i) set.SetFieldName(i, chart.fields[i + 1]);
    for (int s = 0; s < 928; ++s) {
      set.SetSampleId(s, std::to_string(s + 1));
      for (int i = 0; i < 10; ++i) {
        set.SetValue(s, i, std::strtof(chart.rows[s][i + 1].c_str(), nullptr));
      }
    }
    f.measurements = f.folder + "/chart.txt";
    if (!set.Write(f.measurements)) return Files{};

    f.ti3 = f.folder + "/chart.ti3";
    std::ofstream out(f.ti3);
    for (const std::string& line : chart.header) {
      // The count must match the rows written below, not those of the source file; other header
      // lines pass through unchanged. rfind from position 0 matches only at the start of the line.
      out << (line.rfind("NUMBER_OF_SETS", 0) == 0 ? "NUMBER_OF_SETS 928" : line) << "\n";
    }
    out << "BEGIN_DATA\n";
    for (int s = 0; s < 928; ++s) {
      // Samples are renumbered from 1 in chart order, as in the IT8.7/3 file, so the same id means
      // the same patch in both.
      out << s + 1;
      for (std::size_t i = 1; i < chart.rows[s].size(); ++i) out << " " << chart.rows[s][i];
      out << "\n";
    }
    out << "END_DATA\n";
    return f;
  }();
  return files;
}

// Takes the time whenever the progress window gets a new text: the start of each phase.
class PhaseClock : public platform::FrontEnd {
 public:
  platform::Answer Show(const platform::Message& message) override {
    std::fprintf(stderr, "message %d: %s\n", message.id, message.text.c_str());
    return platform::Answer::kOk;
  }
  std::optional<std::string> ChooseFile(const platform::FileChoice&) override { return {}; }
  void ShowProgress(const platform::ProgressState& state) override {
    // Calls that only move the bar keep the same text and add no stamp. Two successive phases must
    // therefore have different texts to be told apart.
    if (state.text != text_) {
      text_ = state.text;
      starts.push_back(Clock::now());
    }
  }
  // Closing the window marks the end of the last phase, which no new text would announce.
  void CloseProgress() override { starts.push_back(Clock::now()); }

  std::vector<Clock::time_point> starts;

 private:
  std::string text_;
};

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Each byte is XORed in and the result multiplied, with unsigned wraparound, so the order of bytes
// matters. One hash runs through both tables, and a missing table gives 0.
std::uint64_t Digest(icc::IccProfile& profile) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char* name : {"A2B0", "B2A0"}) {
    std::uint32_t size = 0;
    platform::MemoryBlock* block = profile.GetTagBlock(icc::MakeSignature(name), &size);
    if (block == nullptr) return 0;
    const auto* bytes = static_cast<const unsigned char*>(block->Lock());
    for (std::uint32_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    block->Unlock();
  }
  return hash;
}

// The value is a high-water mark: for the process itself it covers everything since its start, so
// a later run never reports less than an earlier one. For children it is the largest single
// process, not a sum.
double PeakMegabytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_CreateProfile(benchmark::State& state) {
  const Files& files = Inputs();
  if (files.measurements.empty()) {
    state.SkipWithError("FOGRA39 chart data not available");
    return;
  }
  const std::string cache = files.folder + "/gamut4.dat";
  double gamut = 0, a2b = 0, b2a = 0;
  std::uint64_t digest = 0;
  for (auto _ : state) {
    // Every run computes the gamut as a first creation does.
    fs::remove(cache);
    fs::remove(cache + output::kGamutDigestSuffix);
    PhaseClock clock;
    platform::ScopedFrontEnd scope(clock);
    icc::IccProfile profile;
    profile.InitHeader(3);
    output::CPrintDCR printer;
    printer.gamutCache = cache;
    printer.threads = static_cast<unsigned>(state.range(0));
    // Three phases need exactly four stamps, three new texts and the close; with any other number
    // the differences below would belong to the wrong phases.
    if (printer.CreateProfile(files.measurements, profile) != 1 || clock.starts.size() != 4) {
      state.SkipWithError("CreateProfile failed");
      return;
    }
    gamut += Seconds(clock.starts[0], clock.starts[1]);
    a2b += Seconds(clock.starts[1], clock.starts[2]);
    b2a += Seconds(clock.starts[2], clock.starts[3]);
    // Overwritten in each iteration, so the label shows the tables of the last one.
    digest = Digest(profile);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["gamut_s"] = gamut / n;
  state.counters["a2b0_s"] = a2b / n;
  state.counters["b2a0_s"] = b2a / n;
  state.counters["peak_MB"] = PeakMegabytes(RUSAGE_SELF);
  char label[40];
  std::snprintf(label, sizeof label, "tables %016llx", static_cast<unsigned long long>(digest));
  state.SetLabel(label);
}

void BM_Colprof(benchmark::State& state) {
  const Files& files = Inputs();
  if (files.ti3.empty()) {
    state.SkipWithError("FOGRA39 chart data not available");
    return;
  }
  const std::string base = files.folder + "/chart";
  for (auto _ : state) {
    const int status = std::system(("colprof -qm -D bench '" + base + "' >/dev/null 2>&1").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("colprof failed");
      return;
    }
  }
  // Children count only once they have been waited for, which std::system has done by now.
  state.counters["peak_MB"] = PeakMegabytes(RUSAGE_CHILDREN);
}

// One thread, and one per core (0).
BENCHMARK(BM_CreateProfile)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Colprof)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folder name is empty when preparation failed, and there is then nothing to delete.
  if (!Inputs().folder.empty()) fs::remove_all(Inputs().folder);
  return 0;
}
