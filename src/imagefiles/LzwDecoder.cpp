#include "imagefiles/LzwDecoder.h"

#include <algorithm>
#include <cstring>

#include "imagefiles/LzwCodes.h"

namespace imagefiles {
namespace {

using namespace lzw;

constexpr uint32_t kCodes = 1u << kMaxBits;
// Strings up to this long are copied in one fixed-size move where room allows.
constexpr std::size_t kShortString = 16;

// The strings of the codes below 256, padded for the fixed-size moves.
struct Bytes {
  uint8_t byte[256 + kShortString];
  constexpr Bytes() : byte() {
    for (unsigned b = 0; b < 256; ++b) byte[b] = static_cast<uint8_t>(b);
  }
};
constexpr Bytes kBytes;

// Every string is the one before it plus a byte, and lies in the output already (or, for one
// byte, in kBytes): where it is and its length.
struct String {
  const uint8_t* start;
  std::size_t length;
};

}  // namespace

bool DecodeLzwStrip(const uint8_t* stored, std::size_t storedBytes, uint8_t* out,
                    std::size_t size) {
  String strings[kCodes];
  for (unsigned b = 0; b < 256; ++b) strings[b] = {kBytes.byte + b, 1};
  std::size_t in = 0;
  uint64_t bitBuffer = 0;  // the next bits, from the top
  unsigned bufferedBits = 0;
  unsigned codeBits = kMinBits;
  uint32_t widerAt = (1u << kMinBits) - 1;  // the next code that widens the codes
  uint32_t nextCode = kFirstCode;
  bool cleared = false;    // a clear code was read
  bool afterClear = true;  // no string since the last clear code
  std::size_t previousAt = 0, previousLength = 0;
  std::size_t at = 0;
  while (at < size) {
    if (bufferedBits < codeBits) {
      if (in + 8 <= storedBytes) {
        uint64_t word;
        std::memcpy(&word, stored + in, 8);
        bitBuffer |= __builtin_bswap64(word) >> bufferedBits;
        const unsigned taken = (63 - bufferedBits) / 8;
        in += taken;
        bufferedBits += taken * 8;
      } else {
        while (bufferedBits <= 56 && in < storedBytes) {
          bitBuffer |= uint64_t{stored[in++]} << (56 - bufferedBits);
          bufferedBits += 8;
        }
        if (bufferedBits < codeBits) return false;
      }
    }
    const auto code = static_cast<uint32_t>(bitBuffer >> (64 - codeBits));
    bitBuffer <<= codeBits;
    bufferedBits -= codeBits;
    if (code - kClearCode < 2) {
      if (code == kEndCode) return false;
      cleared = true;
      afterClear = true;
      codeBits = kMinBits;
      widerAt = (1u << kMinBits) - 1;
      nextCode = kFirstCode;
      continue;
    }
    if (afterClear) {
      if (!cleared || code > 255) return false;
      afterClear = false;
      out[at] = static_cast<uint8_t>(code);
      previousAt = at++;
      previousLength = 1;
      continue;
    }
    if (code > nextCode || nextCode == kCodes) return false;
    // The new code: the string before and the first byte of this one, which follows it.
    strings[nextCode] = {out + previousAt, previousLength + 1};
    if (++nextCode == widerAt && codeBits < kMaxBits) {
      ++codeBits;
      widerAt = (1u << codeBits) - 1;
    }
    const String string = strings[code];
    uint8_t* to = out + at;
    const auto distance =
        reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(string.start);
    if (string.length <= kShortString && size - at >= kShortString && distance >= kShortString) {
      std::memcpy(to, string.start, kShortString);
    } else {
      // Forward, byte by byte where the copy overlaps what it writes (a string made of the one
      // before and its own first byte).
      const std::size_t length = std::min(string.length, size - at);
      if (distance >= length) {
        std::memcpy(to, string.start, length);
      } else {
        for (std::size_t i = 0; i < length; ++i) to[i] = string.start[i];
      }
    }
    previousAt = at;
    previousLength = string.length;
    at += std::min(string.length, size - at);
  }
  return true;
}

}  // namespace imagefiles
