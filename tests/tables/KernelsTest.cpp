#include "tables/Kernels.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tables/ConversionTable.h"
#include "tables/TableKind.h"

namespace tables {
namespace {

// The geometry of each family, as the tests see it.
struct Family {
  const char* name;
  KernelFamily id;
  TableKind kind;
  int inputs;
  int nodes;
  int outputs;
  bool lastNodeFull;  // an input 255 stands for 256
  bool steered;       // honours reverseOutput and applyGamma
};

constexpr Family kRgbToRgb{"RgbToRgb", KernelFamily::kRgbToRgb, TableKind::kItd, 3, 17, 3, false,
                           false};
constexpr Family kCmykToRgb{"CmykToRgb", KernelFamily::kCmykToRgb, TableKind::kOtd, 4, 17, 3, false,
                            true};
constexpr Family kRgbToCmyk{"RgbToCmyk", KernelFamily::kRgbToCmyk, TableKind::kDto, 3, 33, 4, true,
                            false};
constexpr Family kRgbToLab{"RgbToLab", KernelFamily::kRgbToLab, TableKind::kRtl, 3, 33, 3, false,
                           false};
constexpr Family kFamilies[] = {kRgbToRgb, kCmykToRgb, kRgbToCmyk, kRgbToLab};

constexpr KernelLayout kLayouts[] = {KernelLayout::kPix2Pix, KernelLayout::kPlane2Plane,
                                     KernelLayout::kPlane2Pix, KernelLayout::kPix2Plane};
bool SourcePlanar(KernelLayout l) {
  return l == KernelLayout::kPlane2Plane || l == KernelLayout::kPlane2Pix;
}
bool DestPlanar(KernelLayout l) {
  return l == KernelLayout::kPlane2Plane || l == KernelLayout::kPix2Plane;
}

// Bytes that end exactly where an inaccessible page begins, so that a read or write one byte
// past the end faults in every build; the bytes before them hold a pattern that shows a write
// before the start.
class GuardedBytes {
 public:
  // With guardStart the bytes begin right after the inaccessible page instead, so that a read
  // one byte before them faults.
  explicit GuardedBytes(std::size_t size, bool guardStart = false) : size_(size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t dataPages = (size + page - 1) / page + 1;
    mapped_ = (dataPages + 1) * page;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    base_ = static_cast<std::uint8_t*>(p);
    if (guardStart) {
      mprotect(base_, page, PROT_NONE);
      data_ = base_ + page;
      front_ = data_;
    } else {
      mprotect(base_ + dataPages * page, page, PROT_NONE);
      data_ = base_ + dataPages * page - size;
      front_ = base_;
      std::memset(base_, kFront, data_ - base_);
    }
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  ~GuardedBytes() { munmap(base_, mapped_); }

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::vector<std::uint8_t> Copy() const { return {data_, data_ + size_}; }
  bool FrontIntact() const {
    return std::all_of(front_, data_, [](std::uint8_t b) { return b == kFront; });
  }

 private:
  static constexpr std::uint8_t kFront = 0xE7;
  std::size_t size_;
  std::size_t mapped_;
  std::uint8_t* base_;
  std::uint8_t* front_;  // the first byte of the pattern before the data
  std::uint8_t* data_;
};

std::size_t GridBytes(const Family& f) {
  std::size_t nodes = 1;
  for (int a = 0; a < f.inputs; ++a) nodes *= f.nodes;
  return nodes * f.outputs;
}

// Byte address of node (i0, i1, i2, i3) of the grid.
std::size_t NodeAddress(const Family& f, const std::array<int, 4>& index) {
  std::size_t node = 0;
  std::size_t scale = 1;
  for (int a = 0; a < f.inputs; ++a) {
    node += index[a] * scale;
    scale *= f.nodes;
  }
  return node * f.outputs;
}

// The table walk written plainly: node addresses by multiplication, an explicit bubble sort, a
// walk that ends at the first zero fraction, rounding by floor division, clipping.
std::array<int, 4> Reference(const Family& f, const std::uint8_t* grid, const int* v,
                             bool interpolate = true) {
  const int unit = f.nodes == 17 ? 16 : 8;
  std::array<int, 4> index{};
  int fraction[4] = {};
  for (int a = 0; a < f.inputs; ++a) {
    const int w = f.lastNodeFull && v[a] == 255 ? 256 : v[a];
    index[a] = w / unit;
    fraction[a] = w % unit;
  }
  int order[4] = {0, 1, 2, 3};
  for (int p = 0; p < f.inputs - 1; ++p) {
    for (int j = 0; j < f.inputs - 1 - p; ++j) {
      if (fraction[order[j + 1]] > fraction[order[j]]) std::swap(order[j], order[j + 1]);
    }
  }
  const std::uint8_t* previous = grid + NodeAddress(f, index);
  std::array<int, 4> out{};
  int sum[4] = {};
  for (int j = 0; j < f.outputs; ++j) out[j] = previous[j];
  if (!interpolate) return out;
  for (int k = 0; k < f.inputs; ++k) {
    const int a = order[k];
    if (fraction[a] == 0) break;
    ++index[a];
    const std::uint8_t* next = grid + NodeAddress(f, index);
    for (int j = 0; j < f.outputs; ++j) sum[j] += (next[j] - previous[j]) * fraction[a];
    previous = next;
  }
  for (int j = 0; j < f.outputs; ++j) {
    const int rounded = static_cast<int>(std::floor((sum[j] + unit / 2) / double(unit)));
    out[j] = std::clamp(out[j] + rounded, 0, 255);
  }
  return out;
}

// A grid of random nodes in a guarded buffer, with its axis offset table.
struct Grid {
  explicit Grid(const Family& f, std::uint32_t seed = 1, bool guardStart = false)
      : family(f), bytes(GridBytes(f), guardStart), offsets(AxisOffsetCount(f.kind)) {
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes.data()[i] = static_cast<std::uint8_t>(rng());
    BuildAxisOffsets(f.kind, offsets.data());
  }
  std::uint8_t* Node(std::array<int, 4> index) { return bytes.data() + NodeAddress(family, index); }
  void Set(std::array<int, 4> index, std::array<int, 4> values) {
    for (int j = 0; j < family.outputs; ++j) Node(index)[j] = static_cast<std::uint8_t>(values[j]);
  }

  Family family;
  GuardedBytes bytes;
  std::vector<std::uint32_t> offsets;
};

// Gamma curves whose entries differ from their index, and from curve to curve:
// byte 256 j + x = (7 x + 3 + 85 j) mod 256.
std::vector<std::uint8_t> TestGamma() {
  std::vector<std::uint8_t> gamma(768);
  for (int i = 0; i < 768; ++i)
    gamma[i] = static_cast<std::uint8_t>(7 * (i % 256) + 3 + 85 * (i / 256));
  return gamma;
}

// One pixel through a kernel: a one-pixel image in the pixel or plane layout.
std::array<int, 4> RunPixel(const Grid& grid, KernelLayout layout, std::array<int, 4> input,
                            std::uint32_t reverse = 0, const std::uint8_t* gamma = nullptr,
                            bool nearest = false) {
  const Family& f = grid.family;
  std::uint8_t source[4];
  for (int a = 0; a < f.inputs; ++a) source[a] = static_cast<std::uint8_t>(input[a]);
  std::uint8_t destination[4] = {};
  ConversionTable table;
  table.reverseOutput = reverse;
  table.applyGamma = gamma != nullptr;
  // One pixel: row bytes 1 put the planes of a plane layout 1 byte apart, as in a pixel.
  const KernelArgs args{source, destination, grid.bytes.data(), grid.offsets.data(), 1, 1, 1,
                        1,      gamma};
  (nearest ? NearestNodeCmykPlaneToPix : SelectKernel(f.id, layout))(table, args);
  std::array<int, 4> out{};
  for (int j = 0; j < f.outputs; ++j) out[j] = destination[j];
  return out;
}

TEST(KernelsTest, HandWorkedPixels) {
  struct Case {
    const char* what;
    Family family;
    std::array<int, 4> input;
    std::vector<std::pair<std::array<int, 4>, std::array<int, 4>>> nodes;  // index, values
    std::array<int, 4> expected;
  };
  const Case cases[] = {
      {"(0,0,0,0) is node 0",
       kCmykToRgb,
       {0, 0, 0, 0},
       {{{0, 0, 0, 0}, {11, 22, 33}}},
       {11, 22, 33}},
      // Cell 15, fraction 15 on every axis: equal fractions walk axes 0, 1, 2, 3 from node
      // (15,15,15,15) to (16,16,16,16), the sum telescopes to 15 x (last - first):
      // 0 + (15*16 + 8) >> 4 = 15; 100 + (15*100 + 8) >> 4 = 194; 255 + (-3825 + 8) >> 4 = 16.
      {"(255,255,255,255) is 15/16 of the path",
       kCmykToRgb,
       {255, 255, 255, 255},
       {{{15, 15, 15, 15}, {0, 100, 255}}, {{16, 16, 16, 16}, {16, 200, 0}}},
       {15, 194, 16}},
      // 255 stands for 256: cell 32, fraction 0 on every axis, the last node exactly (the grid
      // ends at a guard page, so a step past it would fault).
      {"(255,255,255) is the last node",
       kRgbToCmyk,
       {255, 255, 255},
       {{{32, 32, 32}, {1, 2, 3, 4}}},
       {1, 2, 3, 4}},
      // Cell 31 fraction 6 on axis 0, the walk ends there: g + (6 (g' - g) + 4) >> 3 with
      // g = (10, 200, 0, 255), g' = (20, 100, 255, 0): 10 + 8, 200 - 75, 0 + 191, 255 - 191.
      {"(254,0,0) is cell 31 fraction 6",
       kRgbToCmyk,
       {254, 0, 0},
       {{{31, 0, 0}, {10, 200, 0, 255}}, {{32, 0, 0}, {20, 100, 255, 0}}},
       {18, 125, 191, 64}},
      // Fractions (5,9,9,2) walk axis 1, 2, 0, 3: nodes (0,1,0,0) 160, (0,1,1,0) 16,
      // (1,1,1,0) 240, (1,1,1,1) 32 from 0: 9*160 + 9*(16-160) + 5*(240-16) + 2*(32-240) = 848,
      // (848 + 8) >> 4 = 53. The nodes off that path hold 255 and would show; (0,0,1,0) is
      // where the tie of axes 1 and 2 could turn, and carries no weight.
      {"fractions (5,9,9,2) order the axes 1, 2, 0, 3",
       kCmykToRgb,
       {5, 9, 9, 2},
       {{{0, 0, 0, 0}, {0, 0, 0}},
        {{0, 1, 0, 0}, {160, 0, 0}},
        {{0, 1, 1, 0}, {16, 0, 0}},
        {{1, 1, 1, 0}, {240, 0, 0}},
        {{1, 1, 1, 1}, {32, 0, 0}},
        {{1, 0, 0, 0}, {255, 255, 255}},
        {{0, 0, 0, 1}, {255, 255, 255}},
        {{1, 1, 0, 0}, {255, 255, 255}},
        {{0, 1, 1, 1}, {255, 255, 255}},
        {{1, 0, 1, 1}, {255, 255, 255}}},
       {53, 0, 0}},
      // One step of fraction 1 from node 0 to node (1,0,0): sums -9, -8 and 7 round down:
      // 9 + (-9 + 8) >> 4 = 8, 8 + (-8 + 8) >> 4 = 8, 0 + (7 + 8) >> 4 = 0.
      {"sums -9 and -8 round down (17 nodes, 3 inputs)",
       kRgbToRgb,
       {1, 0, 0},
       {{{0, 0, 0}, {9, 8, 0}}, {{1, 0, 0}, {0, 0, 7}}},
       {8, 8, 0}},
      {"sums -9 and -8 round down (17 nodes, 4 inputs)",
       kCmykToRgb,
       {1, 0, 0, 0},
       {{{0, 0, 0, 0}, {9, 8, 0}}, {{1, 0, 0, 0}, {0, 0, 7}}},
       {8, 8, 0}},
      // Family 4 has no 255 rule: cell 31, fraction 7 of the way to node 32:
      // 0 + (7*255 + 4) >> 3 = 223 on every output.
      {"(255,255,255) in 33 nodes without the rule",
       kRgbToLab,
       {255, 255, 255},
       {{{31, 31, 31}, {0, 0, 0}}, {{32, 32, 32}, {255, 255, 255}}},
       {223, 223, 223}},
  };
  for (const Case& c : cases) {
    Grid grid(c.family);
    for (const auto& [index, values] : c.nodes) grid.Set(index, values);
    for (KernelLayout layout : kLayouts) {
      EXPECT_EQ(RunPixel(grid, layout, c.input), c.expected)
          << c.what << ", layout " << static_cast<int>(layout);
    }
  }
}

TEST(KernelsTest, FlagsOfTheCmykToRgbFamilyAndTheNearestNode) {
  Grid grid(kCmykToRgb);
  grid.Set({0, 0, 0, 0}, {0, 128, 255});
  // Inputs (200, 17, 255, 31) lie in cell (12, 1, 15, 1).
  grid.Set({12, 1, 15, 1}, {1, 2, 3});
  const std::vector<std::uint8_t> gamma = TestGamma();
  // Gamma bytes 0 -> 3, 256 + 128 -> (896 + 3 + 85) mod 256 = 216, and the 255 of channel 2:
  // byte 767 -> (1785 + 3 + 170) mod 256 = 166.
  const std::array<int, 4> gammaOfNode0 = {3, 216, 166, 0};
  using L = KernelLayout;
  EXPECT_EQ(RunPixel(grid, L::kPix2Pix, {0, 0, 0, 0}, 1), (std::array<int, 4>{255, 128, 0}));
  EXPECT_EQ(RunPixel(grid, L::kPlane2Pix, {0, 0, 0, 0}, 1), (std::array<int, 4>{255, 128, 0}));
  // Plane destinations keep red in plane 0.
  EXPECT_EQ(RunPixel(grid, L::kPlane2Plane, {0, 0, 0, 0}, 1), (std::array<int, 4>{0, 128, 255}));
  EXPECT_EQ(RunPixel(grid, L::kPix2Plane, {0, 0, 0, 0}, 1), (std::array<int, 4>{0, 128, 255}));
  for (L layout : kLayouts) {
    EXPECT_EQ(RunPixel(grid, layout, {0, 0, 0, 0}, 0, gamma.data()), gammaOfNode0);
  }
  EXPECT_EQ(RunPixel(grid, L::kPix2Pix, {0, 0, 0, 0}, 1, gamma.data()),
            (std::array<int, 4>{166, 216, 3}));
  // applyGamma without curves changes nothing.
  {
    std::uint8_t source[4] = {}, destination[3] = {};
    ConversionTable table;
    table.applyGamma = 1;
    SelectKernel(KernelFamily::kCmykToRgb, L::kPix2Pix)(
        table, {source, destination, grid.bytes.data(), grid.offsets.data(), 4, 3, 1, 1, nullptr});
    EXPECT_EQ(std::vector<int>(destination, destination + 3), (std::vector<int>{0, 128, 255}));
  }
  // The nearest node: the base node of the cell, no interpolation, then gamma and order.
  EXPECT_EQ(RunPixel(grid, L::kPlane2Pix, {200, 17, 255, 31}, 0, nullptr, true),
            (std::array<int, 4>{1, 2, 3}));
  EXPECT_EQ(RunPixel(grid, L::kPlane2Pix, {200, 17, 255, 31}, 1, nullptr, true),
            (std::array<int, 4>{3, 2, 1}));
  // 1 -> 10, 256 + 2 -> 14 + 3 + 85 = 102, 512 + 3 -> 21 + 3 + 170 = 194; reversed.
  EXPECT_EQ(RunPixel(grid, L::kPlane2Pix, {200, 17, 255, 31}, 1, gamma.data(), true),
            (std::array<int, 4>{194, 102, 10}));
}

TEST(KernelsTest, FamiliesWithoutFlagsIgnoreThem) {
  const std::vector<std::uint8_t> gamma = TestGamma();
  for (const Family& f : {kRgbToRgb, kRgbToCmyk, kRgbToLab}) {
    Grid grid(f);
    grid.Set({0, 0, 0}, {10, 20, 30, 40});
    EXPECT_EQ(RunPixel(grid, KernelLayout::kPix2Pix, {0, 0, 0}, 1, gamma.data()),
              (std::array<int, 4>{10, 20, 30, f.outputs == 4 ? 40 : 0}))
        << f.name;
  }
}

// Inputs that reach the edge cases often: 0, 255, whole cells, ties with the previous channel.
std::uint8_t RandomSample(std::mt19937& rng, std::uint8_t previous) {
  switch (rng() % 8) {
    case 0:
      return 255;
    case 1:
      return 0;
    case 2:
      return static_cast<std::uint8_t>(8 * (rng() % 32));
    case 3:
      return previous;
    case 4:
      return static_cast<std::uint8_t>((previous & 0xF0) | (rng() & 0x0F));
    default:
      return static_cast<std::uint8_t>(rng());
  }
}

// A whole image in one layout: where its bytes lie.
struct Image {
  std::uint32_t width, height, rowBytes;
  int channels;
  bool planar;
  std::size_t Address(std::uint32_t x, std::uint32_t y, int k) const {
    if (planar)
      return static_cast<std::size_t>(k) * rowBytes * height + std::size_t{y} * rowBytes + x;
    return std::size_t{y} * rowBytes + std::size_t{x} * channels + k;
  }
  // Up to the last byte addressed, so that the buffer ends right after it.
  std::size_t Extent() const {
    return Address(width - 1, height - 1, planar ? channels - 1 : 0) + (planar ? 1 : channels);
  }
};

struct Flags {
  std::uint32_t reverse;
  bool gamma;
};

// Runs fn once with the kernels on each instruction set this processor has, the baseline first.
template <class Fn>
void ForEachKernelIsa(Fn fn) {
  for (KernelIsa isa : {KernelIsa::kBaseline, KernelIsa::kAvx2, KernelIsa::kAvx512}) {
    if (UseKernelIsa(isa) != isa) break;
    SCOPED_TRACE("instruction set " + std::to_string(static_cast<int>(isa)));
    fn();
  }
  UseKernelIsa(KernelIsa::kAvx512);
}

// Runs one kernel over a random image with padded rows and compares the whole destination,
// padding included, with the reference written at the layout addresses. With mirroredCells the
// axis offset table lists the cells of every axis backwards (entry i holds the offset of cell
// N - 2 - i), which the kernels must follow as given: a pixel then reads as the reference of the
// input with its cell mirrored and its fraction kept.
void CheckImage(const Family& f, KernelLayout layout, Flags flags, bool nearest,
                std::uint32_t width, std::uint32_t height, std::uint32_t seed,
                bool mirroredCells = false) {
  SCOPED_TRACE(std::string(f.name) + " layout " + std::to_string(static_cast<int>(layout)) +
               " reverse " + std::to_string(flags.reverse) + " gamma " +
               std::to_string(flags.gamma) + (nearest ? " nearest" : "") +
               (mirroredCells ? " mirrored cells" : ""));
  std::mt19937 rng(seed);
  Grid grid(f, seed);
  const int shift = f.nodes == 17 ? 4 : 3;
  const int lastCell = f.nodes - 2;
  if (mirroredCells) {
    const std::size_t entries = grid.offsets.size() / f.inputs;
    std::size_t stride = f.outputs;
    for (int a = 0; a < f.inputs; ++a) {
      for (int i = 0; i <= lastCell; ++i) grid.offsets[a * entries + i] = (lastCell - i) * stride;
      stride *= f.nodes;
    }
  }
  const Image in{width, height, width * (SourcePlanar(layout) ? 1 : f.inputs) + 5, f.inputs,
                 SourcePlanar(layout)};
  const Image out{width, height, width * (DestPlanar(layout) ? 1 : f.outputs) + 3, f.outputs,
                  DestPlanar(layout)};
  GuardedBytes source(in.Extent());
  GuardedBytes destination(out.Extent());
  for (std::size_t i = 0; i < source.size(); ++i) {
    source.data()[i] = RandomSample(rng, i ? source.data()[i - 1] : 0);
  }
  std::memset(destination.data(), 0xA5, destination.size());
  const std::vector<std::uint8_t> sourceBefore = source.Copy();
  std::vector<std::uint8_t> expected = destination.Copy();
  const std::vector<std::uint8_t> gamma = TestGamma();
  const bool steered = f.steered;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      int v[4];
      for (int a = 0; a < f.inputs; ++a) v[a] = source.data()[in.Address(x, y, a)];
      if (mirroredCells) {
        for (int a = 0; a < f.inputs; ++a)
          v[a] = (lastCell - (v[a] >> shift)) << shift | (v[a] & ((1 << shift) - 1));
      }
      std::array<int, 4> o = Reference(f, grid.bytes.data(), v, !nearest);
      if (steered && flags.gamma) {
        for (int j = 0; j < f.outputs; ++j) o[j] = gamma[256 * j + o[j]];
      }
      if (steered && flags.reverse && !out.planar) std::swap(o[0], o[2]);
      for (int j = 0; j < f.outputs; ++j) {
        expected[out.Address(x, y, j)] = static_cast<std::uint8_t>(o[j]);
      }
    }
  }
  ConversionTable table;
  table.reverseOutput = flags.reverse;
  table.applyGamma = flags.gamma;
  const KernelArgs args{source.data(),
                        destination.data(),
                        grid.bytes.data(),
                        grid.offsets.data(),
                        in.rowBytes,
                        out.rowBytes,
                        width,
                        height,
                        gamma.data()};
  (nearest ? NearestNodeCmykPlaneToPix : SelectKernel(f.id, layout))(table, args);
  EXPECT_EQ(destination.Copy(), expected);
  EXPECT_TRUE(destination.FrontIntact());
  EXPECT_EQ(source.Copy(), sourceBefore);
}

TEST(KernelsTest, WholeImagesMatchTheReferenceInEveryFamilyAndLayout) {
  ForEachKernelIsa([] {
    std::uint32_t seed = 7;
    for (const Family& f : kFamilies) {
      for (KernelLayout layout : kLayouts) {
        for (Flags flags : {Flags{0, false}, Flags{1, false}, Flags{0, true}, Flags{1, true}}) {
          // Flags do not apply outside the CMYK -> RGB family; one run shows they are ignored.
          if (!f.steered && (flags.reverse || flags.gamma) && !(flags.reverse && flags.gamma))
            continue;
          CheckImage(f, layout, flags, false, 97, 61, ++seed);
        }
      }
    }
    for (Flags flags : {Flags{0, false}, Flags{1, false}, Flags{0, true}, Flags{1, true}}) {
      CheckImage(kCmykToRgb, KernelLayout::kPlane2Pix, flags, true, 97, 61, ++seed);
    }
  });
}

// Group boundaries of every width: 16 pixels (two vectors of eight) and 32 (two of sixteen).
TEST(KernelsTest, NarrowImagesAndRowTails) {
  ForEachKernelIsa([] {
    std::uint32_t seed = 100;
    for (std::uint32_t width : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 47u}) {
      for (const Family& f : kFamilies) {
        for (KernelLayout layout : kLayouts)
          CheckImage(f, layout, {1, true}, false, width, 3, ++seed);
      }
    }
  });
}

// The corners of the grid, where the reads of a cell come closest to its first and last bytes,
// with the grid right after an inaccessible page (the other tests' grids end right before one).
TEST(KernelsTest, ReadsStayInsideTheGrid) {
  ForEachKernelIsa([] {
    for (const Family& f : kFamilies) {
      Grid grid(f, 11, true);
      const int corners = 1 << (2 * f.inputs);
      for (KernelLayout layout : kLayouts) {
        for (int c = 0; c < corners; ++c) {
          // Each input one of 0, 1, 254, 255.
          std::array<int, 4> input{};
          for (int a = 0; a < f.inputs; ++a) input[a] = std::array{0, 1, 254, 255}[c >> 2 * a & 3];
          EXPECT_EQ(RunPixel(grid, layout, input), Reference(f, grid.bytes.data(), input.data()))
              << f.name << " corner " << c;
        }
      }
    }
  });
}

// An axis offset table other than the one the tables are built with is followed as given.
TEST(KernelsTest, AxisOffsetTablesAreFollowedAsGiven) {
  ForEachKernelIsa([] {
    std::uint32_t seed = 300;
    for (const Family& f : {kRgbToRgb, kCmykToRgb, kRgbToLab}) {
      for (KernelLayout layout : kLayouts)
        CheckImage(f, layout, {0, false}, false, 53, 7, ++seed, true);
    }
    CheckImage(kCmykToRgb, KernelLayout::kPlane2Pix, {0, false}, true, 53, 7, ++seed, true);
  });
}

TEST(KernelsTest, EmptyImagesTouchNothing) {
  for (const Family& f : kFamilies) {
    const Grid grid(f);
    for (KernelLayout layout : kLayouts) {
      for (auto [width, height] : {std::pair{0u, 5u}, std::pair{5u, 0u}, std::pair{0u, 0u}}) {
        std::vector<std::uint8_t> destination(64, 0xA5);
        ConversionTable table;
        // The source is not there at all: reading it would fault.
        const KernelArgs args{nullptr,
                              destination.data(),
                              grid.bytes.data(),
                              grid.offsets.data(),
                              16,
                              16,
                              width,
                              height,
                              nullptr};
        SelectKernel(f.id, layout)(table, args);
        EXPECT_EQ(destination, std::vector<std::uint8_t>(64, 0xA5)) << f.name;
        const SourceSide in{{nullptr, nullptr, nullptr, nullptr}, 16, SourcePlanar(layout)};
        const DestinationSide out{{destination.data(), destination.data() + 16,
                                   destination.data() + 32, destination.data() + 48},
                                  16,
                                  DestPlanar(layout)};
        InterpolateSides(f.id, in, out, grid.bytes.data(), grid.offsets.data(), width, height,
                         false, nullptr);
        EXPECT_EQ(destination, std::vector<std::uint8_t>(64, 0xA5)) << f.name;
      }
    }
  }
}

// Planes with pointers of their own, each in its own guarded buffer.
TEST(KernelsTest, SidesWithAPointerPerPlane) {
  const std::uint32_t width = 29, height = 13;
  const std::vector<std::uint8_t> gamma = TestGamma();
  std::uint32_t seed = 500;
  for (const Family& f : kFamilies) {
    const Grid grid(f, ++seed);
    for (KernelLayout layout : kLayouts) {
      for (Flags flags : {Flags{0, false}, Flags{1, true}}) {
        SCOPED_TRACE(std::string(f.name) + " layout " + std::to_string(static_cast<int>(layout)) +
                     " flags " + std::to_string(flags.reverse));
        std::mt19937 rng(++seed);
        const bool inPlanar = SourcePlanar(layout), outPlanar = DestPlanar(layout);
        const std::uint32_t inRow = width * (inPlanar ? 1 : f.inputs) + 2;
        const std::uint32_t outRow = width * (outPlanar ? 1 : f.outputs) + 6;
        const std::size_t inSize =
            std::size_t{height - 1} * inRow + width * (inPlanar ? 1 : f.inputs);
        const std::size_t outSize =
            std::size_t{height - 1} * outRow + width * (outPlanar ? 1 : f.outputs);
        std::vector<std::unique_ptr<GuardedBytes>> inPlanes, outPlanes;
        SourceSide in{{}, inRow, inPlanar};
        DestinationSide out{{}, outRow, outPlanar};
        for (int k = 0; k < (inPlanar ? f.inputs : 1); ++k) {
          inPlanes.push_back(std::make_unique<GuardedBytes>(inSize));
          for (std::size_t i = 0; i < inSize; ++i) inPlanes[k]->data()[i] = RandomSample(rng, 0);
          in.planes[k] = inPlanes[k]->data();
        }
        std::vector<std::vector<std::uint8_t>> expected;
        for (int k = 0; k < (outPlanar ? f.outputs : 1); ++k) {
          outPlanes.push_back(std::make_unique<GuardedBytes>(outSize));
          std::memset(outPlanes[k]->data(), 0x5A, outSize);
          out.planes[k] = outPlanes[k]->data();
          expected.push_back(outPlanes[k]->Copy());
        }
        for (std::uint32_t y = 0; y < height; ++y) {
          for (std::uint32_t x = 0; x < width; ++x) {
            int v[4];
            for (int a = 0; a < f.inputs; ++a) {
              v[a] = inPlanar ? in.planes[a][y * inRow + x]
                              : in.planes[0][y * inRow + x * f.inputs + a];
            }
            std::array<int, 4> o = Reference(f, grid.bytes.data(), v);
            if (f.steered && flags.gamma) {
              for (int j = 0; j < f.outputs; ++j) o[j] = gamma[256 * j + o[j]];
            }
            if (f.steered && flags.reverse && !outPlanar) std::swap(o[0], o[2]);
            for (int j = 0; j < f.outputs; ++j) {
              if (outPlanar) {
                expected[j][y * outRow + x] = static_cast<std::uint8_t>(o[j]);
              } else {
                expected[0][y * outRow + x * f.outputs + j] = static_cast<std::uint8_t>(o[j]);
              }
            }
          }
        }
        InterpolateSides(f.id, in, out, grid.bytes.data(), grid.offsets.data(), width, height,
                         flags.reverse != 0, flags.gamma ? gamma.data() : nullptr);
        for (std::size_t k = 0; k < outPlanes.size(); ++k) {
          EXPECT_EQ(outPlanes[k]->Copy(), expected[k]) << "plane " << k;
          EXPECT_TRUE(outPlanes[k]->FrontIntact()) << "plane " << k;
        }
      }
    }
  }
}

// Row and plane distances beyond 32 bits: planes of 4.3 GB, of which only the addressed pages
// are ever touched.
TEST(KernelsTest, OffsetsBeyondFourGigabytes) {
  const std::uint32_t width = 3, height = 1030, rowBytes = 1u << 22;
  const std::size_t plane = std::size_t{rowBytes} * height;
  const std::size_t size = 3 * plane;
  void* in = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  void* out = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(in, MAP_FAILED);
  ASSERT_NE(out, MAP_FAILED);
  auto* source = static_cast<std::uint8_t*>(in);
  auto* destination = static_cast<std::uint8_t*>(out);
  Grid grid(kRgbToRgb);
  std::mt19937 rng(3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (int k = 0; k < 3; ++k) {
      for (std::uint32_t x = 0; x < width; ++x)
        source[k * plane + std::size_t{y} * rowBytes + x] = static_cast<std::uint8_t>(rng());
    }
  }
  ConversionTable table;
  SelectKernel(KernelFamily::kRgbToRgb, KernelLayout::kPlane2Plane)(
      table, {source, destination, grid.bytes.data(), grid.offsets.data(), rowBytes, rowBytes,
              width, height, nullptr});
  int mismatches = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      int v[3];
      for (int k = 0; k < 3; ++k) v[k] = source[k * plane + std::size_t{y} * rowBytes + x];
      const std::array<int, 4> o = Reference(kRgbToRgb, grid.bytes.data(), v);
      for (int k = 0; k < 3; ++k) {
        mismatches += destination[k * plane + std::size_t{y} * rowBytes + x] != o[k];
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  munmap(in, size);
  munmap(out, size);
}

}  // namespace
}  // namespace tables
