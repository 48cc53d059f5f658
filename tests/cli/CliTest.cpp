// tintara run as a user runs it: a separate process whose output, errors and exit status are
// captured. Conversions go through a small "otd.cvt" written into HOST/color, HOST/bin being
// the host folder. Its grid is linear (R = 5 + 15 c, G = 10 + 15 m, B = 15 + 10 y + 5 k in node
// indices), so every output byte below is worked out by hand.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LinearCmykGrid.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"
#include "support/WriteFaults.h"

namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::ReadBytes;
using test_support::ReadText;
using test_support::WriteBytes;

constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";

using test_support::kCmykPixels;
using test_support::kRgbPixels;
using test_support::LinearCmykGrid;

Bytes Planes(const Bytes& pixels, int channels) {
  Bytes planes;
  for (int k = 0; k < channels; ++k) {
    for (std::size_t i = k; i < pixels.size(); i += channels) planes.push_back(pixels[i]);
  }
  return planes;
}

using Result = test_support::ProgramResult;

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-cli");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    host_ = root_ + "/bin";
    for (const char* folder : {"/bin", "/color", "/tables"}) fs::create_directory(root_ + folder);
    WriteBytes(root_ + "/color/otd.cvt",
               LinearCmykGrid({5, 10, 15}, {{{15, 0, 0, 0}, {0, 15, 0, 0}, {0, 0, 10, 5}}}));
    WriteBytes(root_ + "/in.cmyk", kCmykPixels);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs tintara with `args`, without the debug trace of the library.
  Result Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::RunProgram(argv, root_, {"PRAVEX_TRACE"});
  }

  // tintara convert from cmyk to rgb of the 2 x 2 image "in.cmyk" into "out.rgb".
  Result Convert(std::vector<std::string> options) {
    std::vector<std::string> args{"convert",
                                  "--from",
                                  "cmyk",
                                  "--to",
                                  "rgb",
                                  "--width",
                                  "2",
                                  "--height",
                                  "2",
                                  root_ + "/in.cmyk",
                                  root_ + "/out.rgb",
                                  "--host-folder",
                                  host_,
                                  "--raw"};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
  }

  std::string root_, host_;
};

TEST_F(CliTest, HelpNamesTheCommandsAndTheirOptions) {
  const Result main = Run({"--help"});
  EXPECT_EQ(main.exit, 0);
  EXPECT_EQ(main.err, "");
  for (const char* word : {"convert", "--host-folder", "--table-folder", "--help"}) {
    EXPECT_NE(main.out.find(word), std::string::npos) << word;
  }
  const Result convert = Run({"convert", "--help"});
  EXPECT_EQ(convert.exit, 0);
  EXPECT_EQ(convert.err, "");
  for (const char* word : {"--from", "--to", "--width", "--height", "--layout", "--out-layout",
                           "--gamma", "--reverse", "--quick", "--host-folder", "--table-folder"}) {
    EXPECT_NE(convert.out.find(word), std::string::npos) << word;
  }
}

TEST_F(CliTest, UsageErrorsAreOneLineOnStderr) {
  const std::vector<std::vector<std::string>> cases = {
      {"frobnicate"},
      {"--bogus"},
      {"convert", "--bogus"},
      {"convert", "--width"},
      {"convert", "--from", "cmyk", "--to", "hsb"},
      {"convert", "--from", "cmyk", "--to", "rgb", "--width", "two", "--height", "2", "a", "b"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    const Result r = Run(args);
    EXPECT_NE(r.exit, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("tintara: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

TEST_F(CliTest, ConvertsCmykToRgbThroughTheTable) {
  // In the table folder: R = 200, G = 15 c, B = 15 m.
  WriteBytes(root_ + "/tables/otd.cvt",
             LinearCmykGrid({200, 0, 0}, {{{}, {15, 0, 0, 0}, {0, 15, 0, 0}}}));
  // Display curves: red 255 - v, green v / 2, blue v xor 15, and an identity on top.
  Bytes gamma;
  for (int v = 0; v < 256; ++v) gamma.push_back(static_cast<std::uint8_t>(255 - v));
  for (int v = 0; v < 256; ++v) gamma.push_back(static_cast<std::uint8_t>(v / 2));
  for (int v = 0; v < 256; ++v) gamma.push_back(static_cast<std::uint8_t>(v ^ 15));
  WriteBytes(root_ + "/color/gma.dat", gamma);
  Bytes identity;
  for (int v = 0; v < 256; ++v) identity.push_back(static_cast<std::uint8_t>(v));
  WriteBytes(root_ + "/color/addi.dat", identity);

  struct Case {
    std::vector<std::string> options;
    Bytes input, expected;
  };
  const Case cases[] = {
      {{}, kCmykPixels, kRgbPixels},
      {{"--layout", "plane", "--out-layout", "plane"},
       Planes(kCmykPixels, 4),
       Planes(kRgbPixels, 3)},
      {{"--layout", "plane"}, Planes(kCmykPixels, 4), kRgbPixels},
      {{"--out-layout", "plane"}, kCmykPixels, Planes(kRgbPixels, 3)},
      {{"--reverse"}, kCmykPixels, {15, 10, 5, 103, 130, 58, 95, 26, 244, 65, 40, 20}},
      // Planes are never reversed.
      {{"--reverse", "--out-layout", "plane"}, kCmykPixels, Planes(kRgbPixels, 3)},
      // (56, 128, 40, 200): G = 45 + (120 + 8) >> 4 = 53, B = 120; (255, 17, 0, 255): G = 225 +
      // (225 + 8) >> 4 = 239, B = 15 + (15 + 8) >> 4 = 16.
      {{"--table-folder", root_ + "/tables"},
       kCmykPixels,
       {200, 0, 0, 200, 53, 120, 200, 239, 16, 200, 15, 30}},
      {{"--gamma"}, kCmykPixels, {250, 5, 0, 197, 65, 104, 11, 13, 80, 235, 20, 78}},
      // The node at the base of each cell: (3, 8, 2, 12) and (15, 1, 0, 15).
      {{"--quick", "--layout", "plane"},
       Planes(kCmykPixels, 4),
       {5, 10, 15, 50, 130, 95, 230, 25, 90, 20, 40, 65}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& option : c.options) name += option + " ";
    SCOPED_TRACE(name);
    WriteBytes(root_ + "/in.cmyk", c.input);
    fs::remove(root_ + "/out.rgb");
    const Result r = Convert(c.options);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(root_ + "/out.rgb"), c.expected);
  }
}

TEST_F(CliTest, AMissingTableFailsWithItsPath) {
  fs::remove(root_ + "/color/otd.cvt");
  const Result r = Convert({});
  EXPECT_NE(r.exit, 0);
  const std::string line = "tintara: Open file error - " + host_ + "/../color/otd.cvt\n";
  EXPECT_EQ(r.err.substr(0, line.size()), line) << r.err;
  EXPECT_FALSE(fs::exists(root_ + "/out.rgb"));
}

TEST_F(CliTest, AnInputOfTheWrongSizeFailsWithTheReason) {
  for (const std::size_t size : {std::size_t{15}, std::size_t{17}}) {
    SCOPED_TRACE(size);
    WriteBytes(root_ + "/in.cmyk", Bytes(size, 0));
    const Result r = Convert({});
    EXPECT_NE(r.exit, 0);
    EXPECT_EQ(r.err.rfind("tintara: ", 0), 0u) << r.err;
    const std::string holds = root_ + "/in.cmyk holds " + std::to_string(size) + " bytes";
    EXPECT_NE(r.err.find(holds), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("need 16"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(root_ + "/out.rgb"));
  }
}

}  // namespace

namespace {

TEST_F(CliTest, HsbRoundTripsThroughRawFloats) {
  // (255, 255, 0) is hue 60 and (0, 255, 255) hue 180, both at saturation and brightness 100.
  WriteBytes(root_ + "/in.rgb", {255, 255, 0, 0, 255, 255});
  ASSERT_EQ(
      Run({"convert", "--raw", "--from", "rgb", "--to", "hsb", root_ + "/in.rgb", root_ + "/out.hsb"}).exit,
      0);
  const Bytes raw = ReadBytes(root_ + "/out.hsb");
  ASSERT_EQ(raw.size(), 6 * sizeof(float));
  float hsb[6];
  std::memcpy(hsb, raw.data(), sizeof hsb);
  const float expected[6] = {60, 100, 100, 180, 100, 100};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(hsb[i], expected[i], 1e-3) << i;
  ASSERT_EQ(
      Run({"convert", "--raw", "--from", "hsb", "--to", "rgb", root_ + "/out.hsb", root_ + "/back.rgb"})
          .exit,
      0);
  EXPECT_EQ(ReadBytes(root_ + "/back.rgb"), (Bytes{255, 255, 0, 0, 255, 255}));
}

// Through the default colour folder beside the program: paper without ink in both layers is the
// Lab white (255, 128, 128), so the duotone preview shows what Lab -> RGB makes of it.
TEST_F(CliTest, DuotonePaperIsTheLabWhite) {
  WriteBytes(root_ + "/paper.cmyk", Bytes(8, 0));
  WriteBytes(root_ + "/white.lab", {255, 128, 128, 255, 128, 128});
  const Result lab = Run({"convert", "--raw", "--from", "lab", "--to", "rgb", "--width", "2", "--height",
                          "1", root_ + "/white.lab", root_ + "/lab.rgb"});
  ASSERT_EQ(lab.exit, 0) << lab.err;
  const Result duotone =
      Run({"convert", "--raw", "--from", "cmyk", "--to", "rgb", "--width", "2", "--height", "1", "--duotone",
           root_ + "/paper.cmyk", root_ + "/paper.cmyk", root_ + "/duotone.rgb"});
  ASSERT_EQ(duotone.exit, 0) << duotone.err;
  EXPECT_EQ(ReadBytes(root_ + "/lab.rgb").size(), 6u);
  EXPECT_EQ(ReadBytes(root_ + "/duotone.rgb"), ReadBytes(root_ + "/lab.rgb"));
  EXPECT_NE(Run({"convert", "--raw", "--from", "rgb", "--to", "cmyk", "--width", "2", "--height", "1",
                 "--duotone", root_ + "/paper.cmyk", root_ + "/white.lab", root_ + "/x"})
                .exit,
            0);
}

}  // namespace

namespace {

// The colour folder the build makes beside the program: the three default profiles registered,
// and a table for every direction that INITIALIZE loads and converts through.
TEST_F(CliTest, DefaultColourFolderServesEveryDirection) {
  const Result list = Run({"config", "list"});
  ASSERT_EQ(list.exit, 0) << list.err;
  for (const char* name : {"Hpsjtw.icm", "Gendisp7.icm", "Jpnl34m7.icm"}) {
    EXPECT_NE(list.out.find(name), std::string::npos) << list.out;
  }
  WriteBytes(root_ + "/in3", {255, 255, 255, 0, 0, 0});
  WriteBytes(root_ + "/in4", {0, 0, 0, 0, 255, 255, 255, 255});
  const struct {
    const char* from;
    const char* to;
    const char* in;
    std::size_t outBytes;
  } directions[] = {{"rgb", "cmyk", "/in3", 8}, {"cmyk", "rgb", "/in4", 6},
                    {"rgb", "rgb", "/in3", 6},  {"rgb", "lab", "/in3", 6},
                    {"cmyk", "lab", "/in4", 6}, {"lab", "cmyk", "/in3", 8},
                    {"lab", "rgb", "/in3", 6}};
  for (const auto& d : directions) {
    const Result r = Run({"convert", "--raw", "--from", d.from, "--to", d.to, "--width", "2", "--height",
                          "1", root_ + d.in, root_ + "/out"});
    EXPECT_EQ(r.exit, 0) << d.from << " to " << d.to << ": " << r.err;
    EXPECT_EQ(ReadBytes(root_ + "/out").size(), d.outBytes) << d.from << " to " << d.to;
  }
  // White paper needs no ink and black needs plenty: the printer table says so.
  ASSERT_EQ(Run({"convert", "--raw", "--from", "rgb", "--to", "cmyk", "--width", "2", "--height", "1",
                 root_ + "/in3", root_ + "/cmyk"})
                .exit,
            0);
  const Bytes cmyk = ReadBytes(root_ + "/cmyk");
  ASSERT_EQ(cmyk.size(), 8u);
  EXPECT_LT(cmyk[0] + cmyk[1] + cmyk[2] + cmyk[3], 4 * 8);
  EXPECT_GT(cmyk[4] + cmyk[5] + cmyk[6] + cmyk[7], 4 * 150);
}

// The display profile of the default colour folder with all three primaries made red's: a
// matrix without an inverse.
Bytes SingularDisplayProfile() {
  Bytes bytes = ReadBytes(TINTARA_BIN_DIR "/../color/Gendisp7.icm");
  const auto get32 = [&](std::size_t at) {
    return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
           std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
  };
  std::size_t red = 0;
  std::vector<std::size_t> others;
  for (std::uint32_t i = 0; i < get32(128); ++i) {
    const std::size_t entry = 132 + 12 * i;
    const std::uint32_t signature = get32(entry);
    if (signature == 0x7258595Au) red = get32(entry + 4);  // "rXYZ"
    if (signature == 0x6758595Au || signature == 0x6258595Au) others.push_back(get32(entry + 4));
  }
  EXPECT_EQ(others.size(), 2u);
  for (std::size_t at : others) std::copy_n(bytes.begin() + red, 20, bytes.begin() + at);
  return bytes;
}

// A profile of `size` bytes whose 40 tags each span the whole file.
Bytes OverlappingProfile(std::uint32_t size) {
  Bytes bytes(size, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  put32(0, size);
  put32(36, 0x61637370u);  // "acsp"
  put32(128, 40);
  for (std::uint32_t i = 0; i < 40; ++i) {
    put32(132 + 12 * i, 0x74000000u + i);
    put32(140 + 12 * i, size);
  }
  return bytes;
}

// The faults bad input and a faulty machine brought out, each as the user meets it through
// tintara: a clear message, a failing status, and nothing lost. (A full disk or a kill while
// a file is written is shown for each writer beside it, with the write fault hook.)
TEST_F(CliTest, FaultsFoundEndClearlyAndLoseNothing) {
  const std::string color = TINTARA_BIN_DIR "/../color";
  std::string measurements927 =
      "IT8.7/3\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID XYZ_X XYZ_Y XYZ_Z\n"
      "END_DATA_FORMAT\nNUMBER_OF_SETS 927\nBEGIN_DATA\n";
  for (int i = 1; i <= 927; ++i) measurements927 += std::to_string(i) + " 1 2 3\n";
  test_support::WriteText(root_ + "/bad.txt", measurements927 + "END_DATA\n");
  WriteBytes(root_ + "/singular.icm", SingularDisplayProfile());
  WriteBytes(root_ + "/overlapping.icm", OverlappingProfile(1 << 20));
  ASSERT_EQ(Run({"target", "paint", root_ + "/scan.tif"}).exit, 0);
  std::string log;
  ASSERT_EQ(test_support::RunShell("tiffcp -c packbits " + root_ + "/scan.tif " + root_ +
                                       "/packed.tif",
                                   log),
            0)
      << log;

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string says;
    std::string kept;  // a file that must keep its bytes ("" for none)
  };
  const Case cases[] = {
      {"printer measurements of 927 sets",
       {"printer-profile", "--no-register", root_ + "/bad.txt", root_ + "/mine.icm"},
       "927 sets, 928 needed",
       root_ + "/mine.icm"},
      {"display primaries without a solution",
       {"display-profile", "--no-register", "--phosphors", "0.64,0.33,0.64,0.33,0.64,0.33",
        root_ + "/display.icm"},
       "Creating display device ICC profile failed. The primaries give no solution",
       root_ + "/display.icm"},
      {"tables from a singular display, refused before any table is written",
       {"build-tables", "--input", color + "/Hpsjtw.icm", "--display", root_ + "/singular.icm",
        "--output", color + "/Jpnl34m7.icm", "--colour-folder", color, "--table-folder",
        root_ + "/tables"},
       root_ + "/singular.icm cannot serve as a display profile: its primaries ('rXYZ', "
               "'gXYZ', 'bXYZ') are linearly dependent\n",
       root_ + "/tables/itd.cvt"},
      {"a read error", {"profile", "show", "/proc/self/mem"}, "tintara: /proc/self/mem: ", ""},
      {"a PackBits target scan",
       {"scanner-profile", "--no-register", root_ + "/packed.tif", root_ + "/scanner.icm"},
       "Coded image,can not open!",
       root_ + "/scanner.icm"},
      {"forty tags over one file",
       {"profile", "show", root_ + "/overlapping.icm"},
       "the file is cut short or malformed",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes previous = {'k', 'e', 'p', 't'};
    if (!c.kept.empty()) WriteBytes(c.kept, previous);
    const Result result = Run(c.args);
    EXPECT_EQ(result.exit, 1) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("tables built"), std::string::npos);
    if (!c.kept.empty()) {
      EXPECT_EQ(ReadBytes(c.kept), previous);
    }
  }
}

}  // namespace
