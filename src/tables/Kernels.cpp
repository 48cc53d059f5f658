#include "tables/Kernels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// One body evaluates every kernel, sixteen pixels at a time in vector lanes. It is written with
// the compilers' generic vector types, so the same source is compiled for the baseline
// instruction set and for AVX2 (chosen once by CPU feature); all arithmetic is integer, so both
// give the same bytes.
//
// Per pixel the arithmetic is the table walk: cell and fraction of each input by shift and mask,
// the base node from the axis offset table, the axes ordered by fraction (largest first, equal
// fractions keep the lower axis first), then per output
//   b + ((sum over the steps of (next node - previous node) x fraction) + U/2) >> log2 U
// with U = 16 (17 nodes) or 8 (33 nodes). The body computes exactly that, rearranged so that it
// needs no branch per pixel:
//
// - Order. Bubble passes that swap only on a strictly larger fraction are a stable sort: they put
//   the axes in the order of the key (fraction descending, axis ascending). Each lane packs that
//   key with the axis stride below it; the keys of a pixel are distinct, so a min/max sorting
//   network yields the same order, and the walk visits the same nodes.
// - Weights. With path nodes g0 (base) ... gn and ordered fractions f1 >= ... >= fn,
//   b U + sum (gk - gk-1) fk = g0 (U - f1) + sum gk (fk - fk+1) + gn fn is an integer identity,
//   and b + floor((s + U/2) / U) = floor((b U + s + U/2) / U) because b is an integer. The
//   weights are >= 0 and add up to U, so each output already lies in 0..255: the clip to 0..255
//   can never change a value and is left out.
// - Every step is taken. A step with fraction 0 adds nothing, so only its reads matter. Where 255
//   is an ordinary input, a cell index is at most N - 2 and the far corner of the cell is inside
//   the grid. Where 255 stands for 256 (RGB -> CMYK), the input sits on the last node with
//   fraction 0; the body starts one node lower on that axis with the full fraction U instead.
//   That step comes first in the walk (U beats every other fraction; among several, the lower
//   axis first, as the stable order wants), it arrives on the original base node, and its term
//   (g - g') U is a whole multiple of U: the output is the same and no read leaves the grid.

namespace tables {
namespace {

// Every helper that takes or returns a vector is always inlined into the two entry points, so no
// vector crosses a call and the compilers' note on the AVX calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// A vector holds eight 32-bit lanes (the width of AVX2). A group is two vectors worked step by
// step side by side: their table look-ups are independent, so both chains of loads are in flight
// at once (with g++ about a fifth faster than one vector at a time).
constexpr int kVectorLanes = 8;
constexpr int kWays = 2;
constexpr int kGroupPixels = kWays * kVectorLanes;
typedef std::int32_t I32 __attribute__((vector_size(4 * kVectorLanes)));
typedef std::uint32_t U32 __attribute__((vector_size(4 * kVectorLanes)));
typedef std::uint8_t Bytes __attribute__((vector_size(4 * kVectorLanes)));  // four a lane
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint64_t Quads __attribute__((vector_size(16)));

// Family traits: grid geometry, fixed-point unit and whether the converter's flags apply.
struct RgbToRgbTraits {
  static constexpr int kInputs = 3;
  static constexpr int kShift = 4;  // 17 nodes: a cell spans 16 input values
  static constexpr int kOutputs = 3;
  static constexpr std::int32_t kStrides[4] = {3, 51, 867, 0};
  static constexpr int kAxisEntries = 17;         // per axis in the axis offset table
  static constexpr int kCells = 16;               // cell indices an input can give
  static constexpr bool kFullOnLastNode = false;  // 255 taken as 256
  static constexpr bool kSteered = false;         // honours reverseOutput and applyGamma
  static constexpr bool kInterpolates = true;
};
struct CmykToRgbTraits {
  static constexpr int kInputs = 4;
  static constexpr int kShift = 4;
  static constexpr int kOutputs = 3;
  static constexpr std::int32_t kStrides[4] = {3, 51, 867, 14739};
  static constexpr int kAxisEntries = 16;
  static constexpr int kCells = 16;
  static constexpr bool kFullOnLastNode = false;
  static constexpr bool kSteered = true;
  static constexpr bool kInterpolates = true;
};
struct RgbToCmykTraits {
  static constexpr int kInputs = 3;
  static constexpr int kShift = 3;  // 33 nodes: a cell spans 8 input values
  static constexpr int kOutputs = 4;
  static constexpr std::int32_t kStrides[4] = {4, 132, 4356, 0};
  static constexpr int kAxisEntries = 33;
  static constexpr int kCells = 33;  // 255 -> 256 looks up index 32
  static constexpr bool kFullOnLastNode = true;
  static constexpr bool kSteered = false;
  static constexpr bool kInterpolates = true;
};
struct RgbToLabTraits {
  static constexpr int kInputs = 3;
  static constexpr int kShift = 3;
  static constexpr int kOutputs = 3;
  static constexpr std::int32_t kStrides[4] = {3, 99, 3267, 0};
  static constexpr int kAxisEntries = 33;
  static constexpr int kCells = 32;
  static constexpr bool kFullOnLastNode = false;
  static constexpr bool kSteered = false;
  static constexpr bool kInterpolates = true;
};
struct NearestNodeTraits : CmykToRgbTraits {
  static constexpr bool kInterpolates = false;
};

// The first byte of each plane of both sides; a pixel side uses plane 0.
struct Sides {
  const std::uint8_t* source[4];
  std::uint8_t* destination[4];
  std::uint64_t sourceRowBytes;
  std::uint64_t destRowBytes;
};

struct Tables {
  const std::uint8_t* grid;
  const std::uint32_t* axisOffsets;
  const std::uint8_t* gammaCurves;
  // Sums of the offset entries of axes 0 and 1 (and of axes 2 and 3) for each pair of cell
  // indices, built once per call: one look-up serves two axes.
  const std::uint32_t* pairs[2];
};

[[gnu::always_inline]] inline I32 Max(const I32& a, const I32& b) {
  return a > b ? a : b;
}
[[gnu::always_inline]] inline I32 Min(const I32& a, const I32& b) {
  return a < b ? a : b;
}

template <class T>
[[gnu::always_inline]] inline std::int32_t Load32(const T* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The four bytes at base + offset (in elements of T) of each lane, little-endian.
template <class T>
[[gnu::always_inline]] inline I32 Gather(const T* base, const I32& offset) {
  const U32 at = (U32)offset;
  I32 r;
  for (int i = 0; i < kVectorLanes; ++i) r[i] = Load32(base + at[i]);
  return r;
}

// Eight bytes into the low half of a vector, and back.
[[gnu::always_inline]] inline Bytes16 Load8(const std::uint8_t* p) {
  std::uint64_t eight;
  std::memcpy(&eight, p, sizeof eight);
  return (Bytes16)(Quads){eight, 0};
}
[[gnu::always_inline]] inline void Store8(std::uint8_t* p, const Bytes16& b) {
  const std::uint64_t eight = ((Quads)b)[0];
  std::memcpy(p, &eight, sizeof eight);
}

template <class F, bool kSourcePlanar, bool kDestPlanar, bool kGamma, bool kReverse>
struct Pipeline {
  static constexpr int kSourceStep = kSourcePlanar ? 1 : F::kInputs;
  static constexpr int kDestStep = kDestPlanar ? 1 : F::kOutputs;
  static constexpr int kSourcePlanes = kSourcePlanar ? F::kInputs : 1;
  static constexpr int kDestPlanes = kDestPlanar ? F::kOutputs : 1;
  static constexpr std::int32_t kUnit = 1 << F::kShift;

  // The inputs of eight pixels, one channel a vector.
  [[gnu::always_inline]] static void Load(const std::uint8_t* const* source, I32* v) {
    if constexpr (kSourcePlanar) {
      for (int a = 0; a < F::kInputs; ++a) {
        v[a] = (I32)__builtin_shufflevector(Load8(source[a]), Bytes16{}, 0, 16, 16, 16, 1, 16, 16,
                                            16, 2, 16, 16, 16, 3, 16, 16, 16, 4, 16, 16, 16, 5, 16,
                                            16, 16, 6, 16, 16, 16, 7, 16, 16, 16);
      }
    } else {
      Bytes lanes;
      if constexpr (F::kInputs == 3) {
        // 24 bytes, read as 16 + 8, spread to four bytes a pixel.
        Bytes16 low;
        std::memcpy(&low, source[0], sizeof low);
        lanes = __builtin_shufflevector(low, Load8(source[0] + sizeof low), 0, 1, 2, 2, 3, 4, 5, 5,
                                        6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14, 14, 15, 16, 17, 17,
                                        18, 19, 20, 20, 21, 22, 23, 23);
      } else {
        std::memcpy(&lanes, source[0], sizeof lanes);
      }
      for (int a = 0; a < F::kInputs; ++a) v[a] = ((I32)lanes >> (8 * a)) & 255;
    }
  }

  // The outputs of the group's vectors, output j in byte j of each lane. Each step is done for
  // every vector before the next step.
  [[gnu::always_inline]] static void Evaluate(const I32 (&v)[kWays][F::kInputs], const Tables& t,
                                              I32 (&out)[kWays]) {
    I32 index[kWays][F::kInputs], fraction[kWays][F::kInputs], full[kWays][F::kInputs];
    for (int w = 0; w < kWays; ++w) {
      for (int a = 0; a < F::kInputs; ++a) {
        index[w][a] = v[w][a] >> F::kShift;
        fraction[w][a] = v[w][a] & (kUnit - 1);
        if constexpr (F::kFullOnLastNode) {
          full[w][a] = v[w][a] == 255;  // -1 where the input is 255, which stands for 256:
          index[w][a] -= full[w][a];    // cell 32, fraction 0
          fraction[w][a] &= ~full[w][a];
        }
      }
    }
    I32 base[kWays];
    for (int w = 0; w < kWays; ++w) {
      base[w] = Gather(t.pairs[0], index[w][0] + index[w][1] * F::kCells);
    }
    for (int w = 0; w < kWays; ++w) {
      if constexpr (F::kInputs == 4) {
        base[w] += Gather(t.pairs[1], index[w][2] + index[w][3] * F::kCells);
      } else {
        base[w] += Gather(t.axisOffsets + 2 * F::kAxisEntries, index[w][2]);
      }
    }
    I32 key[kWays][F::kInputs];
    for (int w = 0; w < kWays; ++w) {
      for (int a = 0; a < F::kInputs; ++a) {
        if constexpr (F::kFullOnLastNode) {
          // One node lower with the full fraction (see the top of the file).
          base[w] -= full[w][a] & F::kStrides[a];
          fraction[w][a] |= full[w][a] & kUnit;
        }
        key[w][a] = fraction[w][a] << 24 | (3 - a) << 22 | F::kStrides[a];
      }
    }
    I32 baseNode[kWays];
    for (int w = 0; w < kWays; ++w) baseNode[w] = Gather(t.grid, base[w]);
    if constexpr (!F::kInterpolates) {
      for (int w = 0; w < kWays; ++w) out[w] = baseNode[w];
    } else {
      for (int w = 0; w < kWays; ++w) SortDescending(key[w]);
      // Outputs 0 and 2 accumulate in the 16-bit halves of `low`, 1 and 3 in `high`; a sum is at
      // most 255 U + U/2, so the halves never carry into each other.
      constexpr std::int32_t kFields = 0x00FF00FF;
      I32 previous[kWays], low[kWays], high[kWays], node[kWays];
      for (int w = 0; w < kWays; ++w) {
        previous[w] = key[w][0] >> 24;
        const I32 weight = kUnit - previous[w];
        low[w] = (baseNode[w] & kFields) * weight;
        high[w] = ((baseNode[w] >> 8) & kFields) * weight;
        node[w] = base[w];
      }
      for (int k = 0; k < F::kInputs; ++k) {
        for (int w = 0; w < kWays; ++w) {
          node[w] += key[w][k] & 0x3FFFFF;
          const I32 next = k + 1 < F::kInputs ? key[w][k + 1] >> 24 : I32{};
          const I32 weight = previous[w] - next;
          previous[w] = next;
          const I32 g = StepNode(t.grid, node[w]);
          low[w] += (g & kFields) * weight;
          high[w] += ((g >> 8) & kFields) * weight;
        }
      }
      constexpr std::int32_t kHalf = kUnit / 2 * 0x00010001;
      for (int w = 0; w < kWays; ++w) {
        out[w] = (((low[w] + kHalf) >> F::kShift) & kFields) |
                 (((high[w] + kHalf) >> F::kShift) & kFields) << 8;
      }
    }
  }

  // A node reached by a step. With three outputs its four bytes are read so that they end on its
  // last byte: a step never arrives on node 0, and nothing follows the last node of the grid.
  [[gnu::always_inline]] static I32 StepNode(const std::uint8_t* grid, const I32& node) {
    if constexpr (F::kOutputs == 3) {
      return (Gather(grid, node - 1) >> 8) & 0x00FFFFFF;
    } else {
      return Gather(grid, node);
    }
  }

  [[gnu::always_inline]] static void Exchange(I32& first, I32& second) {
    const I32 larger = Max(first, second);
    second = Min(first, second);
    first = larger;
  }

  // Leaves key[0] > key[1] > ...
  [[gnu::always_inline]] static void SortDescending(I32 (&key)[F::kInputs]) {
    if constexpr (F::kInputs == 3) {
      Exchange(key[0], key[1]);
      Exchange(key[1], key[2]);
      Exchange(key[0], key[1]);
    } else {
      Exchange(key[0], key[1]);
      Exchange(key[2], key[3]);
      Exchange(key[0], key[2]);
      Exchange(key[1], key[3]);
      Exchange(key[1], key[2]);
    }
  }

  // Byte j of every lane to a plane.
  template <int j>
  [[gnu::always_inline]] static void StorePlane(const Bytes& b, std::uint8_t* plane) {
    Store8(plane, __builtin_shufflevector(b, b, j, 4 + j, 8 + j, 12 + j, 16 + j, 20 + j, 24 + j,
                                          28 + j, 0, 0, 0, 0, 0, 0, 0, 0));
  }

  // The outputs of eight pixels.
  [[gnu::always_inline]] static void Store(const I32& out, std::uint8_t* const* destination,
                                           const Tables& t) {
    Bytes b = (Bytes)out;
    if constexpr (kGamma) {
      std::uint8_t bytes[sizeof b];
      std::memcpy(bytes, &b, sizeof b);
      for (int i = 0; i < kVectorLanes; ++i) {
        for (int j = 0; j < F::kOutputs; ++j) {
          bytes[4 * i + j] = t.gammaCurves[256 * j + bytes[4 * i + j]];
        }
      }
      std::memcpy(&b, bytes, sizeof b);
    }
    if constexpr (kDestPlanar) {
      StorePlane<0>(b, destination[0]);
      StorePlane<1>(b, destination[1]);
      StorePlane<2>(b, destination[2]);
      if constexpr (F::kOutputs == 4) StorePlane<3>(b, destination[3]);
    } else if constexpr (F::kOutputs == 4) {
      std::memcpy(destination[0], &b, sizeof b);
    } else if constexpr (kReverse) {
      const Bytes16 low =
          __builtin_shufflevector(b, b, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 18, 17, 16, 22);
      std::memcpy(destination[0], &low, sizeof low);
      Store8(destination[0] + sizeof low,
             __builtin_shufflevector(b, b, 21, 20, 26, 25, 24, 30, 29, 28, 0, 0, 0, 0, 0, 0, 0, 0));
    } else {
      const Bytes16 low =
          __builtin_shufflevector(b, b, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20);
      std::memcpy(destination[0], &low, sizeof low);
      Store8(destination[0] + sizeof low,
             __builtin_shufflevector(b, b, 21, 22, 24, 25, 26, 28, 29, 30, 0, 0, 0, 0, 0, 0, 0, 0));
    }
  }

  [[gnu::always_inline]] static void Group(const std::uint8_t* const* source,
                                           std::uint8_t* const* destination, const Tables& t) {
    I32 v[kWays][F::kInputs];
    for (int w = 0; w < kWays; ++w) {
      const std::uint8_t* at[4] = {};
      for (int k = 0; k < kSourcePlanes; ++k) at[k] = source[k] + w * kVectorLanes * kSourceStep;
      Load(at, v[w]);
    }
    I32 out[kWays];
    Evaluate(v, t, out);
    for (int w = 0; w < kWays; ++w) {
      std::uint8_t* at[4] = {};
      for (int k = 0; k < kDestPlanes; ++k) at[k] = destination[k] + w * kVectorLanes * kDestStep;
      Store(out[w], at, t);
    }
  }

  // The last pixels of a row, fewer than a group, go through a group of local buffers, so that
  // only their own bytes are read and written.
  static void Tail(const std::uint8_t* const* source, std::uint8_t* const* destination,
                   std::uint32_t count, const Tables& t) {
    std::uint8_t in[4][4 * kGroupPixels] = {};
    std::uint8_t out[4][4 * kGroupPixels];
    const std::uint8_t* inPlanes[4] = {in[0], in[1], in[2], in[3]};
    std::uint8_t* outPlanes[4] = {out[0], out[1], out[2], out[3]};
    for (int k = 0; k < kSourcePlanes; ++k) std::memcpy(in[k], source[k], count * kSourceStep);
    Group(inPlanes, outPlanes, t);
    for (int k = 0; k < kDestPlanes; ++k) std::memcpy(destination[k], out[k], count * kDestStep);
  }

  static void Run(const Sides& sides, const Tables& given, std::uint32_t width,
                  std::uint32_t height) {
    std::uint32_t pairs[F::kInputs / 2][F::kCells * F::kCells];
    Tables t = given;
    for (int p = 0; p < F::kInputs / 2; ++p) {
      const std::uint32_t* first = given.axisOffsets + 2 * p * F::kAxisEntries;
      const std::uint32_t* second = first + F::kAxisEntries;
      for (int j = 0; j < F::kCells; ++j) {
        for (int i = 0; i < F::kCells; ++i) pairs[p][i + F::kCells * j] = first[i] + second[j];
      }
      t.pairs[p] = pairs[p];
    }
    const std::uint32_t whole = width / kGroupPixels * kGroupPixels;
    for (std::uint32_t y = 0; y < height; ++y) {
      const std::uint8_t* source[4] = {};
      std::uint8_t* destination[4] = {};
      for (int k = 0; k < kSourcePlanes; ++k) {
        source[k] = sides.source[k] + y * sides.sourceRowBytes;
      }
      for (int k = 0; k < kDestPlanes; ++k) {
        destination[k] = sides.destination[k] + y * sides.destRowBytes;
      }
      for (std::uint32_t x = 0; x < whole; x += kGroupPixels) {
        Group(source, destination, t);
        for (int k = 0; k < kSourcePlanes; ++k) source[k] += kGroupPixels * kSourceStep;
        for (int k = 0; k < kDestPlanes; ++k) destination[k] += kGroupPixels * kDestStep;
      }
      if (whole < width) Tail(source, destination, width - whole, t);
    }
  }
};

// The same body compiled twice: for the baseline and for AVX2.
template <class P>
__attribute__((flatten)) void RunBaseline(const Sides& sides, const Tables& t, std::uint32_t width,
                                          std::uint32_t height) {
  P::Run(sides, t, width, height);
}

#if defined(__x86_64__)
template <class P>
__attribute__((target("avx2"), flatten)) void RunAvx2(const Sides& sides, const Tables& t,
                                                      std::uint32_t width, std::uint32_t height) {
  P::Run(sides, t, width, height);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

template <class P>
void RunBest(const Sides& sides, const Tables& t, std::uint32_t width, std::uint32_t height) {
#if defined(__x86_64__)
  if (HasAvx2()) return RunAvx2<P>(sides, t, width, height);
#endif
  RunBaseline<P>(sides, t, width, height);
}

// Picks the instantiation for the flags. Families that ignore them have one; plane destinations
// are never reversed, so they have no reversed instantiation.
template <class F, bool kSourcePlanar, bool kDestPlanar>
void Interpolate(const Sides& sides, const std::uint8_t* grid, const std::uint32_t* axisOffsets,
                 std::uint32_t width, std::uint32_t height, bool reverseOutput,
                 const std::uint8_t* gammaCurves) {
  const Tables t{grid, axisOffsets, gammaCurves, {}};
  if constexpr (F::kSteered) {
    constexpr bool kCanReverse = !kDestPlanar;
    const bool reverse = reverseOutput && kCanReverse;
    if (gammaCurves != nullptr) {
      if (reverse) {
        return RunBest<Pipeline<F, kSourcePlanar, kDestPlanar, true, kCanReverse>>(sides, t, width,
                                                                                   height);
      }
      return RunBest<Pipeline<F, kSourcePlanar, kDestPlanar, true, false>>(sides, t, width, height);
    }
    if (reverse) {
      return RunBest<Pipeline<F, kSourcePlanar, kDestPlanar, false, kCanReverse>>(sides, t, width,
                                                                                  height);
    }
  }
  RunBest<Pipeline<F, kSourcePlanar, kDestPlanar, false, false>>(sides, t, width, height);
}

// A kernel: the request's buffers, the planes of a side rowBytes x height apart.
template <class F, bool kSourcePlanar, bool kDestPlanar>
void RunKernel(const ConversionTable& table, const KernelArgs& args) {
  if (args.width == 0 || args.height == 0) return;
  Sides sides{};
  const std::uint64_t sourcePlane = std::uint64_t{args.sourceRowBytes} * args.height;
  const std::uint64_t destPlane = std::uint64_t{args.destRowBytes} * args.height;
  for (int k = 0; k < (kSourcePlanar ? F::kInputs : 1); ++k) {
    sides.source[k] = args.source + k * sourcePlane;
  }
  for (int k = 0; k < (kDestPlanar ? F::kOutputs : 1); ++k) {
    sides.destination[k] = args.destination + k * destPlane;
  }
  sides.sourceRowBytes = args.sourceRowBytes;
  sides.destRowBytes = args.destRowBytes;
  const std::uint8_t* gamma = table.applyGamma != 0 ? args.gammaCurves : nullptr;
  Interpolate<F, kSourcePlanar, kDestPlanar>(sides, args.grid, args.axisOffsets, args.width,
                                             args.height, table.reverseOutput != 0, gamma);
}

template <class F>
Kernel SelectMember(KernelLayout layout) {
  switch (layout) {
    case KernelLayout::kPix2Pix:
      return RunKernel<F, false, false>;
    case KernelLayout::kPlane2Plane:
      return RunKernel<F, true, true>;
    case KernelLayout::kPlane2Pix:
      return RunKernel<F, true, false>;
    case KernelLayout::kPix2Plane:
      return RunKernel<F, false, true>;
  }
  return nullptr;
}

template <class F>
void InterpolateFamily(const SourceSide& source, const DestinationSide& destination,
                       const std::uint8_t* grid, const std::uint32_t* axisOffsets,
                       std::uint32_t width, std::uint32_t height, bool reverseOutput,
                       const std::uint8_t* gammaCurves) {
  if (width == 0 || height == 0) return;
  Sides sides{};
  for (int k = 0; k < 4; ++k) {
    sides.source[k] = source.planes[k];
    sides.destination[k] = destination.planes[k];
  }
  sides.sourceRowBytes = source.rowBytes;
  sides.destRowBytes = destination.rowBytes;
  auto run = [&](auto member) {
    member(sides, grid, axisOffsets, width, height, reverseOutput, gammaCurves);
  };
  if (source.planar) {
    if (destination.planar) return run(Interpolate<F, true, true>);
    return run(Interpolate<F, true, false>);
  }
  if (destination.planar) return run(Interpolate<F, false, true>);
  run(Interpolate<F, false, false>);
}

}  // namespace

Kernel SelectKernel(KernelFamily family, KernelLayout layout) {
  switch (family) {
    case KernelFamily::kRgbToRgb:
      return SelectMember<RgbToRgbTraits>(layout);
    case KernelFamily::kCmykToRgb:
      return SelectMember<CmykToRgbTraits>(layout);
    case KernelFamily::kRgbToCmyk:
      return SelectMember<RgbToCmykTraits>(layout);
    case KernelFamily::kRgbToLab:
      return SelectMember<RgbToLabTraits>(layout);
  }
  return nullptr;
}

void InterpolateSides(KernelFamily family, const SourceSide& source,
                      const DestinationSide& destination, const std::uint8_t* grid,
                      const std::uint32_t* axisOffsets, std::uint32_t width, std::uint32_t height,
                      bool reverseOutput, const std::uint8_t* gammaCurves) {
  switch (family) {
    case KernelFamily::kRgbToRgb:
      return InterpolateFamily<RgbToRgbTraits>(source, destination, grid, axisOffsets, width,
                                               height, reverseOutput, gammaCurves);
    case KernelFamily::kCmykToRgb:
      return InterpolateFamily<CmykToRgbTraits>(source, destination, grid, axisOffsets, width,
                                                height, reverseOutput, gammaCurves);
    case KernelFamily::kRgbToCmyk:
      return InterpolateFamily<RgbToCmykTraits>(source, destination, grid, axisOffsets, width,
                                                height, reverseOutput, gammaCurves);
    case KernelFamily::kRgbToLab:
      return InterpolateFamily<RgbToLabTraits>(source, destination, grid, axisOffsets, width,
                                               height, reverseOutput, gammaCurves);
  }
}

void NearestNodeCmykPlaneToPix(const ConversionTable& table, const KernelArgs& args) {
  RunKernel<NearestNodeTraits, true, false>(table, args);
}

}  // namespace tables
