#include "imagefiles/LzwDecoder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "imagefiles/LzwCodes.h"

namespace imagefiles {
namespace {

using namespace lzw;

constexpr uint32_t kCodes = 1u << kMaxBits;
// The bytes of a string kept in its table entry: strings this short are written in one store.
constexpr unsigned kHeadBytes = 8;

// Moves `Bytes` bytes from `from` to `to` through a register: `to` may overlap what lies after
// `from`, as long as the bytes read were written before.
template <std::size_t Bytes>
inline void Move(uint8_t* to, const uint8_t* from) {
  uint8_t chunk[Bytes];
  std::memcpy(chunk, from, Bytes);
  std::memcpy(to, chunk, Bytes);
}

// Every code's string: its first bytes (a byte per 8 bits, the first lowest), its length and,
// for the longer ones, where it lies in the output (the string before it plus one byte). One
// entry more than there are codes: the next code's is filled in ahead, also when none is left.
struct Table {
  uint64_t head[kCodes + 1];
  uint16_t length[kCodes + 1];
  std::size_t start[kCodes + 1];
};

// Writes a string of `length` > 8 bytes found at `from` to `to` in moves of 8 or 16 bytes, the
// last of which may write past the string's end; `to` is at least min(length - 1, 16) bytes
// past `from` (a string may be the one before it plus its own first byte, read as written).
inline void WriteRoomy(uint8_t* to, const uint8_t* from, std::size_t length) {
  if (length <= 16) {
    Move<8>(to, from);
    Move<8>(to + 8, from + 8);
    return;
  }
  for (std::size_t i = 0; i < length; i += 16) Move<16>(to + i, from + i);
}

// Writes the `count` first bytes of `head` (count <= 8) one by one.
inline void WriteHead(uint8_t* to, uint64_t head, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<uint8_t>(head >> (8 * i));
}

// Writes a string of `length` bytes found at `from` to `to`, cut to the `room` bytes left:
// forward, `to` at least min(length - 1, 16) bytes past `from` (a string may be the one
// before it plus its own first byte, read as it is written).
inline void WriteLong(uint8_t* to, const uint8_t* from, std::size_t length, std::size_t room) {
  const std::size_t count = std::min(length, room);
  std::size_t i = 0;
  if (length > 16) {
    for (; i + 16 <= count; i += 16) Move<16>(to + i, from + i);
  }
  for (; i + 8 <= count; i += 8) Move<8>(to + i, from + i);
  for (; i < count; ++i) to[i] = from[i];
}

// Sixteen samples at once for undoing the horizontal predictor.
typedef uint8_t U8x16 __attribute__((vector_size(16)));

// The samples moved `Shift` lanes up (Shift > 0) or down (Shift < 0), zeros shifted in.
template <int Shift, int... I>
inline U8x16 Shifted(U8x16 v, std::integer_sequence<int, I...>) {
  const U8x16 zero{};
  return __builtin_shufflevector(
      zero, v, (I >= Shift && I - Shift < 16 ? 16 + I - Shift : 0)...);
}
template <int Shift>
inline U8x16 Shifted(U8x16 v) {
  return Shifted<Shift>(v, std::make_integer_sequence<int, 16>{});
}

// Each lane plus the lanes `Step`, 2 `Step`, 4 `Step`... below it.
template <int Step>
inline U8x16 Accumulated(U8x16 v) {
  v += Shifted<Step>(v);
  if constexpr (2 * Step < 16) return Accumulated<2 * Step>(v);
  return v;
}

// The last pixel of `v` repeated, for pixels of 1, 2 or 4 samples: one shuffle of its lanes of
// a pixel each (SSE2 has no byte shuffle).
template <int Samples>
inline U8x16 LastPixel(U8x16 v) {
  if constexpr (Samples == 1) {
    return __builtin_shufflevector(v, v, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                   15);
  } else if constexpr (Samples == 2) {
    typedef uint16_t U16x8 __attribute__((vector_size(16)));
    const auto pixels = reinterpret_cast<U16x8>(v);
    return reinterpret_cast<U8x16>(__builtin_shufflevector(pixels, pixels, 7, 7, 7, 7, 7, 7, 7, 7));
  } else {
    typedef uint32_t U32x4 __attribute__((vector_size(16)));
    const auto pixels = reinterpret_cast<U32x4>(v);
    return reinterpret_cast<U8x16>(__builtin_shufflevector(pixels, pixels, 3, 3, 3, 3));
  }
}

// A row's sums for pixels of `Samples` bytes, sixteen bytes at a time: the sums within the
// sixteen, plus the last pixel before them repeated (one shuffle, or a shift down and doubling
// shifts up where a pixel does not divide sixteen).
template <int Samples>
void UndoDifferences(uint8_t* row, std::size_t rowBytes) {
  U8x16 before{};
  std::size_t i = 0;
  for (; i + 16 <= rowBytes; i += 16) {
    U8x16 v;
    std::memcpy(&v, row + i, 16);
    v = Accumulated<Samples>(v) + before;
    std::memcpy(row + i, &v, 16);
    if constexpr (16 % Samples == 0) {
      before = LastPixel<Samples>(v);
    } else {
      before = Accumulated<Samples>(Shifted<Samples - 16>(v));
    }
  }
  for (i = std::max<std::size_t>(i, Samples); i < rowBytes; ++i) {
    row[i] = static_cast<uint8_t>(row[i] + row[i - Samples]);
  }
}

}  // namespace

void UndoHorizontalDifferences(uint8_t* row, std::size_t rowBytes, unsigned samplesPerPixel) {
  switch (samplesPerPixel) {
    case 1:
      return UndoDifferences<1>(row, rowBytes);
    case 2:
      return UndoDifferences<2>(row, rowBytes);
    case 3:
      return UndoDifferences<3>(row, rowBytes);
    case 4:
      return UndoDifferences<4>(row, rowBytes);
    case 5:
      return UndoDifferences<5>(row, rowBytes);
    default:
      for (std::size_t i = samplesPerPixel; i < rowBytes; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + row[i - samplesPerPixel]);
      }
  }
}

bool DecodeLzwStrip(const uint8_t* stored, std::size_t storedBytes, uint8_t* out,
                    std::size_t size) {
  if (size == 0) return true;
  Table table;
  for (unsigned b = 0; b < 256; ++b) {
    table.head[b] = b;
    table.length[b] = 1;
  }
  // A length of 0 marks the codes that are no string: the clear and end codes and those past
  // the next one.
  std::memset(table.length + kClearCode, 0, (kCodes + 1 - kClearCode) * sizeof table.length[0]);
  std::size_t bitAt = 0;  // the next code's first bit, counted from the first byte's top bit
  unsigned codeBits = kMinBits;
  uint32_t widerAt = (1u << kMinBits) - 1;  // the next code that widens the codes
  uint32_t nextCode = kFirstCode;
  // The string before: its first bytes, length and place.
  uint64_t previousHead = 0;
  std::size_t previousLength = 0, previousAt = 0;
  std::size_t at = 0;

  // The next code into `code`, one at a time; false when the stored bytes end first.
  auto take = [&](uint32_t & code) __attribute__((always_inline)) {
    const std::size_t byte = bitAt >> 3;
    uint64_t word = 0;
    if (byte + 8 <= storedBytes) {
      std::memcpy(&word, stored + byte, 8);
      word = __builtin_bswap64(word);
    } else {
      if (codeBits > storedBytes * 8 - bitAt) return false;
      for (std::size_t i = 0; byte + i < storedBytes; ++i) {
        word |= uint64_t{stored[byte + i]} << (56 - 8 * i);
      }
    }
    code = static_cast<uint32_t>((word << (bitAt & 7)) >> (64 - codeBits));
    bitAt += codeBits;
    return true;
  };
  // The next code's string is the one before plus a byte: its length and place are known
  // already, which makes the next code valid; its bytes are set when the byte is known.
  auto reserve = [&]() __attribute__((always_inline)) {
    table.length[nextCode] = static_cast<uint16_t>(previousLength + 1);
    table.start[nextCode] = previousAt;
  };
  // The string of `code` (a string of `length` bytes) written, and the new code's string
  // completed with its first byte.
  auto step = [&](uint32_t code, std::size_t length, auto roomy) __attribute__((always_inline)) {
    // The string added ends with this string's first byte: the one before's own when this
    // is the string being added.
    const uint64_t known = table.head[code];
    const bool isAdded = code == nextCode;
    const uint64_t first = (isAdded ? previousHead : known) & 0xff;
    const uint64_t added =
        previousLength < kHeadBytes ? previousHead | first << (8 * previousLength) : previousHead;
    table.head[nextCode] = added;
    const uint64_t head = isAdded ? added : known;
    previousHead = head;
    previousLength = length;
    previousAt = at;
    if constexpr (decltype(roomy)::value) {
      if (length <= kHeadBytes) {
        std::memcpy(out + at, &head, kHeadBytes);
      } else {
        WriteRoomy(out + at, out + table.start[code], length);
      }
      at += length;
    } else {
      const std::size_t room = size - at;
      if (length <= kHeadBytes) {
        WriteHead(out + at, head, std::min(length, room));
      } else {
        WriteLong(out + at, out + table.start[code], length, room);
      }
      at += std::min(length, room);
    }
    ++nextCode;
    reserve();
  };
  // Codes of `Bits` bits four at a time, while the width stays, the stored bytes last and the
  // output has room for any four strings; stops before a code that is no string.
  auto run = [&]<unsigned Bits>() __attribute__((always_inline)) {
    constexpr uint32_t kWiderAt = Bits < kMaxBits ? (1u << Bits) - 1 : kCodes;
    constexpr uint32_t kMask = (1u << Bits) - 1;
    while (nextCode + 4 < kWiderAt && (bitAt >> 3) + 8 <= storedBytes &&
           at + 4 * (nextCode - 256 + 4) + 16 <= size) {
      uint64_t word;
      std::memcpy(&word, stored + (bitAt >> 3), 8);
      word = __builtin_bswap64(word) << (bitAt & 7);
      // The group's codes one by one; a code that is no string stops at it.
      auto one = [&](unsigned k) __attribute__((always_inline)) {
        const auto code = static_cast<uint32_t>(word >> (64 - (k + 1) * Bits)) & kMask;
        const std::size_t length = table.length[code];
        if (length == 0) [[unlikely]]
          return false;
        bitAt += Bits;
        step(code, length, std::true_type{});
        return true;
      };
      if (!one(0) || !one(1) || !one(2) || !one(3)) return;
    }
  };

  uint32_t code;
  if (!take(code) || code != kClearCode) return false;
  // A clear code: the table emptied, and the first code after it, a byte that adds no string.
clear:
  std::memset(table.length + kFirstCode, 0, (nextCode + 1 - kFirstCode) * sizeof table.length[0]);
  codeBits = kMinBits;
  widerAt = (1u << kMinBits) - 1;
  nextCode = kFirstCode;
  do {
    if (!take(code)) return false;
  } while (code == kClearCode);
  if (code > 255) return false;
  out[at] = static_cast<uint8_t>(code);
  previousHead = code;
  previousLength = 1;
  previousAt = at++;
  reserve();
  while (true) {
    switch (codeBits) {
      case 9:
        run.template operator()<9>();
        break;
      case 10:
        run.template operator()<10>();
        break;
      case 11:
        run.template operator()<11>();
        break;
      default:
        run.template operator()<12>();
    }
    // One code at a time: near a change of width, a clear, the end or a fault.
    if (at >= size) return true;
    if (!take(code)) return false;
    const std::size_t length = table.length[code];
    if (length == 0) {
      if (code != kClearCode) return false;
      goto clear;
    }
    step(code, length, std::false_type{});
    if (nextCode == widerAt) {
      if (codeBits < kMaxBits) {
        ++codeBits;
        widerAt = codeBits < kMaxBits ? (1u << codeBits) - 1 : kCodes;
      } else {
        // A full table: the next code must clear it.
        if (at >= size) return true;
        if (!take(code) || code != kClearCode) return false;
        goto clear;
      }
    }
  }
}

}  // namespace imagefiles
