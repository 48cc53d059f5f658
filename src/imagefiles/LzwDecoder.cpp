#include "imagefiles/LzwDecoder.h"

#include <algorithm>
#include <cstring>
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
// for the longer ones, where it lies in the output (the string before it plus one byte).
struct Table {
  uint64_t head[kCodes];
  uint16_t length[kCodes];
  std::size_t start[kCodes];
};

// Room left in the output for any string and the moves past its end.
constexpr std::size_t kRoomy = kCodes + 16;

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

// A row's sums for pixels of `Samples` bytes, sixteen bytes at a time: the sums within the
// sixteen, plus the last pixel before them repeated (a shift down and doubling shifts up).
template <int Samples>
void UndoDifferences(uint8_t* row, std::size_t rowBytes) {
  U8x16 before{};
  std::size_t i = 0;
  for (; i + 16 <= rowBytes; i += 16) {
    U8x16 v;
    std::memcpy(&v, row + i, 16);
    v = Accumulated<Samples>(v) + before;
    std::memcpy(row + i, &v, 16);
    before = Accumulated<Samples>(Shifted<Samples - 16>(v));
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
  Table table;
  for (unsigned b = 0; b < 256; ++b) {
    table.head[b] = b;
    table.length[b] = 1;
  }
  std::size_t in = 0;
  uint64_t bitBuffer = 0;  // the next bits, from the top
  unsigned bufferedBits = 0;
  unsigned codeBits = kMinBits;
  uint32_t widerAt = (1u << kMinBits) - 1;  // the next code that widens the codes
  // Until the first clear code the table counts as full, so that any other code is refused.
  uint32_t nextCode = kCodes;
  // The string before: its first bytes, length and place.
  uint64_t previousHead = 0;
  std::size_t previousLength = 0, previousAt = 0;
  std::size_t at = 0;

  // The next code into `code`; false when the stored bytes end first.
  auto take = [&](uint32_t& code) {
    if (in + 8 <= storedBytes) {
      uint64_t word;
      std::memcpy(&word, stored + in, 8);
      bitBuffer |= __builtin_bswap64(word) >> bufferedBits;
      in += (63 - bufferedBits) / 8;
      bufferedBits |= 56;
    } else {
      while (bufferedBits <= 56 && in < storedBytes) {
        bitBuffer |= uint64_t{stored[in++]} << (56 - bufferedBits);
        bufferedBits += 8;
      }
      if (bufferedBits < codeBits) return false;
    }
    code = static_cast<uint32_t>(bitBuffer >> (64 - codeBits));
    bitBuffer <<= codeBits;
    bufferedBits -= codeBits;
    return true;
  };

  while (at < size) {
    uint32_t code;
    if (!take(code)) return false;
    if (code - kClearCode < 2 || code > nextCode || nextCode == kCodes) [[unlikely]] {
      if (code != kClearCode) return false;
      codeBits = kMinBits;
      widerAt = (1u << kMinBits) - 1;
      nextCode = kFirstCode;
      // The first code after a clear is a byte, and adds no string.
      do {
        if (!take(code)) return false;
      } while (code == kClearCode);
      if (code > 255) return false;
      out[at] = static_cast<uint8_t>(code);
      previousHead = code;
      previousLength = 1;
      previousAt = at++;
      continue;
    }
    // The new code: the string before and the first byte of this one, which is the string
    // before's own first byte when this is the new code itself.
    const uint64_t first = (code < nextCode ? table.head[code] : previousHead) & 0xff;
    table.head[nextCode] = previousLength < kHeadBytes
                               ? previousHead | first << (8 * previousLength)
                               : previousHead;
    table.length[nextCode] = static_cast<uint16_t>(previousLength + 1);
    table.start[nextCode] = previousAt;
    if (++nextCode == widerAt && codeBits < kMaxBits) {
      ++codeBits;
      widerAt = (1u << codeBits) - 1;
    }
    const uint64_t head = table.head[code];
    const std::size_t length = table.length[code];
    previousHead = head;
    previousLength = length;
    previousAt = at;
    const std::size_t room = size - at;
    if (room >= kRoomy) [[likely]] {
      if (length <= kHeadBytes) {
        std::memcpy(out + at, &head, kHeadBytes);
      } else {
        WriteRoomy(out + at, out + table.start[code], length);
      }
      at += length;
    } else {
      if (length <= kHeadBytes) {
        WriteHead(out + at, head, std::min(length, room));
      } else {
        WriteLong(out + at, out + table.start[code], length, room);
      }
      at += std::min(length, room);
    }
  }
  return true;
}

}  // namespace imagefiles
