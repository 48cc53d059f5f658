// tintara run as a user runs it: a separate process whose output, errors and exit status are
// captured. Conversions go through a small "otd.cvt" written into HOST/color, HOST/bin being
// the host folder. Its grid is linear (R = 5 + 15 c, G = 10 + 15 m, B = 15 + 10 y + 5 k in node
// indices), so every output byte below is worked out by hand.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/SeparatedHeader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";

// A 17^4-node CMYK -> RGB grid: channel j = base[j] + sum of slope[j][a] x node index a.
Bytes OtdTable(const std::array<int, 3>& base, const std::array<std::array<int, 4>, 3>& slope) {
  Bytes file(image::kSeparatedHeaderSize);
  image::WriteSeparatedHeader(file.data(), 289, 289, 3);
  for (int node = 0; node < 17 * 17 * 17 * 17; ++node) {
    const int index[4] = {node % 17, node / 17 % 17, node / 289 % 17, node / 4913};
    for (int j = 0; j < 3; ++j) {
      int value = base[j];
      for (int a = 0; a < 4; ++a) value += slope[j][a] * index[a];
      file.push_back(static_cast<std::uint8_t>(value));
    }
  }
  return file;
}

// The 2 x 2 CMYK image, pixel after pixel.
const Bytes kCmykPixels{0, 0, 0, 0, 56, 128, 40, 200, 255, 17, 0, 255, 16, 32, 48, 64};
// (56, 128, 40, 200): cells (3, 8, 2, 12), fractions (8, 0, 8, 8): R = 5 + 45 + (120 + 8) >> 4
// = 58, G = 130, B = 15 + 20 + 60 + (80 + 40 + 8) >> 4 = 103. (255, 17, 0, 255): cells
// (15, 1, 0, 15), fractions (15, 1, 0, 15): R = 5 + 225 + 14 = 244, G = 10 + 15 + 1 = 26,
// B = 15 + 75 + (75 + 8) >> 4 = 95.
const Bytes kRgbPixels{5, 10, 15, 58, 130, 103, 244, 26, 95, 20, 40, 65};

Bytes Planes(const Bytes& pixels, int channels) {
  Bytes planes;
  for (int k = 0; k < channels; ++k) {
    for (std::size_t i = k; i < pixels.size(); i += channels) planes.push_back(pixels[i]);
  }
  return planes;
}

struct Result {
  int exit = -1;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tintara-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    host_ = root_ + "/bin";
    for (const char* folder : {"/bin", "/color", "/tables"}) fs::create_directory(root_ + folder);
    Write(root_ + "/color/otd.cvt",
          OtdTable({5, 10, 15}, {{{15, 0, 0, 0}, {0, 15, 0, 0}, {0, 0, 10, 5}}}));
    Write(root_ + "/in.cmyk", kCmykPixels);
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Text(const std::string& path) {
    const Bytes bytes = Read(path);
    return std::string(bytes.begin(), bytes.end());
  }

  // Runs tintara with `args`, without the debug trace of the library.
  Result Run(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(kProgram)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "PRAVEX_TRACE=", 13) != 0) env.push_back(*e);
    }
    env.push_back(nullptr);
    const std::string out = root_ + "/stdout", err = root_ + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    Result result;
    EXPECT_EQ(spawned, 0) << std::strerror(spawned);
    if (spawned != 0) return result;
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = Text(out);
    result.err = Text(err);
    return result;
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
                                  host_};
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
  Write(root_ + "/tables/otd.cvt", OtdTable({200, 0, 0}, {{{}, {15, 0, 0, 0}, {0, 15, 0, 0}}}));
  // Display curves: red 255 - v, green v / 2, blue v xor 15, and an identity on top.
  Bytes gamma;
  for (int v = 0; v < 256; ++v) gamma.push_back(static_cast<std::uint8_t>(255 - v));
  for (int v = 0; v < 256; ++v) gamma.push_back(static_cast<std::uint8_t>(v / 2));
  for (int v = 0; v < 256; ++v) gamma.push_back(static_cast<std::uint8_t>(v ^ 15));
  Write(root_ + "/color/gma.dat", gamma);
  Bytes identity;
  for (int v = 0; v < 256; ++v) identity.push_back(static_cast<std::uint8_t>(v));
  Write(root_ + "/color/addi.dat", identity);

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
    Write(root_ + "/in.cmyk", c.input);
    fs::remove(root_ + "/out.rgb");
    const Result r = Convert(c.options);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Read(root_ + "/out.rgb"), c.expected);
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
    Write(root_ + "/in.cmyk", Bytes(size, 0));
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
  Write(root_ + "/in.rgb", {255, 255, 0, 0, 255, 255});
  ASSERT_EQ(
      Run({"convert", "--from", "rgb", "--to", "hsb", root_ + "/in.rgb", root_ + "/out.hsb"}).exit,
      0);
  const Bytes raw = Read(root_ + "/out.hsb");
  ASSERT_EQ(raw.size(), 6 * sizeof(float));
  float hsb[6];
  std::memcpy(hsb, raw.data(), sizeof hsb);
  const float expected[6] = {60, 100, 100, 180, 100, 100};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(hsb[i], expected[i], 1e-3) << i;
  ASSERT_EQ(
      Run({"convert", "--from", "hsb", "--to", "rgb", root_ + "/out.hsb", root_ + "/back.rgb"})
          .exit,
      0);
  EXPECT_EQ(Read(root_ + "/back.rgb"), (Bytes{255, 255, 0, 0, 255, 255}));
}

// Through the default colour folder beside the program: paper without ink in both layers is the
// Lab white (255, 128, 128), so the duotone preview shows what Lab -> RGB makes of it.
TEST_F(CliTest, DuotonePaperIsTheLabWhite) {
  Write(root_ + "/paper.cmyk", Bytes(8, 0));
  Write(root_ + "/white.lab", {255, 128, 128, 255, 128, 128});
  const Result lab = Run({"convert", "--from", "lab", "--to", "rgb", "--width", "2", "--height",
                          "1", root_ + "/white.lab", root_ + "/lab.rgb"});
  ASSERT_EQ(lab.exit, 0) << lab.err;
  const Result duotone =
      Run({"convert", "--from", "cmyk", "--to", "rgb", "--width", "2", "--height", "1", "--duotone",
           root_ + "/paper.cmyk", root_ + "/paper.cmyk", root_ + "/duotone.rgb"});
  ASSERT_EQ(duotone.exit, 0) << duotone.err;
  EXPECT_EQ(Read(root_ + "/lab.rgb").size(), 6u);
  EXPECT_EQ(Read(root_ + "/duotone.rgb"), Read(root_ + "/lab.rgb"));
  EXPECT_NE(Run({"convert", "--from", "rgb", "--to", "cmyk", "--width", "2", "--height", "1",
                 "--duotone", root_ + "/paper.cmyk", root_ + "/white.lab", root_ + "/x"})
                .exit,
            0);
}

}  // namespace
