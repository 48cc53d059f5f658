/*
 * Checks the 212-byte TIFF header that WriteSeparatedHeader puts in front of 8-bit samples, in two
 * ways. The first tests compare it byte by byte with a table worked out by hand, for three samples
 * and, with five bytes changed, for four. The peer test writes a small image behind the header and
 * lets libtiff's tiffdump and tiffinfo read it, so that the fields are also judged by an
 * independent reader. It is skipped where these tools are not installed.
 */
#include "image/SeparatedHeader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

using image::kSeparatedHeaderSize;
using image::WriteSeparatedHeader;

// The header of a 289 x 17 image of 3 samples, byte by byte (w x h = 4913).
constexpr std::uint8_t kHeader289x17x3[] = {
    0x49, 0x49,              // 0: "II"
    0x2A, 0x00,              // 2: 42
    0x32, 0x00, 0x00, 0x00,  // 4: directory at 50
    0x08, 0x00, 0x08, 0x00,  // 8: bits per sample 8, 8,
    0x08, 0x00, 0x08, 0x00,  //    8, 8
    0xD4, 0x00, 0x00, 0x00,  // 16: strip offsets 212,
    0x05, 0x14, 0x00, 0x00,  //     212 + 4913 = 5125,
    0x36, 0x27, 0x00, 0x00,  //     212 + 2 x 4913 = 10038,
    0x67, 0x3A, 0x00, 0x00,  //     212 + 3 x 4913 = 14951
    0x2C, 0x01, 0x00, 0x00,  // 32: 300
    0x01, 0x00, 0x00, 0x00,  //     / 1
    0x2C, 0x01, 0x00, 0x00,  // 40: 300
    0x01, 0x00, 0x00, 0x00,  //     / 1
    0x00, 0x00,              // 48: zero
    0x0D, 0x00,              // 50: 13 entries
    // 52: tag, type, count, value
    0xFE, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 254 long 1: 0
    0x00, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x21, 0x01, 0x00, 0x00,  // 256 long 1: 289
    0x01, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00,  // 257 long 1: 17
    0x02, 0x01, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,  // 258 short 3: @8
    0x03, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // 259 short 1: 1
    0x06, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // 262 short 1: 2
    0x11, 0x01, 0x04, 0x00, 0x03, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00,  // 273 long 3: @16
    0x15, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // 277 short 1: 3
    0x16, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00,  // 278 long 1: 17
    0x1A, 0x01, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  // 282 rational: @32
    0x1B, 0x01, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,  // 283 rational: @40
    0x1C, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // 284 short 1: 1
    0xEC, 0x02, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // 748 long 1: 3
    0x00, 0x00, 0x00, 0x00,  // 208: no next directory
};
// 50 bytes before the directory, 2 for the entry count, 13 x 12 for the entries and 4 for the link
// to the next directory make 212, which is also the first strip offset in the table.
static_assert(sizeof kHeader289x17x3 == 212);

// The header written into a buffer full of 0xAA with guard bytes after it.
std::vector<std::uint8_t> Written(std::uint32_t w, std::uint32_t h, std::uint16_t s) {
  // The fill value does two jobs: a change in the 16 bytes after the header shows a write past its
  // end, and a header byte left unwritten keeps 0xAA, a value that does not occur in the expected
  // table.
  std::vector<std::uint8_t> buffer(kSeparatedHeaderSize + 16, 0xAA);
  WriteSeparatedHeader(buffer.data(), w, h, s);
  for (std::size_t i = kSeparatedHeaderSize; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], 0xAA) << "written past the header at " << i;
  }
  // The guard bytes are cut off, so that the result can be compared with the 212 expected bytes.
  buffer.resize(kSeparatedHeaderSize);
  return buffer;
}

void ExpectBytes(const std::vector<std::uint8_t>& actual,
                 const std::vector<std::uint8_t>& expected) {
  // A wrong size ends only this function, before the loop could read past the shorter vector.
  // Comparing byte by byte names the offset that is wrong, which can be looked up in the table
  // above.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "byte " << i;
  }
}

TEST(SeparatedHeaderTest, ThreeSamplesByteForByte) {
  // 289 is 0x0121 and needs two bytes, so a width cut to one byte or written in the wrong order
  // would show.
  ExpectBytes(Written(289, 17, 3),
              std::vector<std::uint8_t>(std::begin(kHeader289x17x3), std::end(kHeader289x17x3)));
}

TEST(SeparatedHeaderTest, FourSamplesChangeCountsAndPhotometric) {
  std::vector<std::uint8_t> expected(std::begin(kHeader289x17x3), std::end(kHeader289x17x3));
  // Entry k, counted from 0, starts at 52 + 12k, with its count at + 4 and its value at + 8. Tag
  // 258 is entry 3, so its count lies at 52 + 36 + 4 = 92. The numbers are below 256 and
  // little-endian, so changing the lowest byte is enough. The bits and strip offsets at 8 and 16
  // already have four values in both cases.
  expected[92] = 4;   // 258 count
  expected[120] = 5;  // 262 value: separated
  expected[128] = 4;  // 273 count
  expected[144] = 4;  // 277 value
  expected[204] = 4;  // 748 value
  ExpectBytes(Written(289, 17, 4), expected);
}

// libtiff's own tools read a small image: the header followed by pixel-interleaved samples.
class SeparatedHeaderPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tiffinfo >/dev/null 2>&1 && command -v tiffdump >/dev/null 2>&1") !=
        0) {
      // Skipping in SetUp keeps the test body from running, but TearDown still runs, with root_
      // empty.
      GTEST_SKIP() << "libtiff's tiffinfo and tiffdump are not installed (libtiff-tools)";
    }
    const std::string pattern = test_support::MakeScratchFolder("tintara-header");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
  }
  void TearDown() override {
    // root_ is set only once the folder exists, so an empty one means there is nothing to remove.
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  // Output and error of a command, and whether it exited with 0.
  static std::string Run(const std::string& command, bool& ok) {
    // The text comes back even when the command fails, so that the caller can print it with the
    // failed check.
    std::string text;
    ok = test_support::RunShell(command, text) == 0;
    return text;
  }

  std::string root_;
};

struct PeerCase {
  std::uint16_t samples;
  const char* bits;         // tiffdump's BitsPerSample values
  // The test image has 5 x 3 = 15 pixels, so the offsets go up by 15 from 212: 227, 242 and, for
  // four samples, 257.
  const char* offsets;      // tiffdump's StripOffsets values
  const char* photometric;  // tiffinfo's name of it
};

// Three samples are expected as RGB and four as separated; the strings must match the tools'
// output to the letter.
constexpr PeerCase kPeerCases[] = {
    {3, "3<8 8 8>", "3<212 227 242>", "RGB color"},
    {4, "4<8 8 8 8>", "4<212 227 242 257>", "separated"},
};

TEST_F(SeparatedHeaderPeerTest, LibtiffReadsTheImage) {
  constexpr std::uint32_t w = 5;
  constexpr std::uint32_t h = 3;
  for (const PeerCase& c : kPeerCases) {
    SCOPED_TRACE(c.samples);
    // 212 + 15 x 3 = 257 bytes for three samples and 212 + 15 x 4 = 272 for four.
    std::vector<std::uint8_t> file(kSeparatedHeaderSize + w * h * c.samples);
    WriteSeparatedHeader(file.data(), w, h, c.samples);
    for (std::size_t i = kSeparatedHeaderSize; i < file.size(); ++i) {
      // The pixels count up from 0 to at most 59, so each byte of the image is different and a
      // shifted or swapped read would show in the dump.
      file[i] = static_cast<std::uint8_t>(i - kSeparatedHeaderSize);
    }
    const std::string path = root_ + "/image" + std::to_string(c.samples) + ".tif";
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before the tools open it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));

    bool ok = false;
    const std::string dump = Run("tiffdump " + path, ok);
    EXPECT_TRUE(ok) << dump;
    const std::string s = std::to_string(c.samples);
    // Each line is looked for on its own, so the tools may print other lines in between. Tag 748
    // appears as a bare number because libtiff has no name for it.
    const std::string dumpLines[] = {
        "Magic: 0x4949 <little-endian> Version: 0x2a",
        "Directory 0: offset 50 (0x32) next 0 (0)",
        "SubFileType (254) LONG (4) 1<0>",
        "ImageWidth (256) LONG (4) 1<5>",
        "ImageLength (257) LONG (4) 1<3>",
        std::string("BitsPerSample (258) SHORT (3) ") + c.bits,
        "Compression (259) SHORT (3) 1<1>",
        "Photometric (262) SHORT (3) 1<" + std::string(c.samples == 3 ? "2" : "5") + ">",
        std::string("StripOffsets (273) LONG (4) ") + c.offsets,
        "SamplesPerPixel (277) SHORT (3) 1<" + s + ">",
        "RowsPerStrip (278) LONG (4) 1<3>",
        "XResolution (282) RATIONAL (5) 1<300>",
        "YResolution (283) RATIONAL (5) 1<300>",
        "PlanarConfig (284) SHORT (3) 1<1>",
        "748 (0x2ec) LONG (4) 1<" + s + ">",
    };
    for (const std::string& line : dumpLines) {
      EXPECT_NE(dump.find(line), std::string::npos) << line << " not in\n" << dump;
    }

    // -s lists the strips, -d dumps their data.
    const std::string info = Run("tiffinfo -s -d " + path, ok);
    EXPECT_TRUE(ok) << info;
    const std::string infoLines[] = {
        "Image Width: 5 Image Length: 3",
        "Bits/Sample: 8",
        "Samples/Pixel: " + s,
        std::string("Photometric Interpretation: ") + c.photometric,
        "Compression Scheme: None",
        "Rows/Strip: 3",
        "Planar Configuration: single image plane",
    };
    for (const std::string& line : infoLines) {
      EXPECT_NE(info.find(line), std::string::npos) << line << " not in\n" << info;
    }
    // One strip at 212 of w x h x s bytes holding the pixels as written.
    const std::size_t strips = info.find("1 Strips:");
    // The search result is used as an offset into the text below, so the test must stop when
    // nothing was found.
    ASSERT_NE(strips, std::string::npos) << info;
    unsigned long offset = 0;
    unsigned long bytes = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + strips, "1 Strips: 0: [ %lu, %lu]", &offset, &bytes), 2)
        << info;
    EXPECT_EQ(offset, 212u);
    // 45 bytes for three samples and 60 for four. The header gives no byte count, so libtiff has
    // to work it out from the other fields and the file.
    EXPECT_EQ(bytes, w * h * c.samples);
    std::string hex;
    for (std::size_t i = kSeparatedHeaderSize; i < file.size(); ++i) {
      // Two lower-case digits for each byte, the high half first, as in the dump: 44 becomes 2c.
      hex += "0123456789abcdef"[file[i] >> 4];
      hex += "0123456789abcdef"[file[i] & 15];
    }
    const std::size_t strip = info.find("Strip 0:");
    ASSERT_NE(strip, std::string::npos) << info;
    std::string dumped;
    // Starts behind the 8 characters of "Strip 0:".
    std::istringstream words(info.substr(strip + 8));
    // Takes the two-digit words across line breaks and stops at the first word of another length
    // or at the end of the text.
    for (std::string word; words >> word && word.size() == 2;) dumped += word;
    EXPECT_EQ(dumped, hex);
    // libtiff warns about the missing StripByteCounts and the private tag; nothing worse.
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    EXPECT_EQ(dump.find("Error"), std::string::npos) << dump;
  }
}

}  // namespace
