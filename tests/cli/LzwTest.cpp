// Our LZW strip encoder beside libtiff's: the same bytes for the same strip, over data that
// takes every path of the encoder (table full, ratio checks with and without a clear, the code
// width growing at the end of a strip, tiny strips, odd rows, 1 to 5 samples a pixel). Our
// decoder beside libtiff's on whole and damaged strips.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imagefiles/LzwDecoder.h"
#include "imagefiles/LzwEncoder.h"
#include "support/ScratchFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

class LzwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeScratchFolder("lzw-encoder");
    ASSERT_FALSE(folder_.empty());
    TIFFSetWarningHandler(nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The strip as libtiff encodes it: one strip of `rows` rows in a TIFF file, read back raw.
  Bytes Libtiff(const Bytes& samples, uint32_t width, uint32_t rows, uint16_t samplesPerPixel) {
    const std::string path = folder_ + "/strip.tif";
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    Bytes copy = samples;
    const bool written =
        TIFFWriteEncodedStrip(tiff, 0, copy.data(), static_cast<tmsize_t>(copy.size())) >= 0;
    TIFFClose(tiff);
    if (!written) return {};
    tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) return {};
    uint64_t* counts = nullptr;
    TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts);
    Bytes raw(counts[0]);
    const tmsize_t read = TIFFReadRawStrip(tiff, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
    TIFFClose(tiff);
    if (read != static_cast<tmsize_t>(raw.size())) return {};
    return raw;
  }

  // The strip of `size` bytes libtiff decodes from `stored` (without a predictor); nothing when
  // it refuses it.
  Bytes LibtiffDecoded(const Bytes& stored, uint32_t size) {
    const std::string path = folder_ + "/raw.tif";
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, size);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    Bytes copy = stored;
    TIFFWriteRawStrip(tiff, 0, copy.data(), static_cast<tmsize_t>(copy.size()));
    TIFFClose(tiff);
    tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) return {};
    Bytes pixels(size);
    const tmsize_t read = TIFFReadEncodedStrip(tiff, 0, pixels.data(), size);
    TIFFClose(tiff);
    if (read != static_cast<tmsize_t>(size)) return {};
    return pixels;
  }

  void ExpectSame(const std::string& name, const Bytes& samples, uint32_t width, uint32_t rows,
                  uint16_t samplesPerPixel) {
    SCOPED_TRACE(name + " " + std::to_string(width) + "x" + std::to_string(rows) + "x" +
                 std::to_string(samplesPerPixel));
    ASSERT_EQ(samples.size(), std::size_t{width} * rows * samplesPerPixel);
    const Bytes expected = Libtiff(samples, width, rows, samplesPerPixel);
    ASSERT_FALSE(expected.empty());
    const Bytes ours = encoder_.Encode(samples.data(), std::size_t{width} * samplesPerPixel, rows,
                                       samplesPerPixel);
    ASSERT_EQ(ours.size(), expected.size());
    EXPECT_TRUE(ours == expected);
  }

  std::string folder_;
  imagefiles::LzwEncoder encoder_;  // one encoder for every strip, as a writer's thread has
};

Bytes Random(std::size_t count, uint32_t seed, unsigned alphabet = 256) {
  Bytes values(count);
  for (uint8_t& v : values) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<uint8_t>((seed >> 16) % alphabet);
  }
  return values;
}

Bytes Made(std::size_t count, const std::function<uint8_t(std::size_t)>& value) {
  Bytes values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = value(i);
  return values;
}

TEST_F(LzwTest, SameBytesAsLibtiff) {
  struct Case {
    std::string name;
    uint32_t width, rows;
    uint16_t samples;
    std::function<Bytes(std::size_t)> make;
  };
  const auto random = [](std::size_t n) { return Random(n, 1); };
  const auto constant = [](std::size_t n) { return Bytes(n, 77); };
  const auto gradient = [](std::size_t n) {
    return Made(n, [](std::size_t i) { return static_cast<uint8_t>(i / 7); });
  };
  const auto pattern = [](std::size_t n) {
    return Made(n, [](std::size_t i) { return static_cast<uint8_t>("abcab"[i % 5]); });
  };
  const auto smooth = [](std::size_t n) {
    return Made(n, [](std::size_t i) {
      return static_cast<uint8_t>(127.5 + 127.5 * std::sin(static_cast<double>(i) * 0.0021));
    });
  };
  // Few symbols: the table fills slowly, so the ratio is checked many times.
  const auto fewSymbols = [](std::size_t n) { return Random(n, 5, 3); };
  // Long runs, then noise of few symbols: the ratio falls and clears the table.
  const auto worsening = [](std::size_t n) {
    Bytes values = Random(n, 9, 2);
    for (std::size_t i = 0; i < n; ++i) {
      if ((i / 15000) % 2 == 0) values[i] = static_cast<uint8_t>(i / 3000);
    }
    return values;
  };
  const std::vector<Case> cases = {
      {"one byte", 1, 1, 1, random},
      {"one pixel", 1, 1, 4, random},
      {"one row", 300, 1, 3, random},
      {"random", 256, 256, 1, random},
      {"random", 401, 97, 3, random},
      {"random", 512, 128, 4, random},
      {"random", 77, 300, 5, random},
      {"constant", 1000, 100, 4, constant},
      {"constant", 3, 5, 3, constant},
      {"gradient", 333, 120, 3, gradient},
      {"pattern", 1001, 64, 1, pattern},
      {"pattern", 17, 400, 5, pattern},
      {"smooth", 4096, 16, 4, smooth},
      {"smooth", 999, 51, 3, smooth},
      {"few symbols", 1024, 200, 1, fewSymbols},
      {"few symbols", 250, 200, 4, fewSymbols},
      {"worsening", 1000, 260, 1, worsening},
      {"worsening", 1001, 65, 4, worsening},
  };
  for (const Case& c : cases) {
    ExpectSame(c.name, c.make(std::size_t{c.width} * c.rows * c.samples), c.width, c.rows,
               c.samples);
  }
}

// Strips of random bytes ending at every point up to past the first clear of a full table, so
// that the last code is written just before, at and after each change of code width and the
// clear.
TEST_F(LzwTest, StripsEndingAnywhereBeforeAFullTable) {
  const Bytes random = Random(4700, 3);
  for (uint32_t length = 1; length <= random.size(); ++length) {
    ExpectSame("random", Bytes(random.begin(), random.begin() + length), length, 1, 1);
  }
}

// Runs of random length and symbol, their statistics alternating: the ratio rises and falls
// by little around the checks, so that each decision (keep the table or clear it, ties
// included) and the bits counted for it show in the bytes.
TEST_F(LzwTest, RatioChecksDecideAsLibtiffDoes) {
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    Bytes values(128 * 1024);
    uint32_t state = seed * 2654435761u;
    const auto next = [&] {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
    };
    const uint32_t change = 8000 + next() % 30000;
    const uint32_t earlyRun = 1 + next() % 200, lateRun = 1 + next() % 50;
    const uint32_t earlySymbols = 2 + next() % 8, lateSymbols = 2 + next() % 30;
    for (std::size_t i = 0; i < values.size();) {
      const bool late = (i / change) % 2 == 1;
      const uint32_t run = 1 + next() % (2 * (late ? lateRun : earlyRun));
      const auto symbol = static_cast<uint8_t>(next() % (late ? lateSymbols : earlySymbols));
      for (uint32_t r = 0; r < run && i < values.size(); ++r) values[i++] = symbol;
    }
    ExpectSame("seed " + std::to_string(seed), values, 1024, 128, 1);
  }
}

// Our decoder takes a strip only where libtiff gives the same bytes: well-formed strips always
// (with and without their end code, with bytes after it), and of damaged ones (cut short, bits
// flipped) those it does not leave to libtiff.
TEST_F(LzwTest, DecoderGivesLibtiffsBytesOrLeavesTheStrip) {
  const Bytes random = Random(20000, 21);
  const Bytes runs = Made(60000, [](std::size_t i) { return static_cast<uint8_t>(i / 900 % 3); });
  for (const Bytes* pixels : {&random, &runs}) {
    const auto size = static_cast<uint32_t>(pixels->size());
    const Bytes stored = encoder_.Encode(pixels->data(), size, 1, size);  // no differences
    Bytes out(size);
    EXPECT_TRUE(imagefiles::DecodeLzwStrip(stored.data(), stored.size(), out.data(), size));
    EXPECT_TRUE(out == *pixels);
    // Without the end code: the last code ends within the last two bytes.
    const Bytes noEnd(stored.begin(), stored.end() - 1);
    EXPECT_TRUE(imagefiles::DecodeLzwStrip(noEnd.data(), noEnd.size(), out.data(), size));
    EXPECT_TRUE(out == *pixels);
    // A strip asked for fewer bytes than it holds.
    EXPECT_TRUE(imagefiles::DecodeLzwStrip(stored.data(), stored.size(), out.data(), size / 2));

    uint32_t state = size;
    for (int damage = 0; damage < 300; ++damage) {
      Bytes bad = stored;
      state = state * 1664525u + 1013904223u;
      if (damage % 3 == 0) {
        bad.resize(state % bad.size());
      } else {
        for (int flip = 0; flip <= damage % 4; ++flip) {
          state = state * 1664525u + 1013904223u;
          bad[state % bad.size()] ^= static_cast<uint8_t>(1u << (state >> 29));
        }
      }
      Bytes ours(size);
      if (imagefiles::DecodeLzwStrip(bad.data(), bad.size(), ours.data(), size)) {
        SCOPED_TRACE("damage " + std::to_string(damage));
        EXPECT_TRUE(ours == LibtiffDecoded(bad, size));
      }
    }
  }
}

// Codes written as a strip, each as wide as a reader expects it: 9 bits after a clear, a bit
// more once the codes given out reach 511, 1023 and 2047 (every code after the first after a
// clear gives one out, up to 4096).
Bytes Strip(const std::vector<uint32_t>& codes) {
  Bytes stored;
  uint64_t bits = 0;
  unsigned count = 0, width = 9;
  uint32_t next = 258;
  bool first = true;
  for (const uint32_t code : codes) {
    bits = bits << width | code;
    for (count += width; count >= 8; count -= 8) {
      stored.push_back(static_cast<uint8_t>(bits >> (count - 8)));
    }
    if (code == 256) {
      width = 9;
      next = 258;
      first = true;
    } else if (first) {
      first = false;
    } else if (next < 4096 && ++next == (1u << width) - 1 && width < 12) {
      ++width;
    }
  }
  if (count > 0) stored.push_back(static_cast<uint8_t>(bits << (8 - count)));
  return stored;
}

// Made-up code sequences, decoded or refused as their codes say: a code for the string being
// added (its first byte is the string before's), clears anywhere, a full table, codes that are
// no string yet, at every code width.
TEST_F(LzwTest, DecoderFollowsTheCodesOrRefusesThem) {
  const uint32_t kClear = 256, kEnd = 257;
  std::vector<uint32_t> literals;  // from a clear until the table is full: 9 to 12 bits
  Bytes literalBytes;
  for (uint32_t i = 0; i < 4096 - 258 + 1; ++i) {
    literals.push_back(i * 7 % 256);
    literalBytes.push_back(static_cast<uint8_t>(i * 7 % 256));
  }
  const auto join = [](std::vector<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const auto bytes = [](std::vector<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const Bytes a{'a'}, b{'b'}, z{'z'};
  // The literals cut after `n`, a clear and "ab": the clear falls anywhere in a group of codes.
  const auto clearedAt = [&](std::size_t n) {
    return join({{kClear}, {literals.begin(), literals.begin() + n}, {kClear, 'a', 'b', kEnd}});
  };
  const auto clearedBytes = [&](std::size_t n) {
    return bytes({{literalBytes.begin(), literalBytes.begin() + n}, a, b});
  };
  struct Case {
    std::string name;
    std::vector<uint32_t> codes;
    std::size_t size;
    bool decoded;
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {"the new code", {kClear, 'a', 258, kEnd}, 3, true, Bytes(3, 'a')},
      {"the new code after two",
       {kClear, 'a', 'b', 258, 260, kEnd},
       7,
       true,
       {'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
      {"a code past the new one", {kClear, 'a', 259}, 3, false, {}},
      {"no clear first", {'a', 'b', kEnd}, 1, false, {}},
      {"an end too early", {kClear, 'a', kEnd}, 2, false, {}},
      {"a clear after the first byte", {kClear, 'a', kClear, 'b', kEnd}, 2, true, {'a', 'b'}},
      {"a full table, filled up", join({{kClear}, literals}), literals.size(), true, literalBytes},
      {"a full table, not cleared",
       join({{kClear}, literals, {'z'}}),
       literals.size() + 1,
       false,
       {}},
      {"a full table, cleared", join({{kClear}, literals, {kClear, 'z', kEnd}}),
       literals.size() + 1, true, bytes({literalBytes, z})},
      {"a clear at 9 bits", clearedAt(100), 102, true, clearedBytes(100)},
      {"a clear at 10 bits", clearedAt(601), 603, true, clearedBytes(601)},
      {"a clear at 11 bits", clearedAt(1502), 1504, true, clearedBytes(1502)},
      {"a clear at 12 bits", clearedAt(3003), 3005, true, clearedBytes(3003)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stored = Strip(c.codes);
    Bytes out(c.size);
    ASSERT_EQ(imagefiles::DecodeLzwStrip(stored.data(), stored.size(), out.data(), c.size),
              c.decoded);
    if (c.decoded) {
      EXPECT_TRUE(out == c.expected);
    }
  }
}

// Strips with the horizontal predictor, as libtiff writes them, decoded and the predictor undone
// row by row give back the pixels: 1 to 9 samples a pixel (the vector sums for 1 to 5, the
// plain loop beyond), rows shorter than sixteen bytes, exactly sixteen, and with a tail.
TEST_F(LzwTest, DecodedRowsWithThePredictorUndoneAreThePixels) {
  for (const uint16_t samplesPerPixel : {1, 2, 3, 4, 5, 6, 9}) {
    for (const uint32_t width : {1u, 3u, 4u, 16u, 17u, 333u}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(samplesPerPixel));
      const uint32_t rows = 5;
      const std::size_t rowBytes = std::size_t{width} * samplesPerPixel;
      const Bytes pixels = Random(rowBytes * rows, width * 31 + samplesPerPixel);
      const Bytes stored = Libtiff(pixels, width, rows, samplesPerPixel);
      ASSERT_FALSE(stored.empty());
      Bytes out(pixels.size());
      ASSERT_TRUE(imagefiles::DecodeLzwStrip(stored.data(), stored.size(), out.data(), out.size()));
      for (uint32_t r = 0; r < rows; ++r) {
        imagefiles::UndoHorizontalDifferences(out.data() + r * rowBytes, rowBytes, samplesPerPixel);
      }
      EXPECT_TRUE(out == pixels);
    }
  }
}

}  // namespace
