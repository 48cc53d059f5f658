// Time to write the 78-megabyte printer chart: CreateSampleImage (patches, layout, the image
// streamed row by row) beside libtiff writing the same pixels with TIFFWriteScanline into an
// uncompressed single-strip CMYK TIFF. Both write to a file in the temporary folder.

#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/ChartImage.h"
#include "image/ChartLayout.h"
#include "image/SamplePatches.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/RecordingFrontEnd.h"
#include "platform/ReplacingFile.h"

namespace {

// Three benchmarks write the same chart to one scratch path and report the same pixel byte count
// per wall-clock second, so their rates compare directly. The first two pass a newly opened file
// object to CreateSampleImage, while the third lays out the patches once and replays the grid as
// scanlines. The file is opened inside the timed loop in all three. The scratch directory must
// outlive them, so main removes it last.
constexpr std::uint32_t kPitch = image::kChartPatchSize + image::kChartGap;
// One gap leads and one follows each patch, hence the single extra gap. With patch 10, gap 2 and 3
// columns, the width is 12 * 3 + 2 = 38. The height follows the same rule.
constexpr std::uint32_t kWidth = kPitch * image::kChartColumns + image::kChartGap;
constexpr std::uint32_t kHeight = kPitch * image::kChartRows + image::kChartGap;
// The width is widened first so that the product is formed in 64 bits. It counts pixel data only,
// at four bytes a pixel, without the TIFF header.
constexpr std::int64_t kImageBytes = std::int64_t{kWidth} * kHeight * 4;

// The static is initialised on the first call, so the process makes one directory and later calls
// return the same path. mkdtemp fills in the X's in place, which is why the pattern is a writable
// array.
std::string ScratchPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/tintara-bench-chart-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern) + "/chart.tif";
  }();
  return path;
}

void BM_CreateSampleImage(benchmark::State& state) {
  const std::string path = ScratchPath();
  platform::RecordingFrontEnd frontEnd;  // keeps the progress bar off the report
  platform::ScopedFrontEnd scoped(frontEnd);
  for (auto _ : state) {
    // Declared inside the loop, so a pass starts with a new object and its destruction is timed
    // too.
    platform::File file;
    if (!file.Open(path, platform::File::Mode::kCreate)) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      state.SkipWithError("cannot create the chart file");
      break;
    }
    if (!image::CreateSampleImage(file)) {
      state.SkipWithError("the chart was not written");
      break;
    }
    // Emptied between passes so the recorded progress does not pile up over the iterations.
    frontEnd.progress.clear();
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_CreateSampleImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the chart command writes it: beside the target, flushed to the device, renamed over it.
void BM_CreateSampleImageReplacingWhole(benchmark::State& state) {
  const std::string path = ScratchPath();
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  for (auto _ : state) {
    platform::ReplacingFile file;
    if (!file.Open(path)) {
      state.SkipWithError("cannot create the chart file");
      break;
    }
    if (!image::CreateSampleImage(file)) {
      state.SkipWithError("the chart was not written");
      break;
    }
    // Inside the timed loop, so the cost of replacing the target is part of the result.
    file.Commit();
    frontEnd.progress.clear();
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_CreateSampleImageReplacingWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pixels, one scanline at a time through libtiff.
void BM_LibtiffWriteScanline(benchmark::State& state) {
  const std::string path = ScratchPath();
  image::SamplePatches patches;
  image::GeneratePatches(patches);
  image::ChartGrid grid;
  image::LayoutChart(patches, grid);
  // Zero in all four inks is bare paper. The row buffer below also starts at zero, and its gaps
  // stay white because only patch pixels are ever written.
  const std::vector<std::uint8_t> white(std::size_t{kWidth} * 4, 0);
  std::vector<std::uint8_t> row(white.size());
  TIFFSetWarningHandler(nullptr);
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) {
      state.SkipWithError("libtiff cannot create the file");
      break;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0);
    std::uint32_t y = 0;
    // The captured y runs on across calls, so the scanlines reach libtiff in ascending order
    // without the callers tracking a position.
    auto put = [&](const std::vector<std::uint8_t>& line, std::uint32_t count) {
      for (std::uint32_t i = 0; i < count; ++i, ++y) {
        TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(line.data()), y, 0);
      }
    };
    put(white, image::kChartGap);
    for (const auto& cells : grid) {
      std::uint8_t* pixel = row.data() + std::size_t{image::kChartGap} * 4;
      for (const image::SampleCell& cell : cells) {
        for (std::uint32_t i = 0; i < image::kChartPatchSize; ++i, pixel += 4) {
          pixel[0] = cell.cyan;
          pixel[1] = cell.magenta;
          pixel[2] = cell.yellow;
          pixel[3] = cell.black;
        }
        // Steps over the gap after the patch. With kChartColumns cells the pointer finishes
        // exactly at the end of the row.
        pixel += std::size_t{image::kChartGap} * 4;
      }
      // A patch does not vary vertically, so one filled row serves for its whole height.
      put(row, image::kChartPatchSize);
      put(white, image::kChartGap);
    }
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_LibtiffWriteScanline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The parent is the directory from mkdtemp. If a filter ran no benchmark, this call creates it
  // and removes it again.
  std::filesystem::remove_all(std::filesystem::path(ScratchPath()).parent_path());
  return 0;
}
