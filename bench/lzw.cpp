// LZW strips with the horizontal predictor: our encoder beside libtiff's on the same buffers,
// and our decoder (with the predictor undone as the reader does) beside libtiff's reading the
// same strips from a file in /tmp,
// sixteen strips of 256 KiB of CMYK pixels a run: random, smooth, and random with black mostly 0
// (like random RGB pixels separated). libtiff writes them into /dev/null, so that its time is its
// predictor and encoder. The decoders also read sixteen strips of 384 KiB of random RGB pixels
// without the predictor, as libtiff writes an 8192-pixel-wide image by default.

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

constexpr uint32_t kRowsPerStrip = 16;
constexpr uint32_t kStrips = 16;

enum Kind { kRandom, kSmooth, kSeparated, kRandomRgb };

// Each kind's strips: CMYK with the predictor, but for the RGB pixels.
struct Layout {
  uint32_t width;
  uint16_t samples;
  bool predictor;
  std::size_t RowBytes() const { return std::size_t{width} * samples; }
  std::size_t StripBytes() const { return RowBytes() * kRowsPerStrip; }
};
Layout LayoutOf(int kind) {
  return kind == kRandomRgb ? Layout{8192, 3, false} : Layout{4096, 4, true};
}

// The pixels of the benchmark images of bench_convert (random, or sines over x and y), or random
// pixels whose black is 0 nine times in ten.
const std::vector<uint8_t>& Pixels(int kind) {
  static const auto make = [](int k) {
    const Layout layout = LayoutOf(k);
    std::vector<uint8_t> pixels(layout.StripBytes() * kStrips);
    uint32_t seed = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::size_t x = i % layout.RowBytes() / layout.samples, y = i / layout.RowBytes(),
                        c = i % layout.samples;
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
  static const std::vector<uint8_t> pixels[] = {make(kRandom), make(kSmooth), make(kSeparated),
                                                make(kRandomRgb)};
  return pixels[kind];
}

// The benchmark's LZW strips, as our writer lays them out (or libtiff's, for the RGB ones).
void SetLayout(TIFF* tiff, const Layout& layout) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kRowsPerStrip * kStrips);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               layout.samples == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  if (layout.predictor) TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
}

void Ours(benchmark::State& state) {
  const std::vector<uint8_t>& pixels = Pixels(static_cast<int>(state.range(0)));
  const Layout layout = LayoutOf(static_cast<int>(state.range(0)));
  imagefiles::LzwEncoder encoder;
  std::size_t encoded = 0;
  for (auto _ : state) {
    encoded = 0;
    for (uint32_t s = 0; s < kStrips; ++s) {
      encoded += encoder
                     .Encode(pixels.data() + s * layout.StripBytes(), layout.RowBytes(),
                             kRowsPerStrip, layout.samples)
                     .size();
    }
    benchmark::DoNotOptimize(encoded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
  state.counters["encoded MB"] = static_cast<double>(encoded) / 1e6;
}

void Libtiff(benchmark::State& state) {
  const std::vector<uint8_t>& pixels = Pixels(static_cast<int>(state.range(0)));
  const Layout layout = LayoutOf(static_cast<int>(state.range(0)));
  const std::size_t stripBytes = layout.StripBytes();
  std::vector<uint8_t> strip(stripBytes);
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen("/dev/null", "w");
    if (tiff == nullptr) {
      state.SkipWithError("TIFFOpen failed");
      return;
    }
    SetLayout(tiff, layout);
    for (uint32_t s = 0; s < kStrips; ++s) {
      // libtiff may difference the caller's buffer in place: give it a copy, as our writer does.
      std::copy_n(pixels.data() + s * stripBytes, stripBytes, strip.data());
      TIFFWriteEncodedStrip(tiff, s, strip.data(), static_cast<tmsize_t>(stripBytes));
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
    const Layout layout = LayoutOf(k);
    const std::size_t stripBytes = layout.StripBytes();
    encoded.path = "/tmp/tintara-bench-lzw-" + std::to_string(k) + ".tif";
    TIFF* tiff = TIFFOpen(encoded.path.c_str(), "w");
    SetLayout(tiff, layout);
    for (uint32_t s = 0; s < kStrips; ++s) {
      const uint8_t* strip = pixels.data() + s * stripBytes;
      // Without the predictor: the strip as one row of one-sample pixels, none differenced.
      encoded.strips.push_back(
          layout.predictor
              ? encoder.Encode(strip, layout.RowBytes(), kRowsPerStrip, layout.samples)
              : encoder.Encode(strip, stripBytes, 1, static_cast<unsigned>(stripBytes)));
      TIFFWriteRawStrip(tiff, s, encoded.strips.back().data(),
                        static_cast<tmsize_t>(encoded.strips.back().size()));
    }
    TIFFClose(tiff);
    return encoded;
  };
  static const Encoded strips[] = {make(kRandom), make(kSmooth), make(kSeparated),
                                   make(kRandomRgb)};
  return strips[kind];
}

void OursDecoding(benchmark::State& state) {
  const Encoded& encoded = EncodedStrips(static_cast<int>(state.range(0)));
  const Layout layout = LayoutOf(static_cast<int>(state.range(0)));
  const std::size_t stripBytes = layout.StripBytes(), rowBytes = layout.RowBytes();
  std::vector<uint8_t> pixels(stripBytes * kStrips);
  for (auto _ : state) {
    for (uint32_t s = 0; s < kStrips; ++s) {
      uint8_t* strip = pixels.data() + s * stripBytes;
      if (!imagefiles::DecodeLzwStrip(encoded.strips[s].data(), encoded.strips[s].size(), strip,
                                      stripBytes)) {
        state.SkipWithError("a strip was not decoded");
        return;
      }
      for (uint32_t r = 0; layout.predictor && r < kRowsPerStrip; ++r) {
        imagefiles::UndoHorizontalDifferences(strip + r * rowBytes, rowBytes, layout.samples);
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  if (pixels != Pixels(static_cast<int>(state.range(0)))) state.SkipWithError("wrong pixels");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}

void LibtiffDecoding(benchmark::State& state) {
  const Encoded& encoded = EncodedStrips(static_cast<int>(state.range(0)));
  const std::size_t stripBytes = LayoutOf(static_cast<int>(state.range(0))).StripBytes();
  std::vector<uint8_t> pixels(stripBytes * kStrips);
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(encoded.path.c_str(), "r");
    if (tiff == nullptr) {
      state.SkipWithError("TIFFOpen failed");
      return;
    }
    for (uint32_t s = 0; s < kStrips; ++s) {
      TIFFReadEncodedStrip(tiff, s, pixels.data() + s * stripBytes,
                           static_cast<tmsize_t>(stripBytes));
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
void Runs(benchmark::internal::Benchmark* b, const char* kinds, int lastKind) {
  b->ArgName(kinds)
      ->DenseRange(0, lastKind)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(7)
      ->ComputeStatistics("min", Min)
      ->ReportAggregatesOnly(true);
}
void EncodingRuns(benchmark::internal::Benchmark* b) {
  Runs(b, "random_smooth_separated", kSeparated);
}
void DecodingRuns(benchmark::internal::Benchmark* b) {
  Runs(b, "random_smooth_separated_rgb", kRandomRgb);
}

BENCHMARK(Ours)->Apply(EncodingRuns);
BENCHMARK(Libtiff)->Apply(EncodingRuns);
BENCHMARK(OursDecoding)->Apply(DecodingRuns);
BENCHMARK(LibtiffDecoding)->Apply(DecodingRuns);

}  // namespace

BENCHMARK_MAIN();
