// Printer profiles from the 928 chart patches of each of the nine FOGRA and TR characterisation
// data sets of icc-profiles-free, made three ways in the same run: the standard printer model,
// the precise model (printer-profile --precise) and ArgyllCMS colprof -qm. Each is timed and
// evaluated by Little CMS (device to Lab, absolute colorimetric) against every measurement of
// its data set: ΔE2000 mean, 95th percentile and maximum on the chart patches and on the
// patches not in the chart.

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "measure/MeasurementSet.h"
#include "output/PrecisePrinter.h"
#include "output/PrintDCR.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "support/FograData.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test_support::Cmyk;

// Prepare turns one characterisation file into a temporary folder with two chart files and a full
// list of measurements, and Data keeps the result, so the benchmarks of a data set share the same
// inputs. BM_Tintara and BM_Colprof make a profile inside their timing loop and then pass its path
// to Report, whose work stays out of the measured time. A failed preparation leaves the paths
// empty, which the benchmarks turn into a skip. main registers and runs everything, and deletes
// the folders last because the profiles and charts live there.
const char* const kDataSets[] = {"FOGRA28L", "FOGRA29L", "FOGRA30L", "FOGRA39L", "FOGRA40L",
                                 "TR002",    "TR003",    "TR005",    "TR006"};

// The inks go straight to Little CMS as TYPE_CMYK_DBL, so they must stay four adjacent doubles, in
// percent, in the order C, M, Y, K.
struct Measured {
  double cmyk[4];
  cmsCIELab lab;
  // Set on every measurement of a chart ink, including repeats, although only the first of them
  // goes into the chart files.
  bool chart;
};

struct DataSet {
  std::string folder;
  std::string measurements;  // IT8.7/3, for us
  std::string ti3;           // CGATS, for colprof
  std::vector<Measured> all;
};

// The chart patches (the first measurement of each chart ink, in chart order) as our IT8.7/3 file
// and as a .ti3 file; every measurement for the evaluation.
DataSet Prepare(const std::string& name) {
  DataSet set;
  const test_support::Cgats cgats =
      test_support::ReadCgats("/usr/share/color/icc/" + name + ".ti3");
  const auto field = [&](const std::string& wanted) {
    const auto at = std::find(cgats.fields.begin(), cgats.fields.end(), wanted);
    return at == cgats.fields.end() ? -1 : static_cast<int>(at - cgats.fields.begin());
  };
  // Only the first column of each group is looked up; the others are read at the following
  // indexes, so M, Y, K, then Y, Z and a, b must stand directly after it.
  const int c = field("CMYK_C"), x = field("XYZ_X"), l = field("LAB_L");
  if (c < 0 || x < 0 || l < 0) return set;
  const std::vector<Cmyk> chart = test_support::ChartPatches();
  const std::set<Cmyk> chartInks(chart.begin(), chart.end());
  // Points into cgats.rows, which must stay unchanged while this map is in use.
  std::map<Cmyk, const std::vector<std::string>*> first;
  for (const auto& row : cgats.rows) {
    Measured m{};
    Cmyk inks{};
    bool whole = true;
    for (int k = 0; k < 4; ++k) {
      m.cmyk[k] = std::atof(row[c + k].c_str());
      inks[k] = static_cast<int>(m.cmyk[k]);
      // A fractional ink must not match a chart patch: 12.5 truncates to 12, and 12 differs from
      // 12.5, so the row counts as outside the chart.
      whole = whole && inks[k] == m.cmyk[k];
    }
    m.lab = {std::atof(row[l].c_str()), std::atof(row[l + 1].c_str()),
             std::atof(row[l + 2].c_str())};
    m.chart = whole && chartInks.count(inks) > 0;
    if (m.chart) first.emplace(inks, &row);
    set.all.push_back(m);
  }
  // Every chart ink needs a row, or first.at would throw in the loop below.
  if (first.size() != chartInks.size()) return {};

  // mkdtemp overwrites the six X in place, so it needs a writable string that ends with them.
  std::string pattern =
      (fs::temp_directory_path() / ("tintara-bench-" + name + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  set.folder = pattern;
  measure::MeasurementSet it8;
  it8.SetType("IT8.7/3");
  it8.originator = it8.descriptor = it8.created = it8.serial = it8.manufacturer = "\"bench\"";
  it8.Allocate(928, 3);
  for (int i = 0; i < 3; ++i) it8.SetFieldName(i, cgats.fields[x + i]);
  std::ofstream ti3(set.folder + "/chart.ti3");
  ti3 << "CTI3\nDESCRIPTOR \"chart\"\nORIGINATOR \"bench\"\nDEVICE_CLASS \"OUTPUT\"\n"
         "COLOR_REP \"CMYK_XYZ\"\nNUMBER_OF_FIELDS 8\nBEGIN_DATA_FORMAT\n"
         "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n"
         "NUMBER_OF_SETS 928\nBEGIN_DATA\n";
  for (int s = 0; s < 928; ++s) {
    const std::vector<std::string>& row = *first.at(chart[s]);
    it8.SetSampleId(s, std::to_string(s + 1));
    ti3 << s + 1;
    for (int k = 0; k < 4; ++k) ti3 << " " << chart[s][k];
    for (int i = 0; i < 3; ++i) {
      it8.SetValue(s, i, std::strtof(row[x + i].c_str(), nullptr));
      // The source text is copied as it stands, so colprof sees the original digits, while our
      // file gets the value converted to float.
      ti3 << " " << row[x + i];
    }
    ti3 << "\n";
  }
  ti3 << "END_DATA\n";
  set.measurements = set.folder + "/chart.txt";
  set.ti3 = set.folder + "/chart.ti3";
  if (!it8.Write(set.measurements) || !ti3) return {};
  // ti3 is flushed and closed as it goes out of scope here, before colprof can read the file.
  return set;
}

// References into a std::map stay valid when more sets are added, so callers may keep the result.
// Failed preparations are stored too and not tried again.
const DataSet& Data(const std::string& name) {
  static std::map<std::string, DataSet> sets;
  const auto found = sets.find(name);
  if (found != sets.end()) return found->second;
  return sets.emplace(name, Prepare(name)).first->second;
}

class Quiet : public platform::FrontEnd {
 public:
  platform::Answer Show(const platform::Message& message) override {
    std::fprintf(stderr, "message %d: %s\n", message.id, message.text.c_str());
    return platform::Answer::kOk;
  }
  std::optional<std::string> ChooseFile(const platform::FileChoice&) override { return {}; }
  void ShowProgress(const platform::ProgressState&) override {}
  void CloseProgress() override {}
};

void Report(benchmark::State& state, const std::string& profile, const DataSet& set) {
  cmsHPROFILE device = cmsOpenProfileFromFile(profile.c_str(), "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // NOOPTIMIZE stops Little CMS from replacing the profile's own steps with a resampled table,
  // whose interpolation error would be added to the figures.
  cmsHTRANSFORM forward = device == nullptr
                              ? nullptr
                              : cmsCreateTransform(device, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL,
                                                   INTENT_ABSOLUTE_COLORIMETRIC,
                                                   cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  if (forward == nullptr) {
    state.SkipWithError("Little CMS cannot open the profile");
  } else {
    std::vector<double> errors[2];
    for (const Measured& m : set.all) {
      cmsCIELab out;
      cmsDoTransform(forward, m.cmyk, &out, 1);
      errors[m.chart ? 0 : 1].push_back(cmsCIE2000DeltaE(&out, &m.lab, 1, 1, 1));
    }
    const char* names[2] = {"chart", "others"};
    for (int i = 0; i < 2; ++i) {
      std::vector<double>& e = errors[i];
      // An empty group gets no counters; this also avoids a division by zero and back() on an
      // empty vector.
      if (e.empty()) continue;
      std::sort(e.begin(), e.end());
      double sum = 0;
      for (double v : e) sum += v;
      state.counters[std::string(names[i]) + "_mean"] = sum / e.size();
      // The sorted position is rounded down: 928 values give 928 * 95 / 100 = 881, the 882nd
      // smallest. The index stays below the size for any non-empty group.
      state.counters[std::string(names[i]) + "_p95"] = e[e.size() * 95 / 100];
      state.counters[std::string(names[i]) + "_max"] = e.back();
    }
    cmsDeleteTransform(forward);
  }
  if (device != nullptr) cmsCloseProfile(device);
  cmsCloseProfile(lab);
}

// Ours: the standard model (computing its gamut every time, as a first creation does) or the
// precise one, written to a file for Little CMS.
void BM_Tintara(benchmark::State& state, std::string name, bool precise) {
  const DataSet& set = Data(name);
  if (set.measurements.empty()) return state.SkipWithError("data set not available");
  const std::string path = set.folder + (precise ? "/precise.icc" : "/standard.icc");
  for (auto _ : state) {
    Quiet quiet;
    platform::ScopedFrontEnd scope(quiet);
    icc::IccProfile profile;
    profile.InitHeader(3);
    int made = 0;
    if (precise) {
      output::PrecisePrinter printer;
      made = printer.CreateProfile(set.measurements, profile);
    } else {
      output::CPrintDCR printer;
      printer.gamutCache = set.folder + "/gamut4.dat";
      fs::remove(printer.gamutCache);
      // Removing a file that does not exist is no error for fs::remove, so the first run needs no
      // special case.
      fs::remove(printer.gamutCache + output::kGamutDigestSuffix);
      made = printer.CreateProfile(set.measurements, profile);
    }
    platform::File file;
    // The checks run from left to right, so the output file is not created unless the profile was
    // made. Writing it is part of the measured time.
    if (made != 1 || !file.Open(path, platform::File::Mode::kCreate) || profile.Write(file) != 0) {
      return state.SkipWithError("creation failed");
    }
    file.Close();
  }
  Report(state, path, set);
}

void BM_Colprof(benchmark::State& state, std::string name) {
  const DataSet& set = Data(name);
  if (set.ti3.empty()) return state.SkipWithError("data set not available");
  const std::string base = set.folder + "/chart";
  for (auto _ : state) {
    // colprof takes the base name, reads chart.ti3 and leaves chart.icc beside it. The result is a
    // wait status, hence the macros; a missing colprof appears as a non-zero exit code of the
    // shell.
    const int status =
        std::system(("colprof -qm -v0 -D bench '" + base + "' >/dev/null 2>&1").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("colprof failed");
  }
  Report(state, base + ".icc", set);
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* name : kDataSets) {
    for (const auto& [label, precise] :
         {std::pair{"standard", false}, std::pair{"precise", true}}) {
      benchmark::RegisterBenchmark((std::string("tintara_") + label + "/" + name).c_str(),
                                   BM_Tintara, std::string(name), precise)
          ->Unit(benchmark::kSecond)
          ->UseRealTime()
          ->Iterations(1);
    }
    // Real time is needed here because the work happens in a child process, which the benchmark's
    // own CPU time does not include.
    benchmark::RegisterBenchmark((std::string("colprof_qm/") + name).c_str(), BM_Colprof,
                                 std::string(name))
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A set that could not be prepared has an empty folder name and is passed over.
  for (const char* name : kDataSets) {
    if (!Data(name).folder.empty()) fs::remove_all(Data(name).folder);
  }
  return 0;
}
