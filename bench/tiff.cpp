// Loading a 100-megabyte uncompressed RGB TIFF: CClrTiffImage::Load beside libtiff reading the
// same file scanline by scanline into one block. The file is written once into /tmp by libtiff.

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "image/TiffImage.h"
#include "platform/RecordingFrontEnd.h"

namespace {

// Both benchmarks call EnsureFile first, so the file exists before their timed loops start and is
// made at most once per process when that succeeds. Each iteration then opens, reads and releases
// the whole image, so allocation and clean-up count in the time as well as the reading. Each
// reports its throughput from the size of the pixel data it obtained, not from the size of the
// file.
constexpr const char* kPath = "/tmp/tintara-bench-tiff-100mb.tif";
constexpr std::uint32_t kWidth = 6000;
constexpr std::uint32_t kHeight = 5826;  // 6000 x 5826 x 3 bytes: 100 MiB
constexpr std::uint32_t kRowsPerStrip = 64;

void WriteFile() {
  TIFF* tiff = TIFFOpen(kPath, "w");
  if (tiff == nullptr) throw std::runtime_error("cannot create the benchmark file");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  // 5826 rows make 92 strips: 91 full ones of 1,152,000 bytes and a last one of 2 rows.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
  std::vector<std::uint8_t> row(kWidth * 3);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<std::uint8_t>(i * 7 + y * 13);
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
}

void EnsureFile() {
  static const bool ready = [] {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(kPath, error);
    // The error must be tested too: on failure file_size returns the largest uintmax_t, which
    // alone would pass as big enough. A file cut short of its 104,868,000 pixel bytes is written
    // again.
    if (error || size < std::uint64_t{kWidth} * kHeight * 3) WriteFile();
    return true;
  }();
  (void)ready;
}

void TintaraLoad(benchmark::State& state) {
  EnsureFile();
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  std::uint32_t bytes = 0;
  for (auto _ : state) {
    image::CClrTiffImage image;
    if (image.Load(kPath) != 1) {
      state.SkipWithError("Load failed");
      return;
    }
    bytes = image.info->imageSize;
    benchmark::DoNotOptimize(image.pixels.Lock());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

void LibtiffScanlines(benchmark::State& state) {
  EnsureFile();
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(kPath, "r");
    if (tiff == nullptr) {
      state.SkipWithError("TIFFOpen failed");
      return;
    }
    std::uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // 18,000 bytes for this file, so row 2 lands at offset 36,000 of the block.
    const auto rowBytes = static_cast<std::uint64_t>(TIFFScanlineSize(tiff));
    // Allocated and zero-filled inside the loop, so that cost is part of each measured iteration.
    std::vector<std::uint8_t> block(rowBytes * height);
    for (std::uint32_t y = 0; y < height; ++y)
      TIFFReadScanline(tiff, block.data() + y * rowBytes, y, 0);
    TIFFClose(tiff);
    bytes = block.size();
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

BENCHMARK(TintaraLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LibtiffScanlines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
