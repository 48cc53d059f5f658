// Whole-process conversions of TIFF files: tintara convert on one thread and on every core
// beside Little CMS's tificc and ArgyllCMS's cctiff, in the same run, on the same files and with
// the same two profiles (the registered printer and display profiles of the default colour
// folder). Random and smooth images of 4096² and 8192² pixels, CMYK→RGB, RGB→CMYK and RGB→Lab,
// uncompressed and LZW. Reports wall time, CPU time and each process's peak memory (its maximum
// resident set, from wait4). The images are made here with libtiff on the first run and kept.

#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RunProcess.h"

namespace {

namespace fs = std::filesystem;

// These strings are built at start-up in the order written, so each must stay below the ones it is
// made from.
const std::string kBin = TINTARA_BIN_DIR;
const std::string kColour = kBin + "/../color";
const std::string kPrinter = kColour + "/Jpnl34m7.icm";
const std::string kDisplay = kColour + "/Gendisp7.icm";
const fs::path kWork = TINTARA_BENCH_WORK;

using bench_support::Outcome;
using bench_support::RunProcess;

// A random or smooth image of `size`² pixels, written with libtiff.
std::string Image(bool smooth, uint32_t size, bool cmyk, bool lzw) {
  // The name holds every parameter that shapes the file, such as smooth-4096-cmyk-lzw.tif, because
  // an existing file is returned unread. After a change to the pixel formulas or tags below, the
  // kept images must be deleted by hand to be made again.
  const std::string name = std::string(smooth ? "smooth" : "random") + "-" + std::to_string(size) +
                           (cmyk ? "-cmyk" : "-rgb") + (lzw ? "-lzw" : "") + ".tif";
  const fs::path path = kWork / name;
  if (fs::exists(path)) return path.string();
  fs::create_directories(kWork);
  // The image grows under a .part name, so a run stopped halfway leaves nothing that the existence
  // check above would take for a finished image.
  const std::string partial = path.string() + ".part";
  TIFF* tiff = TIFFOpen(partial.c_str(), "w");
  const uint16_t samples = cmyk ? 4 : 3;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, size);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, size);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, cmyk ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
  // Sixteen rows make a strip of 16 x 4096 x 4 = 256 KiB for the smaller CMYK image and 16 x 8192
  // x 3 = 384 KiB for the larger RGB one.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  std::vector<uint8_t> row(std::size_t{size} * samples);
  // The fixed seed, carried on from row to row, gives the same random image whenever it is made
  // again.
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      for (uint16_t s = 0; s < samples; ++s) {
        uint8_t v;
        if (smooth) {
          // Each channel has its own frequency and slant. Dividing by the size keeps the pattern
          // the same at both sizes, so neighbouring pixels differ about half as much at 8192. The
          // sine's -1 to 1 maps to 0 to 255, which fits the byte.
          const double a = (s + 1) * 3.14159 * (x * 0.7 + y * (0.3 + s * 0.2)) / size;
          v = static_cast<uint8_t>(127.5 + 127.5 * std::sin(a));
        } else {
          // The arithmetic wraps modulo 2^32, where the low bits of such a generator repeat
          // quickly, so the top byte is taken.
          seed = seed * 1664525u + 1013904223u;
          v = static_cast<uint8_t>(seed >> 24);
        }
        row[std::size_t{x} * samples + s] = v;
      }
    }
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
  // This must follow TIFFClose, which writes out the directory that makes the file readable.
  fs::rename(partial, path);
  return path.string();
}

enum class Tool { kTintaraOne, kTintaraAll, kTificc, kCctiff };

struct Job {
  const char* from;
  const char* to;
};

// Element 0 is the program's full path: RunProcess hands it to posix_spawn, which does not search
// PATH.
std::vector<std::string> Command(Tool tool, const Job& job, bool lzw, const std::string& in,
                                 const std::string& out) {
  const std::string from = job.from, to = job.to;
  const std::string source = from == "cmyk" ? kPrinter : kDisplay;
  switch (tool) {
    case Tool::kTintaraOne:
    case Tool::kTintaraAll: {
      std::vector<std::string> args{
          kBin + "/tintara", "convert",           "--from", from, "--to", to,
          "--compress",      lzw ? "lzw" : "none"};
      // For all threads the option is left out, and tintara's own default decides.
      if (tool == Tool::kTintaraOne) args.insert(args.end(), {"--threads", "1"});
      args.insert(args.end(), {in, out});
      return args;
    }
    case Tool::kTificc: {
      // "*Lab" names tificc's built-in Lab profile, so no file is needed for that destination.
      const std::string dest = to == "lab" ? "*Lab" : to == "rgb" ? kDisplay : kPrinter;
      return {"/usr/bin/tificc", "-i" + source, "-o" + dest, in, out};
    }
    case Tool::kCctiff: {
      std::vector<std::string> args{"/usr/bin/cctiff"};
      if (!lzw) args.push_back("-N");
      args.push_back(source);
      // For Lab the source profile stands alone, with no destination profile after it.
      if (to != "lab") args.push_back(to == "rgb" ? kDisplay : kPrinter);
      args.insert(args.end(), {in, out});
      return args;
    }
  }
  return {};
}

const char* ToolName(Tool tool) {
  switch (tool) {
    case Tool::kTintaraOne:
      return "tintara_1thread";
    case Tool::kTintaraAll:
      return "tintara_allthreads";
    case Tool::kTificc:
      return "tificc";
    default:
      return "cctiff";
  }
}

// Registers 2 sizes x 2 patterns x 3 jobs x 2 compressions x 4 tools = 96 benchmarks. The tool is
// the innermost loop, so the four programs are registered one after another for the same input.
void Register() {
  const Job jobs[] = {{"cmyk", "rgb"}, {"rgb", "cmyk"}, {"rgb", "lab"}};
  for (const uint32_t size : {4096u, 8192u}) {
    for (const bool smooth : {true, false}) {
      for (const Job& job : jobs) {
        for (const bool lzw : {false, true}) {
          for (const Tool tool :
               {Tool::kTintaraOne, Tool::kTintaraAll, Tool::kTificc, Tool::kCctiff}) {
            const std::string name = std::string(job.from) + "_to_" + job.to + "/" +
                                     (smooth ? "smooth" : "random") + "/" + std::to_string(size) +
                                     "/" + (lzw ? "lzw" : "none") + "/" + ToolName(tool);
            // The lambda runs after this function has returned, so it captures by copy. The copied
            // Job stays valid because its pointers refer to string literals.
            benchmark::RegisterBenchmark(
                name.c_str(),
                [=](benchmark::State& state) {
                  // Made outside the timed loop and only when the benchmark runs, so a filtered
                  // run creates just the images it needs.
                  const std::string in = Image(smooth, size, std::string(job.from) == "cmyk", lzw);
                  const std::string out = (kWork / "out.tif").string();
                  Outcome outcome;
                  for (auto _ : state) {
                    // Each program starts without an old output file. Removing a missing file is
                    // no error.
                    fs::remove(out);
                    outcome = RunProcess(Command(tool, job, lzw, in, out));
                    // Only the time RunProcess measured counts, not the removal or the building of
                    // the command.
                    state.SetIterationTime(outcome.seconds);
                  }
                  fs::remove(out);
                  if (!outcome.ok) state.SkipWithError("the conversion failed");
                  state.counters["peak_MiB"] = outcome.peakMiB;
                  state.counters["cpu_s"] = outcome.cpuSeconds;
                  // A label for the thread setting, not a measurement: the other three tools are
                  // noted as 1.
                  state.counters["threads"] =
                      tool == Tool::kTintaraAll ? std::thread::hardware_concurrency() : 1;
                })
                ->UseManualTime()
                ->Iterations(1)
                // With --benchmark_repetitions, the fastest run beside the median: the machine
                // may be shared.
                ->ComputeStatistics("min",
                                    [](const std::vector<double>& runs) {
                                      return *std::min_element(runs.begin(), runs.end());
                                    })
                ->Unit(benchmark::kMillisecond);
          }
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
