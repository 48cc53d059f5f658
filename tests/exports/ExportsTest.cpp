// libpravex.so as a host uses it: opened with dlopen, every export found by name, and only
// pravex.h for its types. The fixtures are small tables written into a temporary host layout:
// HOST/bin is the host folder, HOST/color its colour folder, HOST/tables a table folder.
//
// Most grids are linear: channel j = base[j] + sum over the axes a of slope[j][a] x node index.
// The simplex walk then adds sum slope x fraction whatever the order of its steps, so every
// output below is worked out by hand as base + slope x cell index + rounded (slope x fraction).

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "image/SeparatedHeader.h"
#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "pravex.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;

// Open, Loaded and the nm listing share this path, so the names read from the file are those of
// the library that gets opened. TINTARA_BIN_DIR has to be a string literal for the two parts to
// join at compile time.
constexpr const char* kLibrary = TINTARA_BIN_DIR "/libpravex.so";
// Every byte that no pixel addresses holds this, and kGuard of them surround every buffer.
constexpr std::uint8_t kUntouched = 0xA5;
// The library is handed a pointer kGuard bytes into a buffer, and whole buffers are compared
// afterwards, so a write up to 8 bytes before or after the image shows up as a difference.
constexpr std::size_t kGuard = 8;

using DirectionExport = decltype(&::CMYKTORGB);
using Pixel = std::array<std::uint8_t, 4>;
using Pixels = std::vector<Pixel>;
using test_support::Bytes;

// The exports these tests call.
// clang-format off
#define PRAVEX_EXPORTS(X)                                                                   \
  X(CMYKTORGB) X(CMYKTORGBQuickView) X(RGBTOCMYK) X(RGBTORGB) X(RGBTOLAB) X(CMYKTOLAB)      \
  X(LABTOCMYK)                                                                              \
  X(CmykToRgbPlane2Pix) X(CmykToRgbPix2Plane) X(CmykToRgbPlane2Plane)                       \
  X(RgbToCmykPlane2Pix) X(RgbToCmykPix2Plane) X(RgbToCmykPlane2Plane)                       \
  X(LoadGammaTable) X(GetGammaTablePointer) X(GammaCalibrateByPixel) X(GammaCalibrateByPlane) \
  X(VCMSDLL)
// clang-format on

// The exports of one dlopen of the library.
struct Pravex {
// Each member takes its type from the declaration in pravex.h. decltype does not evaluate its
// operand, so naming the function here creates no link-time reference to the library.
#define PRAVEX_MEMBER(name) decltype(&::name) name = nullptr;
  PRAVEX_EXPORTS(PRAVEX_MEMBER)
#undef PRAVEX_MEMBER
  void* handle = nullptr;

  // Looks an export up by a name held in a table of cases. The cast fits the exports that share
  // CMYKTORGB's signature; a name that is not exported gives null. It also reaches LABTORGB, which
  // the PRAVEX_EXPORTS list leaves out.
  DirectionExport Direction(const std::string& name) const {
    return reinterpret_cast<DirectionExport>(dlsym(handle, name.c_str()));
  }
};

// Fills lib from one dlopen. A failed ASSERT returns from this function and not from its caller,
// so a caller has to check the handle itself. If an export is missing, the handle is already set
// while that member and the ones after it stay null.
void Open(Pravex& lib) {
  // RTLD_NOW makes an unresolved symbol fail the dlopen here instead of at some later call, and
  // RTLD_LOCAL keeps the library's names out of the global lookup scope.
  lib.handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib.handle, nullptr) << dlerror();
// One token serves as both the member and, turned into a string, the name looked up, so the two
// cannot drift apart.
#define PRAVEX_FIND(name)                                                    \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(lib.handle, #name)); \
  ASSERT_NE(lib.name, nullptr) << #name " is not exported";
  PRAVEX_EXPORTS(PRAVEX_FIND)
#undef PRAVEX_FIND
}

// May be called on a library that is already closed: the null handle skips dlclose. The fixtures
// rely on this when a test has closed the library before TearDown does.
void Close(Pravex& lib) {
  if (lib.handle != nullptr) dlclose(lib.handle);
  // Clears the function pointers along with the handle; they would otherwise point into a library
  // that may have been unmapped.
  lib = Pravex{};
}

bool Loaded() {
  // RTLD_NOLOAD returns a handle only when the library is already in the process, so asking does
  // not load it.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
  // A successful dlopen with RTLD_NOLOAD still adds a reference. Without this dlclose the question
  // itself would keep the library loaded, and a later Close would not unload it.
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// Stores the low 16 bits with the low byte first and drops the rest, which Put32 relies on. 0x10D
// becomes the bytes 0D 01.
void Put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Low half first, so 300 (0x12C) is stored as 2C 01 00 00.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value);
  Put16(bytes, at + 2, value >> 16);
}

// Offset of field `field` (0 tag, 4 count, 8 value) of directory entry n of a table written
// by WriteSeparatedHeader. Entries: 254, 256, 257, 258, 259, 262, 273, 277, 278, 282, 283,
// 284, 748.
std::size_t Entry(int n, int field) {
  // The directory starts at byte 50 with a two-byte entry count, so entry 0 is at 52 and each
  // entry takes 12 bytes. The value of the bit count entry is at 52 + 12 x 3 + 8 = 96.
  return 52 + 12 * static_cast<std::size_t>(n) + field;
}
// These are positions in the list above, not tag numbers: 3 is the entry with tag 258. They hold
// for a directory that still lies at byte 50, so a file passed through Relocate cannot be patched
// with Entry.
enum EntryIndex {
  kWidthEntry = 1,
  kHeightEntry = 2,
  kBitsEntry = 3,
  kCompressionEntry = 4,
  kStripEntry = 6,
  kSamplesEntry = 7,
  kContiguousEntry = 11
};

// A table file as the builder writes it.
struct TableSpec {
  const char* file;
  // The image is the grid laid out in rows: width is the square of nodes, and height holds the
  // nodes of the remaining axes, 33 for three axes of 33 and 17 x 17 = 289 for four axes of 17.
  std::uint32_t width;
  std::uint32_t height;
  std::uint16_t samples;
  int nodes;
  int axes;
  int channels;
};

// In each of these specs width x height x samples equals the grid's size, nodes to the power of
// axes times channels. Here 289 x 17 x 3 = 17 x 17 x 17 x 3 = 14739 bytes.
constexpr TableSpec kItd{"itd.cvt", 289, 17, 3, 17, 3, 3};
constexpr TableSpec kDto{"dto.cvt", 1089, 33, 4, 33, 3, 4};
// 289 x 289 x 3 = 250563 bytes, the size that some tests below write out as a number.
constexpr TableSpec kOtd{"otd.cvt", 289, 289, 3, 17, 4, 3};
constexpr TableSpec kRtl{"rtl.cvt", 1089, 33, 3, 33, 3, 3};
constexpr TableSpec kCtl{"ctl.cvt", 289, 289, 3, 17, 4, 3};
constexpr TableSpec kLtc{"ltc.cvt", 1089, 33, 4, 33, 3, 4};

// Rows of slope that are left out are zero, which makes a channel constant. Values should stay
// within 0 to 255 up to the last node, because Nodes keeps the low byte: the dto grid's largest
// value is 30 + 7 x 32 = 254.
struct LinearGrid {
  std::array<int, 4> base;
  std::array<std::array<int, 4>, 4> slope;  // [channel][axis]
};

// The grid bytes: node (i0, i1, i2[, i3]) is node number i0 + N i1 + N^2 i2 (+ N^3 i3).
Bytes Nodes(const TableSpec& spec, const LinearGrid& grid) {
  // The number of nodes, nodes to the power of axes: 17 x 17 x 17 = 4913 for itd.cvt and 83521 for
  // otd.cvt.
  std::size_t count = 1;
  for (int a = 0; a < spec.axes; ++a) count *= static_cast<std::size_t>(spec.nodes);
  Bytes bytes;
  bytes.reserve(count * spec.channels);
  for (std::size_t node = 0; node < count; ++node) {
    std::array<int, 4> index{};
    std::size_t rest = node;
    // Takes the node number apart as digits in base nodes, lowest first, so axis 0 changes
    // fastest. With 17 nodes, node 300 gives 300 % 17 = 11, then 17 % 17 = 0, then 1: index (11,
    // 0, 1), and 11 + 0 + 289 = 300.
    for (int a = 0; a < spec.axes; ++a) {
      index[a] = static_cast<int>(rest % spec.nodes);
      rest /= spec.nodes;
    }
    // The channels of a node lie next to each other, which is why the step from one node to the
    // next on axis 0 is the number of channels.
    for (int j = 0; j < spec.channels; ++j) {
      int value = grid.base[j];
      for (int a = 0; a < spec.axes; ++a) value += grid.slope[j][a] * index[a];
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }
  return bytes;
}

// The 212-byte header followed by the data.
Bytes TableFile(std::uint32_t width, std::uint32_t height, std::uint16_t samples,
                const Bytes& data) {
  // The vector is sized before WriteSeparatedHeader gets its raw pointer, and the data is appended
  // after that. Width, height and samples are not checked against the data, so a test can write a
  // header that disagrees with its grid.
  Bytes file(image::kSeparatedHeaderSize);
  image::WriteSeparatedHeader(file.data(), width, height, samples);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Takes the header fields from the spec. The grid may still be shorter than the spec says, as in
// the test of a truncated table.
Bytes TableFile(const TableSpec& spec, const Bytes& grid) {
  return TableFile(spec.width, spec.height, spec.samples, grid);
}

// R = 5 + 15 c, G = 10 + 15 m, B = 15 + 10 y + 5 k (node indices).
const LinearGrid kOtdGrid{{5, 10, 15, 0}, {{{15, 0, 0, 0}, {0, 15, 0, 0}, {0, 0, 10, 5}}}};
// C = 10 + 7 r, M = 20 + 7 g, Y = 30 + 7 b, K = 3 r + 3 g.
const LinearGrid kDtoGrid{{10, 20, 30, 0},
                          {{{7, 0, 0, 0}, {0, 7, 0, 0}, {0, 0, 7, 0}, {3, 3, 0, 0}}}};

// The four CMYK pixels of a 2 x 2 image and what the otd grid makes of them.
const Pixels kCmyk{{0, 0, 0, 0}, {56, 128, 40, 200}, {255, 17, 0, 255}, {16, 32, 48, 64}};
// Interpolated: (56, 128, 40, 200) has cells (3, 8, 2, 12), fractions (8, 0, 8, 8):
// R = 5 + 45 + (120 + 8) >> 4 = 58, G = 10 + 120 = 130, B = 15 + 20 + 60 + (80 + 40 + 8) >> 4
// = 103. (255, 17, 0, 255): cells (15, 1, 0, 15), fractions (15, 1, 0, 15): R = 5 + 225 +
// (225 + 8) >> 4 = 244, G = 10 + 15 + (15 + 8) >> 4 = 26, B = 15 + 75 + (75 + 8) >> 4 = 95.
const Pixels kCmykToRgb{{5, 10, 15}, {58, 130, 103}, {244, 26, 95}, {20, 40, 65}};
// The base node of each cell, without interpolation.
const Pixels kCmykToRgbNearest{{5, 10, 15}, {50, 130, 95}, {230, 25, 90}, {20, 40, 65}};
// Through the curves that SetGammaCurves writes: red 255 - v, green v / 2, blue v xor 15.
const Pixels kCmykToRgbGamma{{250, 5, 0}, {197, 65, 104}, {11, 13, 80}, {235, 20, 78}};

// The four RGB pixels and what the dto grid makes of them (255 is taken as 256, the last
// node). (9, 20, 254): cells (1, 2, 31), fractions (1, 4, 6): C = 10 + 7 + (7 + 4) >> 3 = 18,
// M = 20 + 14 + (28 + 4) >> 3 = 38, Y = 30 + 217 + (42 + 4) >> 3 = 252,
// K = 9 + (3 + 12 + 4) >> 3 = 11.
const Pixels kRgb{{255, 0, 100}, {9, 20, 254}, {255, 255, 255}, {0, 0, 0}};
// (255, 0, 100): red is at node 32, blue has cell 12 and fraction 4. C = 10 + 224 = 234, M = 20, Y
// = 30 + 84 + (28 + 4) >> 3 = 118, K = 3 x 32 = 96.
const Pixels kRgbToCmyk{
    {234, 20, 118, 96}, {18, 38, 252, 11}, {234, 244, 254, 192}, {10, 20, 30, 0}};

// Works on its own copy, so the constants above stay as they are. It swaps the first and third
// channel, which turns R, G, B into B, G, R.
Pixels Reversed(Pixels pixels) {
  for (Pixel& p : pixels) std::swap(p[0], p[2]);
  return pixels;
}

// Rows are longer than their pixels by one byte in planes and two in pixel layouts: for width 2 a
// plane row is 3 bytes and a CMYK row 10. Code that took the width for the row length would put
// the second row in the wrong place.
std::uint32_t RowBytes(int channels, bool plane, std::uint32_t width) {
  return plane ? width + 1 : width * static_cast<std::uint32_t>(channels) + 2;
}

// A width x height image in a pixel or plane layout with `rowBytes` rows, inside kGuard bytes
// either side; with no pixels, a blank buffer of that shape.
Bytes Pack(const Pixels& pixels, int channels, bool plane, std::uint32_t rowBytes,
           std::uint32_t width, std::uint32_t height) {
  // The size of one plane in a plane layout and of the whole image in a pixel layout. Planes
  // follow one another without a gap, so plane k starts k x rows bytes in.
  const std::size_t rows = static_cast<std::size_t>(rowBytes) * height;
  Bytes buffer(kGuard + (plane ? rows * channels : rows) + kGuard, kUntouched);
  // A blank buffer serves twice: as the destination before a conversion, and as the expected
  // result where nothing may be written.
  if (pixels.empty()) return buffer;
  std::uint8_t* base = buffer.data() + kGuard;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int k = 0; k < channels; ++k) {
        // For a plane layout with rowBytes 3 and height 2, rows is 6, and pixel (1, 1) of channel
        // 2 lands at 2 x 6 + 1 x 3 + 1 = 16. In a pixel layout of three channels with rowBytes 8
        // the same value lands at 8 + 3 + 2 = 13.
        const std::size_t at = plane ? k * rows + y * rowBytes + x
                                     : y * static_cast<std::size_t>(rowBytes) + x * channels + k;
        // The pixels are listed row by row, and there must be at least width x height of them.
        // Padding bytes are skipped and keep kUntouched.
        base[at] = pixels[y * width + x][k];
      }
    }
  }
  return buffer;
}

// One buffer for each plane, each with kGuard bytes either side.
std::vector<Bytes> SplitPlanes(const Pixels& pixels, int channels, std::uint32_t rowBytes,
                               std::uint32_t width, std::uint32_t height) {
  std::vector<Bytes> planes;
  for (int k = 0; k < channels; ++k) {
    // Each plane is a separate buffer with its own guards, unlike the stacked planes of Pack,
    // because the layout exports take one pointer per plane.
    Bytes plane(kGuard + static_cast<std::size_t>(rowBytes) * height + kGuard, kUntouched);
    if (!pixels.empty()) {
      for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
          plane[kGuard + y * rowBytes + x] = pixels[y * width + x][k];
        }
      }
    }
    planes.push_back(plane);
  }
  return planes;
}

using test_support::WriteBytes;

// The codes repeat in fours: 2 pixel to pixel, 3 plane to plane, 4 plane to pixel, 5 pixel to
// plane, and 6 to 9 the same with gamma. The sign does not change the layout. Other codes count as
// pixel layouts, which gives the refused codes a well-formed buffer too.
bool PlaneIn(int code) {
  // The parameter is an int, so the refused code -32768 has the absolute value 32768 without
  // overflow.
  const int c = std::abs(code);
  return c == 3 || c == 4 || c == 7 || c == 8;
}

bool PlaneOut(int code) {
  const int c = std::abs(code);
  return c == 3 || c == 5 || c == 7 || c == 9;
}

// Answers every message by throwing, as a failing device would.
class ThrowingFrontEnd : public platform::FrontEnd {
 public:
  platform::Answer Show(const platform::Message&) override {
    // The exception starts inside the library's call to Show and has to pass through the library's
    // own frames before it can reach the export that the test called.
    throw platform::FileException("front end", EIO);
  }
  std::optional<std::string> ChooseFile(const platform::FileChoice&) override {
    return std::nullopt;
  }
  void ShowProgress(const platform::ProgressState&) override {}
  void CloseProgress() override {}
};

// The library is opened once for the suite; each test loads the tables it converts through.
class ExportsTest : public ::testing::Test {
 protected:
  // The grids and gamma curves inside the library outlive a single test. A test therefore
  // initialises the direction it converts through and sets the curves it needs, and does not count
  // on what an earlier test left.
  static void SetUpTestSuite() { Open(lib); }
  static void TearDownTestSuite() { Close(lib); }

  void SetUp() override {
    // A failed ASSERT in Open ends Open alone, so the handle is checked again before each test
    // uses the library.
    ASSERT_NE(lib.handle, nullptr);
    const std::string pattern = test_support::MakeScratchFolder("tintara-exports");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    host_ = root_ + "/bin";
    colour_ = root_ + "/color";
    tables_ = root_ + "/tables";
    // host_ has to exist although no table is put in it: the library reaches the colour folder as
    // bin/../color, and that path resolves only through an existing bin.
    for (const std::string& folder : {host_, colour_, tables_}) fs::create_directory(folder);
  }
  void TearDown() override {
    platform::MemoryFaults::Reset();
    // Removes symbolic links themselves and does not follow them, so the links to /proc/self/mem
    // that one test makes vanish without touching their target.
    fs::remove_all(root_);
  }

  void WriteTable(const std::string& folder, const TableSpec& spec, const LinearGrid& grid) {
    WriteBytes(folder + "/" + spec.file, TableFile(spec, Nodes(spec, grid)));
  }

  // The path under which a missing colour-folder file is reported.
  std::string ColourPath(const std::string& name) const { return host_ + "/../color/" + name; }

  // The request borrows the text of host_ and of tableFolder, so both must outlive the call.
  // Whatever is not set here is null or zero: no image, no caller's buffers, and by default no
  // table folder.
  ConversionRequest Request(const char* tableFolder = nullptr) const {
    ConversionRequest request{};
    request.tableFolder = tableFolder;
    request.hostFolder = host_.c_str();
    return request;
  }

  // Runs `code` without an image (PREPARE, INITIALIZE); the status word.
  std::uint16_t Call(DirectionExport convert, std::int16_t code, ConversionRequest request) {
    // A value that none of the expected statuses has in these tests, so a call that leaves the
    // status word alone is noticed.
    std::uint16_t status = 0x5555;
    // The result 1 says that the call ran to its end, even when a table could not be loaded; the
    // outcome is in the status word. A call ended by an exception returns 0 and cannot go through
    // this helper.
    EXPECT_EQ(convert(code, &request, &status), 1);
    return status;
  }

  // Leaves tableData and axisOffsets null: INITIALIZE loads the library's own shared grid, the one
  // conversions read, while PREPARE fills buffers that the caller provides.
  std::uint16_t Initialize(DirectionExport convert, const char* tableFolder = nullptr) {
    return Call(convert, INITIALIZE, Request(tableFolder));
  }

  struct Converted {
    std::uint16_t status;
    Bytes destination;
  };

  // Converts a width x height image of `pixels` with `code`, in the layouts the code names.
  Converted Convert(DirectionExport convert, std::int16_t code, const Pixels& pixels,
                    int inChannels, int outChannels, std::uint32_t width, std::uint32_t height) {
    const bool planeIn = PlaneIn(code);
    const bool planeOut = PlaneOut(code);
    const std::uint32_t inRow = RowBytes(inChannels, planeIn, width);
    const std::uint32_t outRow = RowBytes(outChannels, planeOut, width);
    // source stays behind as the reference while the library works on copy. Comparing the two
    // after the call shows a write to the input, its row padding or its guards.
    const Bytes source = Pack(pixels, inChannels, planeIn, inRow, width, height);
    Bytes copy = source;
    // The destination starts out blank, so each byte that the conversion leaves alone can be told
    // from one it wrote.
    Converted result{0x5555, Pack({}, outChannels, planeOut, outRow, width, height)};
    ConversionRequest request = Request();
    request.source = copy.data() + kGuard;
    request.destination = result.destination.data() + kGuard;
    request.sourceRowBytes = inRow;
    request.destRowBytes = outRow;
    request.width = width;
    request.height = height;
    EXPECT_EQ(convert(code, &request, &result.status), 1) << "code " << code;
    EXPECT_EQ(copy, source) << "code " << code << " wrote to its source";
    return result;
  }

  // What a conversion with `code` should leave in its destination.
  static Bytes Expected(std::int16_t code, const Pixels& pixels, int outChannels,
                        std::uint32_t width, std::uint32_t height) {
    // Built by the same Pack and RowBytes as the destination, so an equality check covers pixels,
    // row padding and guards at once. With an empty pixel list it is the untouched destination.
    return Pack(pixels, outChannels, PlaneOut(code), RowBytes(outChannels, PlaneOut(code), width),
                width, height);
  }

  // Red 255 - v, green v / 2, blue v xor 15, written through the pointer a host gets.
  static void SetGammaCurves() {
    // The pointer leads to the library's live curves, 768 bytes holding red, green and blue in
    // runs of 256. Writing here changes the later gamma conversions directly, with no load in
    // between.
    std::uint8_t* curves = lib.GetGammaTablePointer();
    ASSERT_NE(curves, nullptr);
    // The interpolated pixel (58, 130, 103) shows the effect: 255 - 58 = 197, 130 / 2 = 65, and
    // 103 xor 15 = 104, the second entry of kCmykToRgbGamma.
    for (int v = 0; v < 256; ++v) {
      curves[v] = static_cast<std::uint8_t>(255 - v);
      curves[256 + v] = static_cast<std::uint8_t>(v / 2);
      curves[512 + v] = static_cast<std::uint8_t>(v ^ 15);
    }
  }

  void ExpectOneMessage(int id, const std::string& text) {
    // Returns before messages[0] is read when the list is empty or holds more than one message.
    ASSERT_EQ(frontEnd_.messages.size(), 1u);
    EXPECT_EQ(frontEnd_.messages[0].id, id);
    EXPECT_EQ(frontEnd_.messages[0].text, text);
    EXPECT_EQ(frontEnd_.messages[0].buttons, platform::Buttons::kOk);
    // Empties the list so that the next step of the same test can again expect one message, or
    // none.
    frontEnd_.messages.clear();
  }

  static Pravex lib;
  std::string root_, host_, colour_, tables_;
  // Declared before scoped_, so it is built first and destroyed last; scoped_ holds the front end
  // in place and must not outlive it.
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

Pravex ExportsTest::lib;

// A direction export, its table and two pixels worked out by hand on its grid.
struct DirectionCase {
  const char* name;
  TableSpec table;
  LinearGrid grid;
  int inChannels;
  // The byte distance between neighbouring nodes on each axis: channels times nodes to the power
  // of the axis. For otd.cvt that is 3, 3 x 17 = 51, 51 x 17 = 867 and 867 x 17 = 14739.
  std::vector<std::uint32_t> strides;
  // How many offsets each axis has in the table that PREPARE writes. The four-axis tables have 16
  // for their 17 nodes: there an input of 255 is cell 15 with fraction 15, so node 16 is met only
  // as a neighbour.
  std::uint32_t axisEntries;
  Pixels input;
  Pixels expected;
  // Codes that this direction has to turn down. CMYKTORGB takes 2 to 9 and their negatives, so its
  // list begins at 10; for the other directions even -2 or 6 is refused.
  std::vector<std::int16_t> refused;
};

// Copies from kOtdGrid, kCmyk, kRgb and their results, which are filled at run time in the order
// they appear in this file. The array therefore has to stay below them.
const DirectionCase kDirections[] = {
    {"CMYKTORGB",
     kOtd,
     kOtdGrid,
     4,
     {3, 51, 867, 14739},
     16,
     {kCmyk[1], kCmyk[2]},
     {kCmykToRgb[1], kCmykToRgb[2]},
     {10, -10, 32767, -32768}},
    // L = 15 k, a = 128, b = 3 + 15 c. (255, 255, 255, 255): L = 225 + (225 + 8) >> 4 = 239,
    // b = 3 + 225 + 14 = 242.
    {"CMYKTOLAB",
     kCtl,
     {{0, 128, 3, 0}, {{{0, 0, 0, 15}, {}, {15, 0, 0, 0}}}},
     4,
     {3, 51, 867, 14739},
     16,
     {{56, 128, 0, 200}, {255, 255, 255, 255}},
     {{188, 128, 56}, {239, 128, 242}},
     {-2, 6, -1, 7, 10}},
    {"RGBTOCMYK",
     kDto,
     kDtoGrid,
     3,
     {4, 132, 4356},
     33,
     {kRgb[0], kRgb[1]},
     {kRgbToCmyk[0], kRgbToCmyk[1]},
     {6, -2, 9, -1}},
    // C = 7 a, M = 7 b, Y = 7 L, K = 50. (100, 3, 255): cells (12, 0, 32), fractions (4, 3, 0):
    // C = (21 + 4) >> 3 = 3, M = 224, Y = 84 + (28 + 4) >> 3 = 88.
    {"LABTOCMYK",
     kLtc,
     {{0, 0, 0, 50}, {{{0, 7, 0, 0}, {0, 0, 7, 0}, {7, 0, 0, 0}}}},
     3,
     {4, 132, 4356},
     33,
     {{255, 128, 0}, {100, 3, 255}},
     {{112, 0, 224, 50}, {3, 224, 88, 50}},
     {6, -3}},
    // R = 15 b, G = 15 g, B = 10 + 15 r; no 255 -> 256 here: (255, 128, 0) has cell 15 and
    // fraction 15 in red, B = 10 + 225 + (225 + 8) >> 4 = 249.
    {"RGBTORGB",
     kItd,
     {{0, 0, 10, 0}, {{{0, 0, 15, 0}, {0, 15, 0, 0}, {15, 0, 0, 0}}}},
     3,
     {3, 51, 867},
     17,
     {{255, 128, 0}, {17, 0, 40}},
     {{0, 120, 249}, {38, 0, 26}},
     {-5, 8}},
    // L = 7 r, a = 128, b = 7 b; 255 is cell 31 with fraction 7: L = 217 + (49 + 4) >> 3 = 223.
    {"RGBTOLAB",
     kRtl,
     {{0, 128, 0, 0}, {{{7, 0, 0, 0}, {}, {0, 0, 7, 0}}}},
     3,
     {3, 99, 3267},
     33,
     {{255, 0, 9}, {8, 200, 254}},
     {{223, 128, 8}, {7, 128, 222}},
     {7, -2}},
};

TEST_F(ExportsTest, EveryDirectionPreparesInitializesAndConvertsThroughItsTable) {
  for (const DirectionCase& c : kDirections) {
    SCOPED_TRACE(c.name);
    const DirectionExport convert = lib.Direction(c.name);
    ASSERT_NE(convert, nullptr);
    const Bytes grid = Nodes(c.table, c.grid);
    WriteBytes(colour_ + "/" + c.table.file, TableFile(c.table, grid));

    // PREPARE fills exactly the caller's grid and axis offset table.
    Bytes tableData(grid.size() + kGuard, kUntouched);
    // The offset table holds one run for each axis: 16 x 4 = 64 entries for CMYKTORGB, 33 x 3 = 99
    // for RGBTOCMYK.
    const std::uint32_t entries = c.axisEntries * static_cast<std::uint32_t>(c.strides.size());
    // Four entries more than needed, all with a marker value, show whether PREPARE writes past the
    // end of its table.
    std::vector<std::uint32_t> offsets(entries + 4, 0xDEADBEEF);
    ConversionRequest request = Request();
    request.tableData = tableData.data();
    request.axisOffsets = offsets.data();
    EXPECT_EQ(Call(convert, PREPARE, request), STATUS_DONE);
    EXPECT_TRUE(std::equal(grid.begin(), grid.end(), tableData.begin()));
    EXPECT_EQ(Bytes(tableData.begin() + grid.size(), tableData.end()), Bytes(kGuard, kUntouched));
    std::vector<std::uint32_t> expectedOffsets;
    // Entry i of an axis is i times that axis's stride, axis after axis. For CMYKTORGB entry 16
    // starts axis 1 with 0, and entry 17 is 51.
    for (std::uint32_t stride : c.strides) {
      for (std::uint32_t i = 0; i < c.axisEntries; ++i) expectedOffsets.push_back(i * stride);
    }
    expectedOffsets.insert(expectedOffsets.end(), 4, 0xDEADBEEF);
    EXPECT_EQ(offsets, expectedOffsets);

    // PREPARE has filled the caller's buffers alone. The conversions below read the shared grid,
    // so they need this INITIALIZE first, and a failure ends the test here.
    ASSERT_EQ(Initialize(convert), STATUS_DONE);
    // The two pixels form a 2 x 2 chequer, so each stands once in every row and column, and a row
    // or column written twice does not match.
    const Pixels input{c.input[0], c.input[1], c.input[1], c.input[0]};
    const Pixels expected{c.expected[0], c.expected[1], c.expected[1], c.expected[0]};
    const int outChannels = c.table.channels;
    // The four layout pairs without gamma, which each direction takes.
    for (std::int16_t code = 2; code <= 5; ++code) {
      const Converted out = Convert(convert, code, input, c.inChannels, outChannels, 2, 2);
      EXPECT_EQ(out.status, STATUS_DONE) << "code " << code;
      EXPECT_EQ(out.destination, Expected(code, expected, outChannels, 2, 2)) << "code " << code;
    }
    // A code the direction does not take writes status 0 and leaves the image alone.
    for (std::int16_t code : c.refused) {
      const Converted out = Convert(convert, code, input, c.inChannels, outChannels, 2, 2);
      EXPECT_EQ(out.status, STATUS_NOT_ACCEPTED) << "code " << code;
      EXPECT_EQ(out.destination, Expected(code, {}, outChannels, 2, 2)) << "code " << code;
    }
    // Refused codes are told to the caller through the status alone; no message is shown for them.
    EXPECT_TRUE(frontEnd_.messages.empty());
  }
}

TEST_F(ExportsTest, CmykToRgbCodesChooseLayoutGammaAndReverseOrder) {
  WriteTable(colour_, kOtd, kOtdGrid);
  ASSERT_EQ(Initialize(lib.CMYKTORGB), STATUS_DONE);
  // Set before any of the codes runs, so the cases for 2 to 5 and their negatives also show that
  // those codes leave the curves out.
  SetGammaCurves();
  struct Case {
    std::int16_t code;
    Pixels expected;
  };
  // Negative codes store B, G, R in pixel destinations only.
  const Case cases[] = {
      {2, kCmykToRgb},
      {3, kCmykToRgb},
      {4, kCmykToRgb},
      {5, kCmykToRgb},
      {6, kCmykToRgbGamma},
      {7, kCmykToRgbGamma},
      {8, kCmykToRgbGamma},
      {9, kCmykToRgbGamma},
      {-2, Reversed(kCmykToRgb)},
      {-3, kCmykToRgb},
      {-4, Reversed(kCmykToRgb)},
      {-5, kCmykToRgb},
      {-6, Reversed(kCmykToRgbGamma)},
      {-7, kCmykToRgbGamma},
      {-8, Reversed(kCmykToRgbGamma)},
      {-9, kCmykToRgbGamma},
  };
  for (const Case& c : cases) {
    // Codes with a plane destination expect the same order for both signs, while the pixel
    // destinations expect red and blue swapped for the negative code.
    const Converted out = Convert(lib.CMYKTORGB, c.code, kCmyk, 4, 3, 2, 2);
    EXPECT_EQ(out.status, STATUS_DONE) << "code " << c.code;
    EXPECT_EQ(out.destination, Expected(c.code, c.expected, 3, 2, 2)) << "code " << c.code;
  }
}

TEST_F(ExportsTest, QuickViewTakesTheNodeForCode4Only) {
  WriteTable(colour_, kOtd, kOtdGrid);
  // This export loads otd.cvt as well, and its interpolating codes give the same values as
  // CMYKTORGB.
  ASSERT_EQ(Initialize(lib.CMYKTORGBQuickView), STATUS_DONE);
  SetGammaCurves();
  struct Case {
    std::int16_t code;
    Pixels expected;
  };
  // For (56, 128, 40, 200) code 4 gives the base node of the cell, (50, 130, 95), where code 2
  // interpolates to (58, 130, 103). Code 8 also goes from planes to pixels, but interpolates and
  // then applies the gamma curves.
  const Case cases[] = {
      {4, kCmykToRgbNearest}, {-4, Reversed(kCmykToRgbNearest)},
      {8, kCmykToRgbGamma},   {-8, Reversed(kCmykToRgbGamma)},
      {2, kCmykToRgb},        {3, kCmykToRgb},
  };
  for (const Case& c : cases) {
    const Converted out = Convert(lib.CMYKTORGBQuickView, c.code, kCmyk, 4, 3, 2, 2);
    EXPECT_EQ(out.status, STATUS_DONE) << "code " << c.code;
    EXPECT_EQ(out.destination, Expected(c.code, c.expected, 3, 2, 2)) << "code " << c.code;
  }
}

TEST_F(ExportsTest, EmptyImagesTouchNoByte) {
  // Just one table is loaded although all the directions run below. The content of the other grids
  // does not matter, since an empty image has no pixel to look up.
  WriteTable(colour_, kOtd, kOtdGrid);
  ASSERT_EQ(Initialize(lib.CMYKTORGB), STATUS_DONE);
  struct Size {
    std::uint32_t width, height;
  };
  // Width 0 leaves rows that are padding alone, and height 0 leaves no rows at all; the two reach
  // the end of a conversion by different loops.
  for (const Size size : {Size{0, 2}, Size{2, 0}}) {
    for (const DirectionCase& c : kDirections) {
      // CMYKTORGB also takes the gamma codes 6 to 9; the other directions stop at 5.
      const std::int16_t last = std::string(c.name) == "CMYKTORGB" ? 9 : 5;
      for (std::int16_t code = 2; code <= last; ++code) {
        const Pixels input(4, c.input[0]);
        const Converted out = Convert(lib.Direction(c.name), code, input, c.inChannels,
                                      c.table.channels, size.width, size.height);
        EXPECT_EQ(out.status, STATUS_DONE) << c.name << " code " << code;
        EXPECT_EQ(out.destination, Bytes(out.destination.size(), kUntouched)) << c.name;
      }
    }
    // One source and one destination pointer can stand for every plane here, because no byte is to
    // be read or written. The row sizes of 4 are not used for any pixel either.
    Bytes source(16, 0), destination(16, kUntouched);
    std::uint8_t* d = destination.data();
    const std::uint8_t* s = source.data();
    const std::uint32_t w = size.width, h = size.height;
    EXPECT_EQ(lib.CmykToRgbPlane2Pix(s, s, s, s, d, 4, 4, w, h, 1, 1), 1);
    EXPECT_EQ(lib.CmykToRgbPix2Plane(s, d, d, d, 4, 4, w, h, 1), 1);
    EXPECT_EQ(lib.CmykToRgbPlane2Plane(s, s, s, s, d, d, d, 4, 4, w, h, 1), 1);
    EXPECT_EQ(lib.RgbToCmykPlane2Pix(s, s, s, d, 4, 4, w, h), 1);
    EXPECT_EQ(lib.RgbToCmykPix2Plane(s, d, d, d, d, 4, 4, w, h), 1);
    EXPECT_EQ(lib.RgbToCmykPlane2Plane(s, s, s, d, d, d, d, 4, 4, w, h), 1);
    EXPECT_EQ(lib.GammaCalibrateByPixel(d, 4, w, h), 1);
    EXPECT_EQ(lib.GammaCalibrateByPlane(d, d, d, w, h), 1);
    EXPECT_EQ(destination, Bytes(16, kUntouched));
  }
}

TEST_F(ExportsTest, PrepareFillsTheCallersBuffersButConversionsReadTheSharedGrid) {
  WriteTable(colour_, kOtd, kOtdGrid);
  ASSERT_EQ(Initialize(lib.CMYKTORGB), STATUS_DONE);
  // Another table, every node (77, 77, 77), prepared into the caller's buffers.
  const Bytes other(250563, 77);
  // Same file name and shape as the table in the colour folder, but in a folder that only this
  // request names, so the two grids are easy to tell apart: every channel of this one is 77.
  WriteBytes(tables_ + "/otd.cvt", TableFile(kOtd, other));
  Bytes tableData(other.size(), 0);
  std::vector<std::uint32_t> offsets(64, 0);
  // The request keeps its tableData and axisOffsets for the conversion below, which shows that a
  // conversion ignores them.
  ConversionRequest request = Request(tables_.c_str());
  request.tableData = tableData.data();
  request.axisOffsets = offsets.data();
  ASSERT_EQ(Call(lib.CMYKTORGB, PREPARE, request), STATUS_DONE);
  EXPECT_EQ(tableData, other);

  // Rows without padding here: 2 x 4 = 8 bytes of CMYK and 2 x 3 = 6 bytes of RGB.
  const Bytes source = Pack(kCmyk, 4, false, 8, 2, 2);
  Bytes destination = Pack({}, 3, false, 6, 2, 2);
  request.source = source.data() + kGuard;
  request.destination = destination.data() + kGuard;
  request.sourceRowBytes = 8;
  request.destRowBytes = 6;
  request.width = 2;
  request.height = 2;
  std::uint16_t status = 0;
  ASSERT_EQ(lib.CMYKTORGB(CONVERT_PIX2PIX, &request, &status), 1);
  EXPECT_EQ(status, STATUS_DONE);
  // Had the conversion read the caller's grid, each pixel would be (77, 77, 77).
  EXPECT_EQ(destination, Pack(kCmykToRgb, 3, false, 6, 2, 2));
}

TEST_F(ExportsTest, TableFolderFirstThenColourFolderThenFailure) {
  // In the colour folder: L = 15 k, a = 128, b = 3 + 15 c; in the table folder: L = 200,
  // a = 15 m, b = 0. (56, 128, 0, 200) gives (188, 128, 56) and (200, 120, 0).
  const LinearGrid colourGrid{{0, 128, 3, 0}, {{{0, 0, 0, 15}, {}, {15, 0, 0, 0}}}};
  const LinearGrid folderGrid{{200, 0, 0, 0}, {{{}, {0, 15, 0, 0}, {}}}};
  const Pixels input{{56, 128, 0, 200}};
  const Pixels fromColour{{188, 128, 56}};
  const Pixels fromFolder{{200, 120, 0}};
  WriteTable(colour_, kCtl, colourGrid);
  WriteTable(tables_, kCtl, folderGrid);
  // Converts anew at each call, so the result tells which of the two tables the shared grid holds
  // at that moment.
  auto converted = [&] { return Convert(lib.CMYKTOLAB, 2, input, 4, 3, 1, 1).destination; };

  ASSERT_EQ(Initialize(lib.CMYKTOLAB, tables_.c_str()), STATUS_DONE);
  EXPECT_EQ(converted(), Expected(2, fromFolder, 3, 1, 1));
  const std::string empty = root_ + "/empty";
  // The folder exists but holds no table, so the loader goes on to the colour folder without a
  // message.
  fs::create_directory(empty);
  ASSERT_EQ(Initialize(lib.CMYKTOLAB, empty.c_str()), STATUS_DONE);
  EXPECT_EQ(converted(), Expected(2, fromColour, 3, 1, 1));
  // Puts the table folder's grid back in place before the failure below. The unchanged result
  // (200, 120, 0) can then not come from the colour folder's table, which was loaded one step
  // earlier.
  ASSERT_EQ(Initialize(lib.CMYKTOLAB, tables_.c_str()), STATUS_DONE);
  EXPECT_TRUE(frontEnd_.messages.empty());

  // Found in neither: reported once with the colour folder's path; the grid keeps its table.
  fs::remove(colour_ + "/ctl.cvt");
  EXPECT_EQ(Initialize(lib.CMYKTOLAB, empty.c_str()), STATUS_TABLE_NOT_LOADED);
  ExpectOneMessage(2214, "Open file error - " + ColourPath("ctl.cvt"));
  EXPECT_EQ(converted(), Expected(2, fromFolder, 3, 1, 1));
}

TEST_F(ExportsTest, MissingTableIsReportedOnceWithItsPath) {
  // Each direction looks for its own file; with no table folder both candidates are the same
  // path, opened twice and reported once.
  const std::pair<const char*, const char*> files[] = {
      {"CMYKTORGB", "otd.cvt"}, {"CMYKTORGBQuickView", "otd.cvt"}, {"RGBTOCMYK", "dto.cvt"},
      {"RGBTORGB", "itd.cvt"},  {"RGBTOLAB", "rtl.cvt"},           {"CMYKTOLAB", "ctl.cvt"},
      {"LABTOCMYK", "ltc.cvt"}};
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    // The colour folder is still empty. The message list is emptied by ExpectOneMessage after each
    // direction, so a second report for the same file would be counted.
    EXPECT_EQ(Initialize(lib.Direction(name)), STATUS_TABLE_NOT_LOADED);
    ExpectOneMessage(2214, "Open file error - " + ColourPath(file));
  }
}

TEST_F(ExportsTest, APathLongerThanItsBufferCannotBeOpened) {
  // "<root>/<folder>/bin/../color/otd.cvt" of 255 characters opens, of 256 does not, although
  // the file exists (the path without "bin/.." is shorter still).
  const std::string tail = "/bin/../color/otd.cvt";
  for (const std::size_t length : {std::size_t{255}, std::size_t{256}}) {
    // Fills the folder name so that the whole path has the wanted length: root, one slash, the d's
    // and the 21 characters of the tail. The scratch folder's own path must be short enough, since
    // the subtraction is unsigned and would wrap.
    const std::string folder =
        root_ + "/" + std::string(length - root_.size() - 1 - tail.size(), 'd');
    // bin is created as well, because the path goes through bin/.. and would not resolve without
    // it.
    fs::create_directories(folder + "/bin");
    fs::create_directories(folder + "/color");
    WriteTable(folder + "/color", kOtd, kOtdGrid);
    const std::string hostFolder = folder + "/bin";
    // Checks the arithmetic above, so that the two cases really lie on either side of the limit.
    ASSERT_EQ((hostFolder + "/../color/otd.cvt").size(), length);
    ConversionRequest request = Request();
    request.hostFolder = hostFolder.c_str();
    if (length == 255) {
      EXPECT_EQ(Call(lib.CMYKTORGB, INITIALIZE, request), STATUS_DONE);
      EXPECT_TRUE(frontEnd_.messages.empty());
    } else {
      EXPECT_EQ(Call(lib.CMYKTORGB, INITIALIZE, request), STATUS_TABLE_NOT_LOADED);
      // The message carries the whole path of 256 characters, although that path was too long to
      // be opened.
      ExpectOneMessage(2214, "Open file error - " + hostFolder + "/../color/otd.cvt");
    }
  }
}

// Places the directory of a standard table file at `directory` and its grid at `data`.
void Relocate(Bytes& file, std::uint32_t directory, std::uint32_t data) {
  // Header and grid are copied out first, because the assign below overwrites the file they come
  // from.
  const Bytes header(file.begin(), file.begin() + 212);
  const Bytes grid(file.begin() + 212, file.end());
  // Fills everything up to the grid with 0xEE, so the gaps between the moved parts hold neither
  // zeros nor valid entries.
  file.assign(data, 0xEE);
  std::copy(header.begin(), header.begin() + 50, file.begin());
  std::copy(header.begin() + 50, header.end(), file.begin() + directory);
  // The first 50 bytes stay at the front and hold both positions: the directory's at byte 4 and
  // the grid's at byte 16. They have to follow the move, or the loader would look at the old
  // places.
  Put32(file, 4, directory);
  Put32(file, 16, data);
  file.insert(file.end(), grid.begin(), grid.end());
}

TEST_F(ExportsTest, HeaderChecksOfTheTableLoader) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> patch;
    bool accepted;
  };
  // Bytes 8, 10 and 12 hold the three bit counts. Directory 442 is the last accepted position,
  // since its count and 13 entries end at 442 + 2 + 13 x 12 = 600; 443 ends one byte later and is
  // refused. Each patch starts from a fresh standard file.
  const Case cases[] = {
      {"as written", [](Bytes&) {}, true},
      {"bit count entry with count 1 and value 8",
       [](Bytes& f) { Put32(f, Entry(kBitsEntry, 4), 1), Put32(f, Entry(kBitsEntry, 8), 8); },
       true},
      {"bit count entry with count 1 and value 16",
       [](Bytes& f) { Put32(f, Entry(kBitsEntry, 4), 1), Put32(f, Entry(kBitsEntry, 8), 16); },
       false},
      {"bit counts 8, 8, 16", [](Bytes& f) { Put16(f, 12, 16); }, false},
      {"bit counts 16, 16, 16",
       [](Bytes& f) { Put16(f, 8, 16), Put16(f, 10, 16), Put16(f, 12, 16); }, false},
      {"compression 5", [](Bytes& f) { Put32(f, Entry(kCompressionEntry, 8), 5); }, false},
      {"compression 0x101 (only the low byte counts)",
       [](Bytes& f) { Put32(f, Entry(kCompressionEntry, 8), 0x101); }, true},
      {"samples 2", [](Bytes& f) { Put32(f, Entry(kSamplesEntry, 8), 2); }, false},
      {"samples 4 (rows are still width x 3)",
       [](Bytes& f) { Put32(f, Entry(kSamplesEntry, 8), 4); }, true},
      {"samples 5", [](Bytes& f) { Put32(f, Entry(kSamplesEntry, 8), 5); }, false},
      {"samples not contiguous", [](Bytes& f) { Put32(f, Entry(kContiguousEntry, 8), 2); }, false},
      {"no contiguous entry", [](Bytes& f) { Put16(f, Entry(kContiguousEntry, 0), 285); }, false},
      {"directory at 601", [](Bytes& f) { Put32(f, 4, 601); }, false},
      {"directory at 600", [](Bytes& f) { Put32(f, 4, 600); }, false},
      {"directory at 400", [](Bytes& f) { Relocate(f, 400, 600); }, true},
      {"directory ending at byte 600", [](Bytes& f) { Relocate(f, 442, 600); }, true},
      {"directory ending at byte 601", [](Bytes& f) { Relocate(f, 443, 620); }, false},
      {"entry count 0x10D (only the low byte counts)", [](Bytes& f) { Put16(f, 50, 0x10D); }, true},
      {"one strip offset in the entry, past a gap",
       [](Bytes& f) {
         // 88 filler bytes after the 212 of the header move the grid to byte 300, the offset that
         // the strip entry then gives directly in its value.
         f.insert(f.begin() + 212, 88, 0xEE);
         Put32(f, Entry(kStripEntry, 4), 1), Put32(f, Entry(kStripEntry, 8), 300);
       },
       true},
      {"17 x 4913, exactly the grid",
       [](Bytes& f) {
         // Another shape with the same number of bytes: 17 x 4913 x 3 = 250563. The loader accepts
         // it, so what counts is that the rows fit the grid and not the standard width and height.
         Put32(f, Entry(kWidthEntry, 8), 17), Put32(f, Entry(kHeightEntry, 8), 4913);
       },
       true},
      {"height 290, more than the grid",
       [](Bytes& f) {
         // One more row of 289 x 3 = 867 bytes is also added to the file, so the refusal comes
         // from the size stated in the header and not from missing data.
         Put32(f, Entry(kHeightEntry, 8), 290);
         f.insert(f.end(), 867, 1);
       },
       false},
  };
  const Bytes grid = Nodes(kOtd, kOtdGrid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = TableFile(kOtd, grid);
    c.patch(file);
    WriteBytes(colour_ + "/otd.cvt", file);
    Bytes tableData(grid.size() + kGuard, kUntouched);
    std::vector<std::uint32_t> offsets(64);
    ConversionRequest request = Request();
    request.tableData = tableData.data();
    request.axisOffsets = offsets.data();
    Bytes expected(grid.size() + kGuard, kUntouched);
    // For a refused file expected stays blank: the header is judged before any byte of the
    // caller's grid is written.
    if (c.accepted) std::copy(grid.begin(), grid.end(), expected.begin());
    EXPECT_EQ(Call(lib.CMYKTORGB, PREPARE, request),
              c.accepted ? STATUS_DONE : STATUS_TABLE_NOT_LOADED);
    EXPECT_TRUE(tableData == expected);
    // A file that opens but has an unsuitable header is turned down without a message, unlike a
    // file that cannot be opened.
    EXPECT_TRUE(frontEnd_.messages.empty());
    frontEnd_.messages.clear();
  }
}

TEST_F(ExportsTest, ReadFailuresShowTheReadErrorOnce) {
  // Reading this process's memory at address 0 fails with EIO.
  const int fd = ::open("/proc/self/mem", O_RDONLY);
  // The read is tried here first, so a system on which it does not fail with EIO stops the test at
  // this point and not at the library's answer.
  ASSERT_GE(fd, 0);
  char byte;
  const ssize_t n = ::pread(fd, &byte, 1, 0);
  // Saved at once, because the close that follows may change errno.
  const int error = errno;
  ::close(fd);
  ASSERT_EQ(n, -1);
  ASSERT_EQ(error, EIO);
  // The link can be opened like a table file, so the loader gets past the open and fails at its
  // first read. That is why message 2227 is expected and not the open error 2214.
  fs::create_symlink("/proc/self/mem", colour_ + "/otd.cvt");

  Bytes tableData(250563, kUntouched);
  std::vector<std::uint32_t> offsets(64);
  ConversionRequest request = Request();
  request.tableData = tableData.data();
  request.axisOffsets = offsets.data();
  EXPECT_EQ(Call(lib.CMYKTORGB, PREPARE, request), STATUS_TABLE_NOT_LOADED);
  ExpectOneMessage(2227, "读转换表信息错!");
  EXPECT_EQ(tableData, Bytes(250563, kUntouched));

  // A gamma file that cannot be read ends the call through the exception frame, silently.
  fs::create_symlink("/proc/self/mem", colour_ + "/gma.dat");
  // A complete second file, so the failure can come from gma.dat alone.
  WriteBytes(colour_ + "/addi.dat", Bytes(256, 0));
  EXPECT_EQ(lib.LoadGammaTable(host_.c_str()), 0);
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(ExportsTest, TruncatedTableLoadsTheRowsItHolds) {
  const Bytes grid = Nodes(kOtd, kOtdGrid);
  // 100 whole rows of 867 bytes and 500 bytes of the next one, 87200 in all, so the file ends in
  // the middle of a row.
  const std::size_t held = 100 * 867 + 500;
  WriteBytes(colour_ + "/otd.cvt", TableFile(kOtd, Bytes(grid.begin(), grid.begin() + held)));
  Bytes tableData(grid.size(), kUntouched);
  std::vector<std::uint32_t> offsets(64);
  ConversionRequest request = Request();
  request.tableData = tableData.data();
  request.axisOffsets = offsets.data();
  // A table that ends early still counts as loaded, and no message says that it is short.
  EXPECT_EQ(Call(lib.CMYKTORGB, PREPARE, request), STATUS_DONE);
  Bytes expected(grid.begin(), grid.begin() + held);
  // The part of the grid that the file does not reach keeps what the caller had in it.
  expected.resize(grid.size(), kUntouched);
  EXPECT_TRUE(tableData == expected);
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(ExportsTest, TheKindDecidesTheRowBytesNotTheSamples) {
  struct Case {
    const char* name;
    TableSpec table;
    std::uint16_t fileSamples;
    std::size_t gridBytes;
  };
  // "itd.cvt" with four samples is still read as rows of width x 3, "dto.cvt" with three
  // samples as rows of width x 4.
  const Case cases[] = {{"RGBTORGB", kItd, 4, 14739}, {"RGBTOCMYK", kDto, 3, 143748}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Four bytes for each pixel, whatever the header says: 19652 bytes for itd.cvt, of which 14739
    // are read, and exactly the needed 143748 for dto.cvt.
    Bytes data(std::size_t{c.table.width} * c.table.height * 4);
    // Neighbouring bytes differ and the pattern repeats only after 256, so rows taken with the
    // wrong length give other values.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + 7);
    WriteBytes(colour_ + "/" + c.table.file,
               TableFile(c.table.width, c.table.height, c.fileSamples, data));
    Bytes tableData(c.gridBytes + kGuard, kUntouched);
    // Room for the larger of the two offset tables, 33 x 3 = 99 entries.
    std::vector<std::uint32_t> offsets(99);
    ConversionRequest request = Request();
    request.tableData = tableData.data();
    request.axisOffsets = offsets.data();
    EXPECT_EQ(Call(lib.Direction(c.name), PREPARE, request), STATUS_DONE);
    Bytes expected(data.begin(), data.begin() + c.gridBytes);
    expected.resize(c.gridBytes + kGuard, kUntouched);
    EXPECT_TRUE(tableData == expected);
  }
}

TEST_F(ExportsTest, AnExceptionEndsTheCallWithResult0AndTheStatusKept) {
  ThrowingFrontEnd thrower;
  // Takes over from the fixture's recording front end until the end of this test.
  platform::ScopedFrontEnd scoped(thrower);
  for (const char* name : {"CMYKTORGB", "CMYKTORGBQuickView", "RGBTOCMYK", "RGBTORGB", "RGBTOLAB",
                           "CMYKTOLAB", "LABTOCMYK"}) {
    // No table has been written, so each INITIALIZE has a missing file to report and runs into the
    // throwing Show. The call is made directly because the helper Call expects result 1.
    ConversionRequest request = Request();
    std::uint16_t status = 0x1234;
    EXPECT_EQ(lib.Direction(name)(INITIALIZE, &request, &status), 0) << name;
    EXPECT_EQ(status, 0x1234) << name;
  }
  EXPECT_EQ(lib.LoadGammaTable(host_.c_str()), 0);
}

TEST_F(ExportsTest, CmykToRgbLayoutExports) {
  WriteTable(colour_, kOtd, kOtdGrid);
  ASSERT_EQ(Initialize(lib.CMYKTORGB), STATUS_DONE);
  SetGammaCurves();
  // Each row size differs from its pixel bytes: planes have 2 + 1, CMYK rows 8 + 2 and RGB rows 6
  // + 2. Source and destination rows differ as well, so mixed-up arguments do not go unnoticed.
  constexpr std::uint32_t kWidth = 2, kHeight = 2, kPlaneRow = 3, kCmykRow = 10, kRgbRow = 8;
  struct Options {
    int reverse, gamma;
    Pixels expected;
  };
  // Reverse 1 on (0, 0, 0, 0) stores node 0 as (15, 10, 5).
  const Options options[] = {{0, 0, kCmykToRgb},
                             {1, 0, Reversed(kCmykToRgb)},
                             {0, 1, kCmykToRgbGamma},
                             {1, 1, Reversed(kCmykToRgbGamma)}};
  for (const Options& o : options) {
    SCOPED_TRACE(testing::Message() << "reverse " << o.reverse << " gamma " << o.gamma);
    const std::vector<Bytes> cmyk = SplitPlanes(kCmyk, 4, kPlaneRow, kWidth, kHeight);
    Bytes rgb = Pack({}, 3, false, kRgbRow, kWidth, kHeight);
    EXPECT_EQ(lib.CmykToRgbPlane2Pix(cmyk[0].data() + kGuard, cmyk[1].data() + kGuard,
                                     cmyk[2].data() + kGuard, cmyk[3].data() + kGuard,
                                     rgb.data() + kGuard, kPlaneRow, kRgbRow, kWidth, kHeight,
                                     o.reverse, o.gamma),
              1);
    EXPECT_EQ(rgb, Pack(o.expected, 3, false, kRgbRow, kWidth, kHeight));
    EXPECT_EQ(cmyk, SplitPlanes(kCmyk, 4, kPlaneRow, kWidth, kHeight));
    // The two exports with plane destinations have no reverse argument, so they run once for each
    // gamma setting.
    if (o.reverse != 0) continue;

    // The plane destinations take the gamma option only.
    const Bytes pixels = Pack(kCmyk, 4, false, kCmykRow, kWidth, kHeight);
    std::vector<Bytes> planes = SplitPlanes({}, 3, kPlaneRow, kWidth, kHeight);
    EXPECT_EQ(lib.CmykToRgbPix2Plane(pixels.data() + kGuard, planes[0].data() + kGuard,
                                     planes[1].data() + kGuard, planes[2].data() + kGuard, kCmykRow,
                                     kPlaneRow, kWidth, kHeight, o.gamma),
              1);
    EXPECT_EQ(planes, SplitPlanes(o.expected, 3, kPlaneRow, kWidth, kHeight));

    // The destination planes get rows of 8 bytes against 3 in the source, to show that each side
    // is stepped by its own row size.
    planes = SplitPlanes({}, 3, kRgbRow, kWidth, kHeight);
    EXPECT_EQ(lib.CmykToRgbPlane2Plane(
                  cmyk[0].data() + kGuard, cmyk[1].data() + kGuard, cmyk[2].data() + kGuard,
                  cmyk[3].data() + kGuard, planes[0].data() + kGuard, planes[1].data() + kGuard,
                  planes[2].data() + kGuard, kPlaneRow, kRgbRow, kWidth, kHeight, o.gamma),
              1);
    EXPECT_EQ(planes, SplitPlanes(o.expected, 3, kRgbRow, kWidth, kHeight));
  }
}

TEST_F(ExportsTest, RgbToCmykLayoutExports) {
  WriteTable(colour_, kDto, kDtoGrid);
  ASSERT_EQ(Initialize(lib.RGBTOCMYK), STATUS_DONE);
  constexpr std::uint32_t kWidth = 2, kHeight = 2, kPlaneRow = 4, kRgbRow = 7, kCmykRow = 9;
  // (255, 255, 255) gives the last node (234, 244, 254, 192).
  const std::vector<Bytes> rgb = SplitPlanes(kRgb, 3, kPlaneRow, kWidth, kHeight);
  Bytes cmyk = Pack({}, 4, false, kCmykRow, kWidth, kHeight);
  EXPECT_EQ(
      lib.RgbToCmykPlane2Pix(rgb[0].data() + kGuard, rgb[1].data() + kGuard, rgb[2].data() + kGuard,
                             cmyk.data() + kGuard, kPlaneRow, kCmykRow, kWidth, kHeight),
      1);
  EXPECT_EQ(cmyk, Pack(kRgbToCmyk, 4, false, kCmykRow, kWidth, kHeight));

  const Bytes pixels = Pack(kRgb, 3, false, kRgbRow, kWidth, kHeight);
  std::vector<Bytes> planes = SplitPlanes({}, 4, kPlaneRow, kWidth, kHeight);
  EXPECT_EQ(lib.RgbToCmykPix2Plane(pixels.data() + kGuard, planes[0].data() + kGuard,
                                   planes[1].data() + kGuard, planes[2].data() + kGuard,
                                   planes[3].data() + kGuard, kRgbRow, kPlaneRow, kWidth, kHeight),
            1);
  EXPECT_EQ(planes, SplitPlanes(kRgbToCmyk, 4, kPlaneRow, kWidth, kHeight));

  // Rows of 9 bytes here against 4 in the source planes, so the two row sizes cannot be exchanged
  // unseen.
  planes = SplitPlanes({}, 4, kCmykRow, kWidth, kHeight);
  EXPECT_EQ(lib.RgbToCmykPlane2Plane(
                rgb[0].data() + kGuard, rgb[1].data() + kGuard, rgb[2].data() + kGuard,
                planes[0].data() + kGuard, planes[1].data() + kGuard, planes[2].data() + kGuard,
                planes[3].data() + kGuard, kPlaneRow, kCmykRow, kWidth, kHeight),
            1);
  EXPECT_EQ(planes, SplitPlanes(kRgbToCmyk, 4, kCmykRow, kWidth, kHeight));
  EXPECT_EQ(rgb, SplitPlanes(kRgb, 3, kPlaneRow, kWidth, kHeight));
}

// Tabulates f from 0 and keeps the low byte of each value, so a formula such as i * 7 + 3 may run
// past 255.
Bytes Curve(const std::function<int(int)>& f, int size) {
  Bytes bytes(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(f(i));
  return bytes;
}

TEST_F(ExportsTest, LoadGammaTablePassesEachCurveThroughTheAdditionalCurve) {
  struct Case {
    const char* what;
    Bytes gamma, additional, expected;
  };
  // An expected value is the additional curve taken at the gamma value. In the second case green
  // is 511 - i, and 255 - (511 - i) = i - 256.
  const Case cases[] = {
      {"identity through 255 - i", Curve([](int i) { return i % 256; }, 768),
       Curve([](int i) { return 255 - i; }, 256), Curve([](int i) { return 255 - i % 256; }, 768)},
      // Red i / 2, green 255 - i, blue i, each through 255 - i.
      {"three curves through 255 - i",
       Curve([](int i) { return i < 256   ? i / 2
                                : i < 512 ? 511 - i
                                          : i - 512; }, 768),
       Curve([](int i) { return 255 - i; }, 256),
       Curve([](int i) { return i < 256   ? 255 - i / 2
                                : i < 512 ? i - 256
                                          : 767 - i; }, 768)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(colour_ + "/gma.dat", c.gamma);
    WriteBytes(colour_ + "/addi.dat", c.additional);
    // The second load has to give the same curves as the first. If the additional curve were
    // applied to the result of the first load, 255 - i would undo itself.
    for (int load = 0; load < 2; ++load) {
      EXPECT_EQ(lib.LoadGammaTable(host_.c_str()), 1);
      const std::uint8_t* curves = lib.GetGammaTablePointer();
      ASSERT_NE(curves, nullptr);
      EXPECT_EQ(Bytes(curves, curves + 768), c.expected) << "load " << load;
    }
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(ExportsTest, LoadGammaTableFailuresAndShortFiles) {
  std::uint8_t* curves = lib.GetGammaTablePointer();
  ASSERT_NE(curves, nullptr);
  // The pointer stays the same from call to call, which the rest of this test relies on when it
  // reads the curves through it.
  EXPECT_EQ(lib.GetGammaTablePointer(), curves);
  const Bytes pattern = Curve([](int i) { return i * 7 + 3; }, 768);
  const Bytes gamma = Curve([](int i) { return 255 - i % 256; }, 768);
  auto current = [&] { return Bytes(curves, curves + 768); };

  // A known content that is not an identity, so an unchanged curve can be told from one that was
  // loaded.
  std::copy(pattern.begin(), pattern.end(), curves);
  EXPECT_EQ(lib.LoadGammaTable(host_.c_str()), 0);
  ExpectOneMessage(2214, "Open file error - " + ColourPath("gma.dat"));
  EXPECT_EQ(current(), pattern);

  // Without "addi.dat" the curves are those of "gma.dat" as read.
  WriteBytes(colour_ + "/gma.dat", gamma);
  EXPECT_EQ(lib.LoadGammaTable(host_.c_str()), 0);
  ExpectOneMessage(2214, "Open file error - " + ColourPath("addi.dat"));
  // The result is 0, yet the curves have changed: gma.dat is read into them before addi.dat is
  // opened.
  EXPECT_EQ(current(), gamma);

  // A short "gma.dat" fills its 300 bytes; the rest keeps the pattern (identity added).
  WriteBytes(colour_ + "/addi.dat", Curve([](int i) { return i; }, 256));
  WriteBytes(colour_ + "/gma.dat", Bytes(gamma.begin(), gamma.begin() + 300));
  // The pattern is put back because the load before this one replaced all 768 bytes.
  std::copy(pattern.begin(), pattern.end(), curves);
  EXPECT_EQ(lib.LoadGammaTable(host_.c_str()), 1);
  Bytes expected(gamma.begin(), gamma.begin() + 300);
  expected.insert(expected.end(), pattern.begin() + 300, pattern.end());
  EXPECT_EQ(current(), expected);

  // A short "addi.dat" replaces the first 100 entries of the identity loaded just before.
  WriteBytes(colour_ + "/gma.dat", Curve([](int i) { return i % 256; }, 768));
  WriteBytes(colour_ + "/addi.dat", Curve([](int i) { return 255 - i; }, 100));
  EXPECT_EQ(lib.LoadGammaTable(host_.c_str()), 1);
  // The additional curve also keeps what the file does not cover: 50 becomes 205, while 150 stays
  // 150 from the earlier identity.
  EXPECT_EQ(current(), Curve([](int i) { return i % 256 < 100 ? 255 - i % 256 : i % 256; }, 768));
  EXPECT_TRUE(frontEnd_.messages.empty());
  // Both short files are named on the console.
  EXPECT_EQ(frontEnd_.warnings,
            (std::vector<std::string>{
                ColourPath("gma.dat") + " holds 300 of its 768 bytes; the other curve values stay",
                ColourPath("addi.dat") + " holds 100 of its 256 bytes; the other curve values stay"}));
}

TEST_F(ExportsTest, GammaCalibrationInPlace) {
  SetGammaCurves();
  // Red 255 - v, green v / 2, blue v xor 15; rows of 7 bytes, 6 of them pixels.
  const Pixels pixels{{0, 100, 15}, {255, 1, 0xF0}, {10, 20, 30}, {128, 255, 7}};
  const Pixels calibrated{{255, 50, 0}, {0, 0, 0xFF}, {245, 10, 17}, {127, 127, 8}};
  Bytes image = Pack(pixels, 3, false, 7, 2, 2);
  // The seventh byte of each row is padding and must keep kUntouched. The first pixel (0, 100, 15)
  // becomes (255, 50, 15 xor 15 = 0).
  EXPECT_EQ(lib.GammaCalibrateByPixel(image.data() + kGuard, 7, 2, 2), 1);
  EXPECT_EQ(image, Pack(calibrated, 3, false, 7, 2, 2));

  // Width 4, height 2: the first 8 bytes of each plane and no other.
  Bytes red = Curve([](int i) { return i; }, 16);
  Bytes green = Curve([](int i) { return 10 + i; }, 16);
  Bytes blue = Curve([](int i) { return (250 + i) % 256; }, 16);
  // There is no row size argument, so a 4 x 2 plane is 8 bytes on end, here bytes 4 to 11 of each
  // buffer. Blue starts with 254, and 254 xor 15 = 241; two bytes on, it has wrapped to 0, which
  // gives 15.
  EXPECT_EQ(lib.GammaCalibrateByPlane(red.data() + 4, green.data() + 4, blue.data() + 4, 4, 2), 1);
  EXPECT_EQ(red, (Bytes{0, 1, 2, 3, 251, 250, 249, 248, 247, 246, 245, 244, 12, 13, 14, 15}));
  EXPECT_EQ(green, (Bytes{10, 11, 12, 13, 7, 7, 8, 8, 9, 9, 10, 10, 22, 23, 24, 25}));
  EXPECT_EQ(blue, (Bytes{250, 251, 252, 253, 241, 240, 15, 14, 13, 12, 11, 10, 6, 7, 8, 9}));
}

// The library's lifetime: each test opens and closes it itself.
class LibraryLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tests watch what loading and unloading do. A reference left open by another suite
    // would make dlopen return the running copy, and nothing would happen at load.
    ASSERT_FALSE(Loaded());
    const std::string pattern = test_support::MakeScratchFolder("tintara-life");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    fs::create_directory(root_ + "/bin");
    fs::create_directory(root_ + "/color");
  }
  void TearDown() override {
    // Does nothing when the test has closed the library itself.
    Close(lib_);
    platform::MemoryFaults::Reset();
    unsetenv("PRAVEX_TRACE");
    fs::remove_all(root_);
  }

  Pravex lib_;
  std::string root_;
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

TEST_F(LibraryLifeTest, LoadAndUnloadWriteTheirTraceLinesWhenAsked) {
  // Set before Open, because the first trace line is written while the library is being loaded.
  ASSERT_EQ(setenv("PRAVEX_TRACE", "1", 1), 0);
  testing::internal::CaptureStderr();
  Open(lib_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "PRAVEX.DLL Initializing!\n");
  testing::internal::CaptureStderr();
  Close(lib_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "PRAVEX.DLL Terminating!\n");
  EXPECT_FALSE(Loaded());

  unsetenv("PRAVEX_TRACE");
  testing::internal::CaptureStderr();
  Open(lib_);
  Close(lib_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(Loaded());
}

TEST_F(LibraryLifeTest, OnlyTheCNamesAreExported) {
  // The names a host may look up; everything else stays inside the library.
  const std::set<std::string> names = {"CMYKTORGB",
                                       "RGBTOCMYK",
                                       "RGBTORGB",
                                       "HSBToRGB",
                                       "RGBToHSB",
                                       "RGBTOLAB",
                                       "LABTORGB",
                                       "CMYKTOLAB",
                                       "LABTOCMYK",
                                       "RgbToCmykPlane2Pix",
                                       "CmykToRgbPlane2Plane",
                                       "RgbToCmykPlane2Plane",
                                       "RgbToCmykPix2Plane",
                                       "CmykToRgbPlane2Pix",
                                       "CmykToRgbPix2Plane",
                                       "LoadGammaTable",
                                       "GammaCalibrateByPixel",
                                       "GammaCalibrateByPlane",
                                       "GetGammaTablePointer",
                                       "LoadTableByPath",
                                       "CMYKTORGBQuickView",
                                       "DuotoneDisConvert",
                                       "VCMSDLL",
                                       "GetProfileColorSpace",
                                       "ICM_ColorTransfer"};
  // nm reads the dynamic symbol table from the file, so the library does not have to be open. The
  // command has to be found on the PATH.
  FILE* nm = ::popen((std::string("nm -D --defined-only ") + kLibrary).c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    // A defined symbol's line has an address, a type letter and a name; lines with fewer fields
    // are passed over.
    if (fields >> address >> type >> name) exported.insert(name);
  }
  // Without nm the set would be empty and the loop below would have nothing to object to; a
  // non-zero exit status stops the test first.
  ASSERT_EQ(::pclose(nm), 0);
  // The check goes one way for the full set: an exported name must be in it. The other way, that a
  // name is exported, is asked only for those in PRAVEX_EXPORTS.
  for (const std::string& name : exported) EXPECT_TRUE(names.count(name) != 0) << name;
#define PRAVEX_EXPECT_EXPORTED(name) EXPECT_TRUE(exported.count(#name) != 0) << #name;
  PRAVEX_EXPORTS(PRAVEX_EXPECT_EXPORTED)
#undef PRAVEX_EXPECT_EXPORTED

  Open(lib_);
  EXPECT_EQ(dlsym(lib_.handle, "_ZN7exports6SharedEv"), nullptr);  // exports::Shared()
}

// A host may convert before it loads any table, or after a load that failed: the shared grids
// start zero-filled with their axis offset tables built, so every conversion reads inside its
// grid (the sanitizer build checks that) and writes zeros with status 1. The images are
// exactly as large as their layouts, of 19 pixels (a group of 16 and a tail), every input 255
// among them (where 255 stands for 256, the walk starts one node lower).
TEST_F(LibraryLifeTest, ConversionsBeforeAnyTableIsLoadedWriteZeros) {
  Open(lib_);
  const std::string host = root_ + "/bin";
  struct Direction {
    const char* name;
    int in, out;
    const char* table;
  };
  // Includes LABTORGB, which has no entry in kDirections and is reached by name alone.
  const Direction directions[] = {
      {"CMYKTORGB", 4, 3, "otd.cvt"}, {"CMYKTORGBQuickView", 4, 3, "otd.cvt"},
      {"RGBTOCMYK", 3, 4, "dto.cvt"}, {"RGBTORGB", 3, 3, "itd.cvt"},
      {"RGBTOLAB", 3, 3, "rtl.cvt"},  {"CMYKTOLAB", 4, 3, "ctl.cvt"},
      {"LABTOCMYK", 3, 4, "ltc.cvt"}, {"LABTORGB", 3, 3, "ltr.cvt"},
  };
  constexpr std::uint32_t kWidth = 19;
  // Run twice for each direction, before and after a failed INITIALIZE. Both times the zero-filled
  // grid must give zeros.
  const auto convertAll = [&](const Direction& d, const char* when) {
    const DirectionExport convert = lib_.Direction(d.name);
    ASSERT_NE(convert, nullptr);
    for (std::int16_t code = CONVERT_PIX2PIX; code <= CONVERT_PIX2PLANE; ++code) {
      SCOPED_TRACE(std::string(d.name) + " " + when + ", code " + std::to_string(code));
      Bytes source(kWidth * static_cast<std::size_t>(d.in));
      for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = i % 3 == 0 ? 255 : static_cast<std::uint8_t>(i * 37);
      // Starts with a value other than zero, so the zeros found afterwards were written by the
      // conversion.
      Bytes destination(kWidth * static_cast<std::size_t>(d.out), kUntouched);
      ConversionRequest request{};
      request.source = source.data();
      request.destination = destination.data();
      request.sourceRowBytes = PlaneIn(code) ? kWidth : kWidth * static_cast<std::uint32_t>(d.in);
      request.destRowBytes = PlaneOut(code) ? kWidth : kWidth * static_cast<std::uint32_t>(d.out);
      request.width = kWidth;
      request.height = 1;
      request.hostFolder = host.c_str();
      std::uint16_t status = 0x5555;
      EXPECT_EQ(convert(code, &request, &status), 1);
      EXPECT_EQ(status, STATUS_DONE);
      EXPECT_EQ(destination, Bytes(destination.size(), 0));
    }
  };
  for (const Direction& d : directions) convertAll(d, "before INITIALIZE");
  // The layout exports read the same two grids.
  std::uint8_t planes[4][kWidth];
  std::memset(planes, 255, sizeof planes);
  Bytes out(4 * kWidth, kUntouched);
  std::uint8_t* o = out.data();
  // Takes 57 bytes for 19 RGB pixels. The call after it lays four planes of 19 end to end over all
  // 76 bytes.
  EXPECT_EQ(lib_.CmykToRgbPlane2Pix(planes[0], planes[1], planes[2], planes[3], o, kWidth,
                                    3 * kWidth, kWidth, 1, 0, 0),
            1);
  EXPECT_EQ(lib_.RgbToCmykPlane2Plane(planes[0], planes[1], planes[2], o, o + kWidth,
                                      o + 2 * kWidth, o + 3 * kWidth, kWidth, kWidth, kWidth, 1),
            1);
  EXPECT_EQ(out, Bytes(out.size(), 0));
  EXPECT_TRUE(frontEnd_.messages.empty());

  for (const Direction& d : directions) {
    SCOPED_TRACE(d.name);
    ConversionRequest request{};
    request.hostFolder = host.c_str();
    std::uint16_t status = 0;
    // A table that cannot be found still ends the call normally with result 1.
    EXPECT_EQ(lib_.Direction(d.name)(INITIALIZE, &request, &status), 1);
    // Lab -> RGB reads display data, not a grid: its failure is status 0 and message 2225.
    const bool display = std::string(d.name) == "LABTORGB";
    EXPECT_EQ(status, display ? STATUS_NOT_ACCEPTED : STATUS_TABLE_NOT_LOADED);
    ASSERT_EQ(frontEnd_.messages.size(), 1u);
    EXPECT_EQ(frontEnd_.messages[0].id, display ? 2225 : 2214);
    EXPECT_NE(frontEnd_.messages[0].text.find(host + "/../color/" + d.table), std::string::npos);
    frontEnd_.messages.clear();
    // The failed load must leave the grid as it was, so the same zeros are expected once more.
    convertAll(d, "after a failed INITIALIZE");
  }
}

// A host that chooses no front end sees the library's messages on stderr under its own name,
// and none with PRAVEX_QUIET=1.
TEST_F(LibraryLifeTest, AHostSeesMessagesUnderItsNameUnlessQuiet) {
  Open(lib_);
  const std::string host = root_ + "/bin";
  ConversionRequest request{};
  request.hostFolder = host.c_str();
  // Takes out the recording front end that scoped_ has set, which puts the library in the position
  // of one whose host has chosen none.
  platform::SetFrontEnd(nullptr);
  // The value counts, not the presence of the variable: 0 still shows the message.
  for (const char* quiet : {"0", "1"}) {
    SCOPED_TRACE(quiet);
    ASSERT_EQ(setenv("PRAVEX_QUIET", quiet, 1), 0);
    std::uint16_t status = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(lib_.RGBTOCMYK(INITIALIZE, &request, &status), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, STATUS_TABLE_NOT_LOADED);
    // The name in front is that of the running program, here the test binary, and not that of the
    // library.
    EXPECT_EQ(err, std::string(quiet) == "1" ? std::string()
                                             : std::string(program_invocation_short_name) +
                                                   ": Open file error - " + host +
                                                   "/../color/dto.cvt\n");
  }
  unsetenv("PRAVEX_QUIET");
  // Puts the recorder back for the check below, which shows that it got nothing while it was out.
  platform::SetFrontEnd(&frontEnd_);
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(LibraryLifeTest, FailedAllocationsAtLoad) {
  WriteBytes(root_ + "/color/otd.cvt", TableFile(kOtd, Nodes(kOtd, kOtdGrid)));
  WriteBytes(root_ + "/color/gma.dat", Bytes(768, 0x10));
  WriteBytes(root_ + "/color/addi.dat", Bytes(256, 0x20));
  const std::string host = root_ + "/bin";
  struct Case {
    // Counted from 1 at the load. A direction needs both its grid and its offsets, so allocations
    // 1 and 7 switch off the same conversions.
    int allocation;  // 0: none fails
    const char* what;
    bool cmykToRgb, rgbToCmyk, gamma, additional;
  };
  // The allocations in order: six grids, their six axis offset tables, then the curves.
  const Case cases[] = {
      {1, "CMYK -> RGB grid", false, true, true, true},
      {2, "RGB -> CMYK grid", true, false, true, true},
      {7, "CMYK -> RGB offsets", false, true, true, true},
      {8, "RGB -> CMYK offsets", true, false, true, true},
      {13, "gamma curves", true, true, false, true},
      {14, "additional curve", true, true, true, false},
      {0, "nothing", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Armed before Open because the library allocates its tables while it is being loaded, and
    // reset straight after so that no later allocation is hit.
    platform::MemoryFaults::FailAllocation(c.allocation);
    Open(lib_);
    platform::MemoryFaults::Reset();
    // A failed allocation does not make the load fail; the exports that need the missing memory
    // report it when they are called.
    ASSERT_NE(lib_.handle, nullptr);

    // One CMYK pixel that also serves as four planes of one byte each, since in + k is channel k
    // in both layouts.
    std::uint8_t in[4] = {1, 2, 3, 4};
    Bytes out(16, kUntouched);
    std::uint8_t* d = out.data();
    const int cmykToRgb = c.cmykToRgb ? 1 : 0;
    const int rgbToCmyk = c.rgbToCmyk ? 1 : 0;
    // The layout exports answer a missing grid or offset table with result 0 and, as checked
    // further down, without a message.
    EXPECT_EQ(lib_.CmykToRgbPlane2Pix(in, in + 1, in + 2, in + 3, d, 1, 3, 1, 1, 0, 0), cmykToRgb);
    EXPECT_EQ(lib_.CmykToRgbPix2Plane(in, d, d + 1, d + 2, 4, 1, 1, 1, 0), cmykToRgb);
    EXPECT_EQ(lib_.CmykToRgbPlane2Plane(in, in + 1, in + 2, in + 3, d, d + 1, d + 2, 1, 1, 1, 1, 0),
              cmykToRgb);
    EXPECT_EQ(lib_.RgbToCmykPlane2Pix(in, in + 1, in + 2, d, 1, 4, 1, 1), rgbToCmyk);
    EXPECT_EQ(lib_.RgbToCmykPix2Plane(in, d, d + 1, d + 2, d + 3, 3, 1, 1, 1), rgbToCmyk);
    EXPECT_EQ(lib_.RgbToCmykPlane2Plane(in, in + 1, in + 2, d, d + 1, d + 2, d + 3, 1, 1, 1, 1),
              rgbToCmyk);
    if (!c.cmykToRgb && !c.rgbToCmyk) {
      EXPECT_EQ(out, Bytes(16, kUntouched));
    }
    EXPECT_TRUE(frontEnd_.messages.empty());

    // A shared table that is not there cannot be initialised.
    ConversionRequest request{};
    request.hostFolder = host.c_str();
    std::uint16_t status = 0;
    EXPECT_EQ(lib_.CMYKTORGB(INITIALIZE, &request, &status), 1);
    // With the RGB to CMYK table missing this must still succeed: the two directions do not share
    // their memory.
    EXPECT_EQ(status, c.cmykToRgb ? STATUS_DONE : STATUS_TABLE_NOT_LOADED);
    if (!c.cmykToRgb) {
      ASSERT_EQ(frontEnd_.messages.size(), 1u);
      EXPECT_EQ(frontEnd_.messages[0].id, 135);
      frontEnd_.messages.clear();
    }

    // Needs both curves in memory. If either is missing, the result is 0 with one message.
    EXPECT_EQ(lib_.LoadGammaTable(host.c_str()), c.gamma && c.additional ? 1 : 0);
    if (!c.gamma || !c.additional) {
      ASSERT_EQ(frontEnd_.messages.size(), 1u);
      EXPECT_EQ(frontEnd_.messages[0].id, 135);
      EXPECT_EQ(frontEnd_.messages[0].text, "Not enough memory!");
      EXPECT_EQ(frontEnd_.messages[0].buttons, platform::Buttons::kOk);
      frontEnd_.messages.clear();
    }
    const std::uint8_t* curves = lib_.GetGammaTablePointer();
    // The pointer depends on the gamma curves alone; a missing additional curve does not matter
    // here.
    EXPECT_EQ(curves != nullptr, c.gamma);
    if (!c.gamma) {
      // Asking for the curves reports the missing memory again, apart from the message that
      // LoadGammaTable has already shown.
      ASSERT_EQ(frontEnd_.messages.size(), 1u);
      EXPECT_EQ(frontEnd_.messages[0].id, 135);
      EXPECT_EQ(frontEnd_.messages[0].text, "Not enough memory!");
      frontEnd_.messages.clear();
    } else if (c.additional) {
      // Each gamma value is 0x10, and the additional curve holds 0x20 at that place as everywhere
      // else.
      EXPECT_EQ(Bytes(curves, curves + 768), Bytes(768, 0x20));
    }
    EXPECT_TRUE(frontEnd_.messages.empty());

    // Unloading releases everything; the next load allocates again.
    Close(lib_);
    // If the library stayed loaded, the next Open would allocate nothing and the allocation
    // numbers of the next case would not apply.
    EXPECT_FALSE(Loaded());
  }
}

}  // namespace
