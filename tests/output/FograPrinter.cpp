/*
 * Turns the installed FOGRA39 measurements into chart files and ICC profiles for the tests,
 * building each product at most once per set of inputs. Source parses the data once per process,
 * ChartRows picks the chart patches from it, and the writers and profile makers produce a file at
 * whatever path they are handed. Cached wraps each of them: under the folder lock it returns an
 * existing file or has it made beside its final name and renamed into place. A product's inputs
 * must be obtained before Cached is entered, because the lock is not reentrant. The public
 * functions return an empty string when a product can't be made.
 */
#include "FograPrinter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "OutputTestSupport.h"
#include "measure/MeasurementSet.h"
#include "support/FograData.h"

namespace output_profile_test {
namespace {

namespace fs = std::filesystem;

using test_support::Cgats;
using test_support::ReadCgats;

using Ink = std::array<int, 4>;

// The row of each chart patch (index 0 is patch 1), found by its ink percentages.
std::vector<std::size_t> ChartRows(const Cgats& cgats) {
  // Row field 0 is the sample id, so the four inks are fields 1 to 4. Where the data repeat an
  // ink, emplace keeps its first row, and a chart ink that occurs twice gets that same row twice.
  // One missing ink empties the whole result, which the writers detect by comparing the size with
  // 928.
  std::map<Ink, std::size_t> byInk;
  for (std::size_t r = 0; r < cgats.rows.size(); ++r) {
    const auto& row = cgats.rows[r];
    byInk.emplace(Ink{std::atoi(row[1].c_str()), std::atoi(row[2].c_str()),
                      std::atoi(row[3].c_str()), std::atoi(row[4].c_str())},
                  r);
  }
  std::vector<std::size_t> rows;
  for (const output_test::Cmyk& ink : output_test::ChartPatches()) {
    const auto found = byInk.find(ink);
    if (found == byInk.end()) return {};
    rows.push_back(found->second);
  }
  return rows;
}

const Cgats& Source() {
  static const Cgats cgats = ReadCgats(kFogra39);
  return cgats;
}

// FNV-1a with the running hash passed in, so several inputs can be chained into one digest. The
// loop variable is unsigned because a negative char would be sign-extended and flip the upper bits
// of the hash.
std::uint64_t Fnv(std::uint64_t hash, const std::string& bytes) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001B3ull;
  return hash;
}

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Everything a cached file depends on besides its options: the data and the code that made it
// (the program and this test program).
std::uint64_t InputDigest() {
  static const std::uint64_t digest = [] {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    hash = Fnv(hash, ReadText(kFogra39));
    hash = Fnv(hash, ReadText(std::string(TINTARA_BIN_DIR) + "/tintara"));
    hash = Fnv(hash, ReadText("/proc/self/exe"));
    return hash;
  }();
  return digest;
}

// Holds the cache folder's lock while it lives.
class CacheLock {
 public:
  // flock blocks until the other holder is done. The lock belongs to this open of the file, so a
  // second CacheLock in the same process would wait for the first forever.
  CacheLock() : fd_(::open((CacheFolder() + "/lock").c_str(), O_CREAT | O_RDWR, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~CacheLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;

 private:
  int fd_;
};

// Made once by `make` (into the temporary path it is given) unless it exists already. Files
// that an earlier build left (other digests) are removed on the way.
bool Cached(const std::string& path, const std::function<bool(const std::string&)>& make) {
  // The lock comes before the existence test, so a process that waited while another made the file
  // finds it here and doesn't make it again.
  CacheLock lock;
  if (fs::exists(path)) return true;
  const std::string digest = Hex(InputDigest());
  for (const auto& entry : fs::directory_iterator(CacheFolder())) {
    const std::string name = entry.path().filename();
    // Files named colprof- carry a key of their own instead of this digest, so they are exempt.
    // Any other file put in this folder must have the digest in its name or the next build of a
    // product deletes it.
    if (name != "lock" && name.rfind("colprof-", 0) != 0 &&
        name.find(digest) == std::string::npos) {
      fs::remove(entry.path());
    }
  }
  const std::string temporary = path + ".part";
  if (!make(temporary)) return false;
  // The rename happens within one folder, so the final name appears only once make has succeeded.
  fs::rename(temporary, path);
  return true;
}

bool WriteChartMeasurements(const std::string& path) {
  const Cgats& cgats = Source();
  const std::vector<std::size_t> rows = ChartRows(cgats);
  // Eleven fields are the sample id and ten values: four inks, three XYZ and three Lab. The id is
  // dropped below, hence the f + 1, and samples are renumbered from 1 in chart order.
  if (rows.size() != 928 || cgats.fields.size() != 11) return false;
  measure::MeasurementSet set;
  set.SetType("IT8.7/3");
  set.originator = "\"Fogra, www.fogra.org\"";
  set.descriptor = "\"FOGRA39L chart patches\"";
  set.created = set.serial = set.manufacturer = "\"chart patches\"";
  if (!set.Allocate(928, 10)) return false;
  for (int f = 0; f < 10; ++f) set.SetFieldName(f, cgats.fields[f + 1]);
  for (int s = 0; s < 928; ++s) {
    set.SetSampleId(s, std::to_string(s + 1));
    for (int f = 0; f < 10; ++f) {
      set.SetValue(s, f, std::strtof(cgats.rows[rows[s]][f + 1].c_str(), nullptr));
    }
  }
  return set.Write(path);
}

bool WriteChartTi3(const std::string& path) {
  const Cgats& cgats = Source();
  const std::vector<std::size_t> rows = ChartRows(cgats);
  if (rows.size() != 928) return false;
  std::ofstream out(path);
  for (const std::string& line : cgats.header) {
    // The source header is copied unchanged except for its row count, which must match the 928
    // rows written below.
    out << (line.rfind("NUMBER_OF_SETS", 0) == 0 ? "NUMBER_OF_SETS 928" : line) << "\n";
  }
  out << "BEGIN_DATA\n";
  for (int s = 0; s < 928; ++s) {
    out << s + 1;
    const auto& row = cgats.rows[rows[s]];
    for (std::size_t f = 1; f < row.size(); ++f) out << " " << row[f];
    out << "\n";
  }
  out << "END_DATA\n";
  return static_cast<bool>(out);
}

// The options are pasted into the shell command unquoted, so that one string can carry several
// arguments.
bool MakeProfile(const std::string& path, const std::string& measurements,
                 const std::string& options) {
  const std::string log = path + ".log";
  const int status =
      RunCommand(std::string(TINTARA_BIN_DIR) + "/tintara printer-profile --no-register " +
                     measurements + " " + path + " --gamut-cache " + GamutCache() + " " + options,
                 log);
  EXPECT_EQ(status, 0) << ReadText(log);
  // The command writes exactly the path it is given.
  return status == 0 && fs::exists(path);
}

bool MakeColprofProfile(const std::string& path, const std::string& ti3) {
  // colprof names its result after the measurement file.
  const std::string base = path.substr(0, path.size() - 9);  // without ".icc.part"
  fs::copy_file(ti3, base + ".ti3", fs::copy_options::overwrite_existing);
  const int status =
      RunCommand("colprof -qm -D 'FOGRA39 chart patches' '" + base + "'", base + ".log");
  fs::remove(base + ".ti3");
  if (status != 0 || !fs::exists(base + ".icc")) return false;
  // Cached renames from the temporary path, so the result has to be moved there from the name
  // colprof gave it.
  fs::rename(base + ".icc", path);
  return true;
}

}  // namespace

const std::vector<Patch>& Fogra39() {
  static const std::vector<Patch> patches = [] {
    std::vector<Patch> all;
    const Cgats& cgats = Source();
    if (cgats.fields.size() != 11) return all;
    for (const auto& row : cgats.rows) {
      Patch p;
      for (int i = 0; i < 4; ++i) p.cmyk[i] = std::strtod(row[1 + i].c_str(), nullptr);
      for (int i = 0; i < 3; ++i) p.xyz[i] = std::strtod(row[5 + i].c_str(), nullptr);
      for (int i = 0; i < 3; ++i) p.lab[i] = std::strtod(row[8 + i].c_str(), nullptr);
      all.push_back(p);
    }
    // The chart repeats some inks (836 different ones), and so does FOGRA39: every measurement
    // of a chart ink counts as a chart patch.
    const std::vector<output_test::Cmyk> chart = output_test::ChartPatches();
    const std::set<output_test::Cmyk> chartInks(chart.begin(), chart.end());
    for (Patch& p : all) {
      const output_test::Cmyk ink{static_cast<int>(p.cmyk[0]), static_cast<int>(p.cmyk[1]),
                                  static_cast<int>(p.cmyk[2]), static_cast<int>(p.cmyk[3])};
      p.chart = chartInks.count(ink) != 0;
    }
    return all;
  }();
  return patches;
}

// Creating a folder that already exists does nothing, so every caller can simply ask for the path.
std::string CacheFolder() {
  const std::string folder = std::string(TINTARA_BIN_DIR) + "/../test-cache/output";
  fs::create_directories(folder);
  return folder;
}

std::string ChartMeasurements() {
  const std::string path = CacheFolder() + "/fogra39-chart-" + Hex(InputDigest()) + ".txt";
  return Cached(path, WriteChartMeasurements) ? path : "";
}

std::string ChartTi3() {
  const std::string path = CacheFolder() + "/fogra39-chart-" + Hex(InputDigest()) + ".ti3";
  return Cached(path, WriteChartTi3) ? path : "";
}

// Only names the file and takes no lock, which lets MakeProfile call it while Cached holds the
// lock.
std::string GamutCache() {
  return CacheFolder() + "/gamut-" + Hex(InputDigest()) + ".dat";
}

std::string SharedProfile(const std::string& options) {
  const std::string measurements = ChartMeasurements();
  if (measurements.empty()) return "";
  // The first hash keeps the file from being pruned while its inputs are unchanged; the second
  // gives each option string its own profile.
  const std::string path = CacheFolder() + "/tintara-" + Hex(InputDigest()) + "-" +
                           Hex(Fnv(0xCBF29CE484222325ull, options)) + ".icc";
  const auto make = [&](const std::string& temporary) {
    return MakeProfile(temporary, measurements, options);
  };
  return Cached(path, make) ? path : "";
}

std::string ColprofProfile() {
  const std::string ti3 = ChartTi3();
  if (ti3.empty()) return "";
  // Keyed on the data and the colprof program alone, so rebuilding tintara or the tests doesn't
  // force this profile to be made again.
  std::uint64_t key = Fnv(0xCBF29CE484222325ull, ReadText(kFogra39));
  key = Fnv(key, ReadText("/usr/bin/colprof"));
  const std::string path = CacheFolder() + "/colprof-" + Hex(key) + ".icc";
  const auto make = [&](const std::string& temporary) {
    return MakeColprofProfile(temporary, ti3);
  };
  return Cached(path, make) ? path : "";
}

int RunCommand(const std::string& command, const std::string& log) {
  const int status = std::system((command + " >'" + log + "' 2>&1").c_str());
  // A shell that was ended by a signal or could not be started gives -1, which no normal exit
  // status equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace output_profile_test
