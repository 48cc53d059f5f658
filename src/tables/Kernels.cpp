#include "tables/Kernels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#if defined(__x86_64__)
#include <immintrin.h>
// The C library's header is written in C; of the C++ compilers only g++ takes its _Bool.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#endif

// One body evaluates every kernel, two vectors of pixels at a time. It is written with the
// compilers' generic vector types, so the same source is compiled for the baseline instruction
// set and AVX2 (eight lanes) and for AVX-512 (sixteen lanes, reading pairs of nodes), chosen
// once by CPU feature; all arithmetic is integer, so every width gives the same bytes.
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
//   network yields the same order. (Axes of equal fraction may be taken in either order: the
//   node between them has weight 0.)
// - Weights. With path nodes g0 (base) ... gn and ordered fractions f1 >= ... >= fn,
//   b U + sum (gk - gk-1) fk = g0 (U - f1) + sum gk (fk - fk+1) + gn fn is an integer identity,
//   and b + floor((s + U/2) / U) = floor((b U + s + U/2) / U) because b is an integer. The
//   weights are >= 0 and add up to U, so each output already lies in 0..255: the clip to 0..255
//   can never change a value and is left out.
// - Pairs. The walk crosses axis 0 once: the nodes before that step are the first nodes
//   q0 ... qj of the walk over the other axes alone, the nodes after it are qj + s0 ... qm + s0
//   (s0 the stride of axis 0). With h0 = U, h1 >= ... >= hm the other fractions and hm+1 = 0,
//   node qi carries max(hi, f0) - max(hi+1, f0) and qi + s0 carries min(hi, f0) - min(hi+1, f0):
//   these are the weights above, and 0 on the nodes off the walk. So the body reads each qi with
//   its neighbour qi + s0 as one 8-byte element, one read per node of the shorter walk, and
//   weights both with one byte multiply-add (products and sums fit in 16 bits).
// - Base node. Where the axis offset table holds cell index x stride on every axis (as it is
//   always built), the base node is that sum, computed in the lanes; any other table is looked
//   up, two axes a look-up. Both give the table's own sum.
// - Every step is taken. A step with fraction 0 adds nothing, so only its reads matter. Where 255
//   is an ordinary input, a cell index is at most N - 2 and every corner of the cell (all the
//   body reads) is inside the grid. Where 255 stands for 256 (RGB -> CMYK), the input sits on the
//   last node with fraction 0; the body starts one node lower on that axis with the full fraction U
//   instead. That step comes first in the walk (U beats every other fraction; among several, the
//   lower axis first, as the stable order wants), it arrives on the original base node, and its
//   term (g - g') U is a whole multiple of U: the output is the same and no read leaves the grid.

namespace tables {
namespace {

// Every helper that takes or returns a vector is always inlined into the two entry points, so no
// vector crosses a call and the compilers' note on the AVX calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// A vector holds eight 32-bit lanes (baseline and AVX2) or sixteen (AVX-512). A group is two
// vectors worked step by step side by side: their table look-ups are independent, so both chains
// of loads are in flight at once (with g++ about a fifth faster than one vector at a time).
constexpr int kWays = 2;
// With sixteen lanes, the pairs of nodes of the first vector of a group are read with the gather
// instruction and those of the second lane by lane, so that the gather unit and the load ports
// work side by side: faster than either alone (reading every vector lane by lane was faster
// still in some runs, but its speed changed by up to a half from one copy of the same program to
// another).
constexpr int kGatheredWays = 1;

typedef std::int32_t I32x8 __attribute__((vector_size(32)));
typedef std::uint32_t U32x8 __attribute__((vector_size(32)));
typedef std::uint8_t U8x8 __attribute__((vector_size(8)));
typedef std::uint8_t U8x16 __attribute__((vector_size(16)));
typedef std::uint8_t U8x32 __attribute__((vector_size(32)));
typedef std::int32_t I32x16 __attribute__((vector_size(64)));
typedef std::uint32_t U32x16 __attribute__((vector_size(64)));
typedef std::uint8_t U8x64 __attribute__((vector_size(64)));
typedef std::uint64_t U64x4 __attribute__((vector_size(32)));
typedef std::uint64_t U64x8 __attribute__((vector_size(64)));
typedef long long I64x8 __attribute__((vector_size(64)));
typedef std::uint16_t U16x16 __attribute__((vector_size(32)));
typedef std::uint16_t U16x32 __attribute__((vector_size(64)));
typedef std::int16_t I16x32 __attribute__((vector_size(64)));
typedef char C8x64 __attribute__((vector_size(64)));

// The vector types of a width: 32-bit lanes, their bytes (four a lane), one byte a lane, two
// bytes a lane, and as many 64-bit and 16-bit lanes as fill a vector.
template <int kLanes>
struct Vectors;
template <>
struct Vectors<8> {
  using I32 = I32x8;
  using U32 = U32x8;
  using Bytes = U8x32;
  using Narrow = U8x8;
  using Half = U8x16;
  using U64 = U64x4;
  using U16 = U16x16;
};
template <>
struct Vectors<16> {
  using I32 = I32x16;
  using U32 = U32x16;
  using Bytes = U8x64;
  using Narrow = U8x16;
  using Half = U8x32;
  using U64 = U64x8;
  using U16 = U16x32;
};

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
  // Whether every entry of the axis offset table is cell index x stride, as the tables are
  // built: the base node is then computed, not looked up.
  bool regularOffsets;
  // Otherwise: sums of the offset entries of axes 0 and 1 (and of axes 2 and 3) for each pair of
  // cell indices, built once per call: one look-up serves two axes.
  const std::uint32_t* pairs[2];
};

template <class V>
[[gnu::always_inline]] inline V Max(const V& a, const V& b) {
  return a > b ? a : b;
}
template <class V>
[[gnu::always_inline]] inline V Min(const V& a, const V& b) {
  return a < b ? a : b;
}

template <class T>
[[gnu::always_inline]] inline std::int32_t Load32(const T* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The four bytes at base + offset (in elements of T) of each lane, little-endian. Sixteen lanes
// are only ever compiled for AVX-512, whose gather instruction g++ lets a generic helper name
// (the builtin is declared once <immintrin.h> is in); clang checks the target where the builtin
// is written, so there the lanes are loaded one by one.
template <class V, class T>
[[gnu::always_inline]] inline V Gather(const T* base, const V& offset) {
#if defined(__x86_64__) && !defined(__clang__)
  if constexpr (sizeof(V) == 64) {
    return (V)__builtin_ia32_gathersiv16si((I32x16){}, base, (I32x16)offset, 0xFFFF, sizeof(T));
  }
#endif
  V r;
  for (std::size_t i = 0; i < sizeof(V) / 4; ++i) {
    r[i] = Load32(base + static_cast<std::uint32_t>(offset[i]));
  }
  return r;
}

// The eight bytes at base + offset of each lane, little-endian (sixteen lanes: AVX-512's gather
// of 64-bit elements, as above).
template <class V, class H>
[[gnu::always_inline]] inline V GatherPairs(const std::uint8_t* base, const H& offset) {
#if defined(__x86_64__) && !defined(__clang__)
  if constexpr (sizeof(V) == 64) {
    return (V)__builtin_ia32_gathersiv8di((I64x8){}, base, (I32x8)offset, 0xFF, 1);
  }
#endif
  V r;
  for (std::size_t i = 0; i < sizeof(V) / 8; ++i) {
    std::uint64_t v;
    std::memcpy(&v, base + static_cast<std::uint32_t>(offset[i]), sizeof v);
    r[i] = v;
  }
  return r;
}

// Each 16-bit lane of the result: the sum of the products of the two bytes of data and weights
// below it. No product sum exceeds 16 bits here (bytes of data times weights that add up to at
// most 16), so AVX-512's saturating byte multiply-add gives the same.
template <class W, class B>
[[gnu::always_inline]] inline W MultiplyAddPairs(const B& data, const B& weights) {
#if defined(__x86_64__) && !defined(__clang__)
  if constexpr (sizeof(B) == 64) {
    return (W)__builtin_ia32_pmaddubsw512_mask((C8x64)data, (C8x64)weights, (I16x32){}, 0xFFFFFFFF);
  }
#endif
  const W d = (W)data, w = (W)weights;
  return (d & 255) * (w & 255) + (d >> 8) * (w >> 8);
}

template <class V>
[[gnu::always_inline]] inline V LoadVector(const std::uint8_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
[[gnu::always_inline]] inline void StoreVector(std::uint8_t* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// The bytes Pick(i) of the two vectors a and b taken together (b's bytes numbered after a's).
template <class Pick, class V, std::size_t... I>
[[gnu::always_inline]] inline auto Shuffle(const V& a, const V& b, std::index_sequence<I...>) {
  return __builtin_shufflevector(a, b, Pick::At(I)...);
}

// a followed by b, in a vector twice as long. Widening by steps of two keeps the compilers'
// shuffles in registers.
template <class V, std::size_t... I>
[[gnu::always_inline]] inline auto Concat(const V& a, const V& b, std::index_sequence<I...>) {
  return __builtin_shufflevector(a, b, I...);
}
template <class V>
[[gnu::always_inline]] inline auto Concat(const V& a, const V& b) {
  return Concat(a, b, std::make_index_sequence<2 * sizeof(V) / sizeof(a[0])>{});
}

// The eight bytes at base + offset of each lane, for the lanes of offset's lower half and of its
// upper half, read one by one. The offsets leave the vector two at a time (one 64-bit move, then
// a shift): on AVX-512 these reads take less time than the gather instruction's.
template <class V, class I>
[[gnu::always_inline]] inline void LoadPairs(const std::uint8_t* base, const I& offset,
                                             V (&pairs)[2]) {
  typedef std::uint64_t U64x2 __attribute__((vector_size(16)));
  static_assert(sizeof(V) == 64 && sizeof(I) == 64, "sixteen lanes");
  auto load = [&](std::uint64_t at) {
    std::uint64_t v;
    std::memcpy(&v, base + static_cast<std::uint32_t>(at), sizeof v);
    return v;
  };
  const V twos = (V)offset;
  for (int h = 0; h < 2; ++h) {
    U64x2 q[4];
    for (int k = 0; k < 4; ++k) {
      const std::uint64_t two = twos[4 * h + k];
      q[k] = (U64x2){load(two), load(two >> 32)};
    }
    pairs[h] = (V)Concat(Concat(q[0], q[1]), Concat(q[2], q[3]));
  }
}

// Byte shuffles of a width: spreading inputs to four bytes a lane and gathering outputs back.
template <int kLanes>
struct Shuffles {
  // Byte i of the low quarter to lane i, zero above it (index 4 kLanes - 1 is a zero byte).
  struct Widen {
    static constexpr int At(std::size_t i) { return i % 4 == 0 ? int(i / 4) : 4 * kLanes - 1; }
  };
  // Three bytes a pixel to four bytes a lane.
  struct Spread {
    static constexpr int At(std::size_t i) { return int(3 * (i / 4) + (i % 4 < 2 ? i % 4 : 2)); }
  };
  // Byte j of every lane.
  template <int j>
  struct PlaneOf {
    static constexpr int At(std::size_t i) { return int(4 * i + j); }
  };
  // The low byte of each 16-bit lane of two vectors.
  struct LowBytes {
    static constexpr int At(std::size_t i) { return int(2 * i); }
  };
  // Lanes h kLanes / 2 to (h + 1) kLanes / 2 - 1.
  template <int h>
  struct HalfOf {
    static constexpr int At(std::size_t i) { return int(h * kLanes / 2 + i); }
  };
  // Each lane of half h twice.
  template <int h>
  struct Twice {
    static constexpr int At(std::size_t i) { return int(h * kLanes / 2 + i / 2); }
  };
  // Of the eight bytes read for a pair of nodes kNodeBytes apart (the first from byte first on),
  // channel by channel the byte of the first node and that of the second; a node of three bytes
  // has a zero fourth pair (index 4 kLanes: the first byte of a zero vector).
  template <int first, int kNodeBytes>
  struct Interleave {
    static constexpr int At(std::size_t i) {
      const int pair = int(i / 8), c = int(i % 8 / 2), second = int(i % 2);
      return 8 * pair + (c < kNodeBytes ? first + c + second * kNodeBytes : 0);
    }
  };
  // Bytes 0, 1, 2 (or 2, 1, 0) of every lane, from byte first of the packed pixels on.
  template <bool kReverse, int first>
  struct Pack {
    static constexpr int At(std::size_t i) {
      const int m = first + int(i), c = m % 3;
      return 4 * (m / 3) + (kReverse ? 2 - c : c);
    }
  };
};

template <class F, int kLanes, bool kSourcePlanar, bool kDestPlanar, bool kGamma, bool kReverse>
struct Pipeline {
  using I32 = typename Vectors<kLanes>::I32;
  using Bytes = typename Vectors<kLanes>::Bytes;
  using Narrow = typename Vectors<kLanes>::Narrow;
  using Half = typename Vectors<kLanes>::Half;
  using U64 = typename Vectors<kLanes>::U64;
  using U16 = typename Vectors<kLanes>::U16;
  using S = Shuffles<kLanes>;
  static constexpr int kGroupPixels = kWays * kLanes;
  // The vectors of a group read with the gather instruction. CMYK to packed pixels keeps it for
  // both: there the mixed reads gained 2 % at best (planes: lost 4 %), and lost a third in some
  // copies of the program.
  static constexpr int kGathered = F::kInputs == 4 && !kDestPlanar ? kWays : kGatheredWays;
  static constexpr int kSourceStep = kSourcePlanar ? 1 : F::kInputs;
  static constexpr int kDestStep = kDestPlanar ? 1 : F::kOutputs;
  static constexpr int kSourcePlanes = kSourcePlanar ? F::kInputs : 1;
  static constexpr int kDestPlanes = kDestPlanar ? F::kOutputs : 1;
  static constexpr std::int32_t kUnit = 1 << F::kShift;

  // The inputs of a vector of pixels, one channel a vector.
  [[gnu::always_inline]] static void Load(const std::uint8_t* const* source, I32* v) {
    constexpr auto kBytes = std::make_index_sequence<4 * kLanes>{};
    if constexpr (kSourcePlanar) {
      for (int a = 0; a < F::kInputs; ++a) {
        const Bytes plane = Concat(Concat(LoadVector<Narrow>(source[a]), Narrow{}), Half{});
        v[a] = (I32)Shuffle<typename S::Widen>(plane, plane, kBytes);
      }
    } else {
      Bytes lanes;
      if constexpr (F::kInputs == 3) {
        // Three bytes a pixel, read as two thirds and one third, spread to four a lane.
        const Half rest = Concat(LoadVector<Narrow>(source[0] + sizeof(Half)), Narrow{});
        lanes = Shuffle<typename S::Spread>(LoadVector<Half>(source[0]), rest, kBytes);
      } else {
        lanes = LoadVector<Bytes>(source[0]);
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
          // -1 where the input is 255, which stands for 256. The walk takes it one node lower
          // with the full fraction (see the top of the file): cell 31 as for 255, fraction 7 + 1.
          full[w][a] = v[w][a] == 255;
          fraction[w][a] -= full[w][a];
        }
      }
    }
    I32 base[kWays];
    if (t.regularOffsets) {
      for (int w = 0; w < kWays; ++w) {
        base[w] = index[w][0] * F::kStrides[0];
        for (int a = 1; a < F::kInputs; ++a) base[w] += index[w][a] * F::kStrides[a];
      }
    } else {
      // A table given otherwise is followed as given: the node of cell 32 less one stride.
      if constexpr (F::kFullOnLastNode) {
        for (int w = 0; w < kWays; ++w) {
          for (int a = 0; a < F::kInputs; ++a) index[w][a] -= full[w][a];
        }
      }
      for (int w = 0; w < kWays; ++w) {
        base[w] = Gather(t.pairs[0], index[w][0] + index[w][1] * F::kCells);
      }
      for (int w = 0; w < kWays; ++w) {
        if constexpr (F::kInputs == 4) {
          base[w] += Gather(t.pairs[1], index[w][2] + index[w][3] * F::kCells);
        } else {
          base[w] += Gather(t.axisOffsets + 2 * F::kAxisEntries, index[w][2]);
        }
        if constexpr (F::kFullOnLastNode) {
          for (int a = 0; a < F::kInputs; ++a) base[w] -= full[w][a] & F::kStrides[a];
        }
      }
    }
    I32 key[kWays][F::kInputs];
    for (int w = 0; w < kWays; ++w) {
      for (int a = 0; a < F::kInputs; ++a) {
        key[w][a] = fraction[w][a] << 24 | (3 - a) << 22 | F::kStrides[a];
      }
    }
    if constexpr (!F::kInterpolates) {
      for (int w = 0; w < kWays; ++w) out[w] = Gather(t.grid, base[w]);
    } else if constexpr (kLanes == 16) {
      WalkPairs(t.grid, base, fraction, key, out);
    } else {
      WalkNodes(t.grid, base, key, out);
    }
  }

  // The walk in pairs (see the top of the file). Level i: the node reached by the first i steps
  // of the other axes and its neighbour along axis 0, with the weights max(h_i, f0) -
  // max(h_i+1, f0) and min(h_i, f0) - min(h_i+1, f0).
  [[gnu::always_inline]] static void WalkPairs(const std::uint8_t* grid, const I32 (&base)[kWays],
                                               const I32 (&fraction)[kWays][F::kInputs],
                                               I32 (&key)[kWays][F::kInputs], I32 (&out)[kWays]) {
    constexpr int kOthers = F::kInputs - 1;
    for (int w = 0; w < kWays; ++w) SortDescending<kOthers>(key[w] + 1);
    constexpr int kLater = F::kOutputs == 3 ? 2 : 0;
    U16 sum[kWays][2] = {};
    I32 node[kWays], low[kWays], high[kWays];
    for (int w = 0; w < kWays; ++w) {
      node[w] = base[w];
      low[w] = fraction[w][0];
      high[w] = I32{} + kUnit;
    }
#pragma GCC unroll 4
    for (int i = 1; i <= kOthers + 1; ++i) {
      I32 first[kWays], second[kWays];
      for (int w = 0; w < kWays; ++w) {
        const I32 next = i <= kOthers ? key[w][i] >> 24 : I32{};
        const I32 nextLow = Min(next, fraction[w][0]);
        const I32 nextHigh = Max(next, fraction[w][0]);
        first[w] = high[w] - nextHigh;
        second[w] = low[w] - nextLow;
        low[w] = nextLow;
        high[w] = nextHigh;
      }
      if (i == 1) {
        AddPairs<0>(grid, node, first, second, sum);
      } else {
        AddPairs<kLater>(grid, node, first, second, sum);
      }
      for (int w = 0; w < kWays && i <= kOthers; ++w) node[w] += key[w][i] & 0x3FFFFF;
    }
    for (int w = 0; w < kWays; ++w) {
      // Each rounded sum is at most 255: its low byte is the output.
      const U16 rounded[2] = {(sum[w][0] + kUnit / 2) >> F::kShift,
                              (sum[w][1] + kUnit / 2) >> F::kShift};
      out[w] = (I32)Shuffle<typename S::LowBytes>((Bytes)rounded[0], (Bytes)rounded[1],
                                                  std::make_index_sequence<4 * kLanes>{});
    }
  }

  // The walk node by node, for eight lanes: without a 64-bit gather and a byte multiply-add,
  // pairs cost them more than the reads they save. Outputs 0 and 2 accumulate in the 16-bit
  // halves of `low`, 1 and 3 in `high`; a sum is at most 255 U + U/2, so the halves never carry
  // into each other.
  [[gnu::always_inline]] static void WalkNodes(const std::uint8_t* grid, const I32 (&base)[kWays],
                                               I32 (&key)[kWays][F::kInputs], I32 (&out)[kWays]) {
    for (int w = 0; w < kWays; ++w) SortDescending<F::kInputs>(key[w]);
    constexpr std::int32_t kFields = 0x00FF00FF;
    I32 previous[kWays], low[kWays], high[kWays], node[kWays];
    for (int w = 0; w < kWays; ++w) {
      const I32 baseNode = Gather(grid, base[w]);
      previous[w] = key[w][0] >> 24;
      const I32 weight = kUnit - previous[w];
      low[w] = (baseNode & kFields) * weight;
      high[w] = ((baseNode >> 8) & kFields) * weight;
      node[w] = base[w];
    }
    for (int k = 0; k < F::kInputs; ++k) {
      for (int w = 0; w < kWays; ++w) {
        node[w] += key[w][k] & 0x3FFFFF;
        const I32 next = k + 1 < F::kInputs ? key[w][k + 1] >> 24 : I32{};
        const I32 weight = previous[w] - next;
        previous[w] = next;
        const I32 g = StepNode(grid, node[w]);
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

  // A node reached by a step. With three outputs its four bytes are read so that they end on its
  // last byte: a step never arrives on node 0, and nothing follows the last node of the grid.
  [[gnu::always_inline]] static I32 StepNode(const std::uint8_t* grid, const I32& node) {
    if constexpr (F::kOutputs == 3) {
      return (Gather(grid, node - 1) >> 8) & 0x00FFFFFF;
    } else {
      return Gather(grid, node);
    }
  }

  // Adds a level's pairs of nodes, weighted, to the sums: each pair read as eight bytes from
  // byte first on. Three-byte nodes past the base level are read from two bytes before the node,
  // so that the read ends on the last byte of its neighbour (nothing follows the last node of the
  // grid); the base node may be node 0, and its neighbour is never the last node, so it is read
  // from the node on.
  template <int first>
  [[gnu::always_inline]] static void AddPairs(const std::uint8_t* grid, const I32 (&node)[kWays],
                                              const I32 (&firstWeight)[kWays],
                                              const I32 (&secondWeight)[kWays],
                                              U16 (&sum)[kWays][2]) {
    constexpr auto kHalfLanes = std::make_index_sequence<kLanes / 2>{};
    constexpr auto kAllLanes = std::make_index_sequence<kLanes>{};
    constexpr auto kBytes = std::make_index_sequence<4 * kLanes>{};
    U64 pairs[kWays][2];
    for (int w = 0; w < kWays; ++w) {
      const I32 from = node[w] - first;
      if (w >= kGathered) {
        LoadPairs(grid, from, pairs[w]);
        continue;
      }
      pairs[w][0] =
          GatherPairs<U64>(grid, Shuffle<typename S::template HalfOf<0>>(from, from, kHalfLanes));
      pairs[w][1] =
          GatherPairs<U64>(grid, Shuffle<typename S::template HalfOf<1>>(from, from, kHalfLanes));
    }
    for (int w = 0; w < kWays; ++w) {
      // Both weights in one 16-bit lane, once per channel of the pixel's eight bytes.
      const I32 weights = (firstWeight[w] | secondWeight[w] << 8) * 0x00010001;
      const I32 twice[2] = {Shuffle<typename S::template Twice<0>>(weights, weights, kAllLanes),
                            Shuffle<typename S::template Twice<1>>(weights, weights, kAllLanes)};
      for (int h = 0; h < 2; ++h) {
        const Bytes bytes = Shuffle<typename S::template Interleave<first, F::kOutputs>>(
            (Bytes)pairs[w][h], (Bytes)pairs[w][h], kBytes);
        sum[w][h] += MultiplyAddPairs<U16>(bytes, (Bytes)twice[h]);
      }
    }
  }

  [[gnu::always_inline]] static void Exchange(I32& first, I32& second) {
    const I32 larger = Max(first, second);
    second = Min(first, second);
    first = larger;
  }

  // Leaves key[0] > key[1] > ... > key[kCount - 1].
  template <int kCount>
  [[gnu::always_inline]] static void SortDescending(I32* key) {
    if constexpr (kCount == 2) {
      Exchange(key[0], key[1]);
    } else if constexpr (kCount == 3) {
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
    const Narrow n =
        Shuffle<typename S::template PlaneOf<j>>(b, b, std::make_index_sequence<kLanes>{});
    StoreVector(plane, n);
  }

  // The outputs of a vector of pixels.
  [[gnu::always_inline]] static void Store(const I32& out, std::uint8_t* const* destination,
                                           const Tables& t) {
    Bytes b = (Bytes)out;
    if constexpr (kGamma) {
      std::uint8_t bytes[sizeof b];
      std::memcpy(bytes, &b, sizeof b);
      for (int i = 0; i < kLanes; ++i) {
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
      StoreVector(destination[0], b);
    } else {
      // Two thirds of the packed pixels, then the last third.
      constexpr int kFirst = 2 * kLanes;
      const Half first =
          Shuffle<typename S::template Pack<kReverse, 0>>(b, b, std::make_index_sequence<kFirst>{});
      const Narrow last = Shuffle<typename S::template Pack<kReverse, kFirst>>(
          b, b, std::make_index_sequence<kLanes>{});
      StoreVector(destination[0], first);
      StoreVector(destination[0] + kFirst, last);
    }
  }

  [[gnu::always_inline]] static void Group(const std::uint8_t* const* source,
                                           std::uint8_t* const* destination, const Tables& t) {
    I32 v[kWays][F::kInputs];
    for (int w = 0; w < kWays; ++w) {
      const std::uint8_t* at[4] = {};
      for (int k = 0; k < kSourcePlanes; ++k) at[k] = source[k] + w * kLanes * kSourceStep;
      Load(at, v[w]);
    }
    I32 out[kWays];
    Evaluate(v, t, out);
    for (int w = 0; w < kWays; ++w) {
      std::uint8_t* at[4] = {};
      for (int k = 0; k < kDestPlanes; ++k) at[k] = destination[k] + w * kLanes * kDestStep;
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
    t.regularOffsets = true;
    for (int a = 0; a < F::kInputs; ++a) {
      for (int i = 0; i < F::kAxisEntries; ++i) {
        if (given.axisOffsets[a * F::kAxisEntries + i] != std::uint32_t(i * F::kStrides[a])) {
          t.regularOffsets = false;
        }
      }
    }
    for (int p = 0; !t.regularOffsets && p < F::kInputs / 2; ++p) {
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

// The same body compiled three times: eight lanes for the baseline and for AVX2, sixteen for
// AVX-512.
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

template <class P>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi"), flatten)) void RunAvx512(
    const Sides& sides, const Tables& t, std::uint32_t width, std::uint32_t height) {
  P::Run(sides, t, width, height);
}
#endif

KernelIsa Supported() {
#if defined(__x86_64__)
  // The C library has read the processor's features (those the system lets programs use) as
  // the program started; asking it costs nothing, where the compiler's own check runs CPUID at
  // every start, which a virtual machine traps.
  if (CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512VL) &&
      CPU_FEATURE_ACTIVE(AVX512DQ) && CPU_FEATURE_ACTIVE(AVX512_VBMI)) {
    return KernelIsa::kAvx512;
  }
  if (CPU_FEATURE_ACTIVE(AVX2)) return KernelIsa::kAvx2;
#endif
  return KernelIsa::kBaseline;
}

std::atomic<KernelIsa>& Chosen() {
  static std::atomic<KernelIsa> chosen{Supported()};
  return chosen;
}

template <class F, bool... kFlags>
void RunBest(const Sides& sides, const Tables& t, std::uint32_t width, std::uint32_t height) {
  switch (Chosen().load(std::memory_order_relaxed)) {
#if defined(__x86_64__)
    case KernelIsa::kAvx512:
      return RunAvx512<Pipeline<F, 16, kFlags...>>(sides, t, width, height);
    case KernelIsa::kAvx2:
      return RunAvx2<Pipeline<F, 8, kFlags...>>(sides, t, width, height);
#endif
    default:
      return RunBaseline<Pipeline<F, 8, kFlags...>>(sides, t, width, height);
  }
}

// Picks the instantiation for the flags. Families that ignore them have one; plane destinations
// are never reversed, so they have no reversed instantiation.
template <class F, bool kSourcePlanar, bool kDestPlanar>
void Interpolate(const Sides& sides, const std::uint8_t* grid, const std::uint32_t* axisOffsets,
                 std::uint32_t width, std::uint32_t height, bool reverseOutput,
                 const std::uint8_t* gammaCurves) {
  const Tables t{grid, axisOffsets, gammaCurves, false, {}};
  if constexpr (F::kSteered) {
    constexpr bool kCanReverse = !kDestPlanar;
    const bool reverse = reverseOutput && kCanReverse;
    if (gammaCurves != nullptr) {
      if (reverse) {
        return RunBest<F, kSourcePlanar, kDestPlanar, true, kCanReverse>(sides, t, width, height);
      }
      return RunBest<F, kSourcePlanar, kDestPlanar, true, false>(sides, t, width, height);
    }
    if (reverse) {
      return RunBest<F, kSourcePlanar, kDestPlanar, false, kCanReverse>(sides, t, width, height);
    }
  }
  RunBest<F, kSourcePlanar, kDestPlanar, false, false>(sides, t, width, height);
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

KernelIsa UseKernelIsa(KernelIsa isa) {
  const KernelIsa best = Supported();
  if (isa > best) isa = best;
  Chosen().store(isa, std::memory_order_relaxed);
  return isa;
}

void NearestNodeCmykPlaneToPix(const ConversionTable& table, const KernelArgs& args) {
  RunKernel<NearestNodeTraits, true, false>(table, args);
}

}  // namespace tables
