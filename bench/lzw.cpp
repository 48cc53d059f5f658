// LZW strips with the horizontal predictor: our encoder beside libtiff's on the same buffers,
// and our decoder (with the predictor undone as the reader does) beside libtiff's reading the
// same strips from a file in /tmp,
// sixteen strips of 256 KiB of CMYK pixels a run: random, smooth, and random with black mostly 0
// (like random RGB pixels separated). libtiff writes them into /dev/null, so that its time is its
// predictor and encoder.

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "imagefiles/LzwDecoder.h"
#include "imagefiles/LzwEncoder.h"

namespace {

constexpr uint32_t kWidth = 4096;
constexpr uint32_t kRowsPerStrip = 16;
constexpr uint32_t kStrips = 16;
constexpr uint16_t kSamples = 4;
constexpr std::size_t kRowBytes = std::size_t{kWidth} * kSamples;
constexpr std::size_t kStripBytes = kRowBytes * kRowsPerStrip;

enum Kind { kRandom, kSmooth, kSeparated };

// The pixels of the benchmark images of bench_convert (random, or sines over x and y), or random
// pixels whose black is 0 nine times in ten.
const std::vector<uint8_t>& Pixels(int kind) {
  static const auto make = [](int k) {
    std::vector<uint8_t> pixels(kStripBytes * kStrips);
    uint32_t seed = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::size_t x = i % kRowBytes / kSamples, y = i / kRowBytes, c = i % kSamples;
      if (k == kSmooth) {
        const double a = (c + 1) * 3.14159 * (x * 0.7 + y * (0.3 + c * 0.2)) / 8192;
        pixels[i] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(a));
      } else {
        seed = seed * 1664525u + 1013904223u;
        pixels[i] = static_cast<uint8_t>(seed >> 24);
        if (k == kSeparated && c == 3 && (seed >> 8) % 10 != 0) pixels[i] = 0;
      }
    }
    return pixels;
  };
  static const std::vector<uint8_t> pixels[] = {make(kRandom), make(kSmooth), make(kSeparated)};
  return pixels[kind];
}

// The benchmark's CMYK strips, LZW with the horizontal predictor, as our writer lays them out.
void SetLayout(TIFF* tiff) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kRowsPerStrip * kStrips);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, kSamples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
}

void Ours(benchmark::State& state) {
  const std::vector<uint8_t>& pixels = Pixels(static_cast<int>(state.range(0)));
  imagefiles::LzwEncoder encoder;
  std::size_t encoded = 0;
  for (auto _ : state) {
    encoded = 0;
    for (uint32_t s = 0; s < kStrips; ++s) {
      encoded += encoder.Encode(pixels.data() + s * kStripBytes, kRowBytes, kRowsPerStrip, kSamples)
                     .size();
    }
    benchmark::DoNotOptimize(encoded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
  state.counters["encoded MB"] = static_cast<double>(encoded) / 1e6;
}

void Libtiff(benchmark::State& state) {
  const std::vector<uint8_t>& pixels = Pixels(static_cast<int>(state.range(0)));
  std::vector<uint8_t> strip(kStripBytes);
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen("/dev/null", "w");
    if (tiff == nullptr) {
      state.SkipWithError("TIFFOpen failed");
      return;
    }
    SetLayout(tiff);
    for (uint32_t s = 0; s < kStrips; ++s) {
      // libtiff may difference the caller's buffer in place: give it a copy, as our writer does.
      std::copy_n(pixels.data() + s * kStripBytes, kStripBytes, strip.data());
      TIFFWriteEncodedStrip(tiff, s, strip.data(), static_cast<tmsize_t>(kStripBytes));
    }
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}

// The strips of `kind` encoded, and written as a TIFF file for libtiff to read.
struct Encoded {
  std::vector<std::vector<uint8_t>> strips;
  std::string path;
};
const Encoded& EncodedStrips(int kind) {
  static const auto make = [](int k) {
    Encoded encoded;
    imagefiles::LzwEncoder encoder;
    const std::vector<uint8_t>& pixels = Pixels(k);
    encoded.path = "/tmp/tintara-bench-lzw-" + std::to_string(k) + ".tif";
    TIFF* tiff = TIFFOpen(encoded.path.c_str(), "w");
    SetLayout(tiff);
    for (uint32_t s = 0; s < kStrips; ++s) {
      encoded.strips.push_back(
          encoder.Encode(pixels.data() + s * kStripBytes, kRowBytes, kRowsPerStrip, kSamples));
      TIFFWriteRawStrip(tiff, s, encoded.strips.back().data(),
                        static_cast<tmsize_t>(encoded.strips.back().size()));
    }
    TIFFClose(tiff);
    return encoded;
  };
  static const Encoded strips[] = {make(kRandom), make(kSmooth), make(kSeparated)};
  return strips[kind];
}

void OursDecoding(benchmark::State& state) {
  const Encoded& encoded = EncodedStrips(static_cast<int>(state.range(0)));
  std::vector<uint8_t> pixels(kStripBytes * kStrips);
  for (auto _ : state) {
    for (uint32_t s = 0; s < kStrips; ++s) {
      uint8_t* strip = pixels.data() + s * kStripBytes;
      if (!imagefiles::DecodeLzwStrip(encoded.strips[s].data(), encoded.strips[s].size(), strip,
                                      kStripBytes)) {
        state.SkipWithError("a strip was not decoded");
        return;
      }
      for (uint32_t r = 0; r < kRowsPerStrip; ++r) {
        imagefiles::UndoHorizontalDifferences(strip + r * kRowBytes, kRowBytes, kSamples);
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  if (pixels != Pixels(static_cast<int>(state.range(0)))) state.SkipWithError("wrong pixels");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}

void LibtiffDecoding(benchmark::State& state) {
  const Encoded& encoded = EncodedStrips(static_cast<int>(state.range(0)));
  std::vector<uint8_t> pixels(kStripBytes * kStrips);
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(encoded.path.c_str(), "r");
    if (tiff == nullptr) {
      state.SkipWithError("TIFFOpen failed");
      return;
    }
    for (uint32_t s = 0; s < kStrips; ++s) {
      TIFFReadEncodedStrip(tiff, s, pixels.data() + s * kStripBytes,
                           static_cast<tmsize_t>(kStripBytes));
    }
    TIFFClose(tiff);
    benchmark::DoNotOptimize(pixels.data());
  }
  if (pixels != Pixels(static_cast<int>(state.range(0)))) state.SkipWithError("wrong pixels");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}

double Min(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Each kind of pixels, seven runs, the fastest beside the median: the machine may be shared.
void Runs(benchmark::internal::Benchmark* b) {
  b->ArgName("random_smooth_separated")
      ->DenseRange(0, 2)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(7)
      ->ComputeStatistics("min", Min)
      ->ReportAggregatesOnly(true);
}

BENCHMARK(Ours)->Apply(Runs);
BENCHMARK(Libtiff)->Apply(Runs);
BENCHMARK(OursDecoding)->Apply(Runs);
BENCHMARK(LibtiffDecoding)->Apply(Runs);

}  // namespace

BENCHMARK_MAIN();
