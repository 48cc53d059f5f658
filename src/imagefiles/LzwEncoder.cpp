#include "imagefiles/LzwEncoder.h"

#include <algorithm>
#include <cstring>

#include "imagefiles/LzwCodes.h"

namespace imagefiles {
namespace {

using namespace lzw;

// The table is cleared as soon as this code would be the next one given out.
constexpr uint32_t kFullCode = 4094;
constexpr uint32_t kCodes = 1u << kMaxBits;
// Input bytes between checks of the compression ratio; a ratio no better than at the last
// check clears the table.
constexpr std::size_t kCheckGap = 10000;
// Bytes differenced at a time, ahead of encoding them.
constexpr std::size_t kChunkBytes = 4096;
// Sixteen samples differenced at once (the predictor's bytes are independent of each other).
typedef uint8_t U8x16 __attribute__((vector_size(16)));

}  // namespace

// Where the slots of a string's extensions start, for each byte: fixed odd values that look
// random (odd, so that a run of one byte goes through every slot).
struct ByteSeeds {
  uint32_t seed[256];
  constexpr ByteSeeds() : seed() {
    uint32_t state = 0x2545F491u;
    for (uint32_t& s : seed) {
      state = state * 1664525u + 1013904223u;
      s = (state >> 15) | 1;
    }
  }
};
constexpr ByteSeeds kByteSeeds;

LzwEncoder::LzwEncoder() : tables_(std::make_unique<Tables>()) {}

LzwEncoder::~LzwEncoder() = default;

std::vector<uint8_t> LzwEncoder::Encode(const uint8_t* samples, std::size_t rowBytes,
                                        std::size_t rows, unsigned samplesPerPixel) {
  const std::size_t count = rowBytes * rows;
  if (count == 0) return {};
  // At most one code of 12 bits a byte, a clear code every few thousand, the last two codes
  // and room for the 32-bit stores.
  std::vector<uint8_t> out(count + count / 2 + count / 512 + 16);
  Tables& tables = *tables_;
  constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
  uint8_t* op = out.data();
  uint64_t bitBuffer = 0;
  unsigned bufferedBits = 0;
  unsigned codeBits = kMinBits;
  uint32_t maxCode = (1u << kMinBits) - 1;
  uint32_t nextCode = kFirstCode;
  int64_t clearedBits = 0;    // bits written before the last clear code
  std::size_t clearedAt = 0;  // bytes read at the last clear
  std::size_t checkpoint = kCheckGap;
  int64_t ratio = 0;

  // Adds a code to the bit buffer and stores its top 32 bits, kept once there are 32.
  auto put = [&](uint32_t code) {
    bitBuffer = (bitBuffer << codeBits) | code;
    bufferedBits += codeBits;
    const unsigned whole = bufferedBits >> 5;
    bufferedBits &= 31;
    const uint32_t word = __builtin_bswap32(static_cast<uint32_t>(bitBuffer >> bufferedBits));
    std::memcpy(op, &word, 4);
    op += whole * 4;
  };
  auto written = [&] { return static_cast<int64_t>(op - out.data()) * 8 + bufferedBits; };
  // Empties the slots filled since the last clear, and the pairs by a new stamp (zeroing them
  // only when the stamps have run out).
  auto empty = [&] {
    for (uint32_t k = 0; k < tables.filledSlots; ++k) tables.slots[tables.filled[k]] = 0;
    tables.filledSlots = 0;
    tables.stamp += kCodes;
    if (tables.stamp > UINT16_MAX) {
      std::memset(tables.pairs, 0, sizeof tables.pairs);
      tables.stamp = kCodes;
    }
  };
  // An empty table, and the clear code (at the width of the codes before it).
  auto clear = [&](std::size_t consumed) {
    empty();
    ratio = 0;
    clearedAt = consumed;
    clearedBits = written();
    nextCode = kFirstCode;
    put(kClearCode);
    codeBits = kMinBits;
    maxCode = (1u << kMinBits) - 1;
  };
  // After a code is given out: a full table is cleared, codes grow a bit when the next one
  // needs it, and otherwise the ratio is checked when due.
  auto afterNewCode = [&](std::size_t consumed) {
    if (nextCode == kFullCode) {
      clear(consumed);
    } else if (nextCode > maxCode) {
      ++codeBits;
      maxCode = (1u << codeBits) - 1;
    } else if (consumed - clearedAt >= checkpoint) {
      // Bytes read per bit written, in 1/256ths. Between two clears the 3836 codes cover at
      // most 3836 x 3837 / 2 bytes, so the shift cannot overflow.
      const auto read = static_cast<int64_t>(consumed - clearedAt);
      checkpoint = static_cast<std::size_t>(read) + kCheckGap;
      const int64_t now = (read << 8) / (written() - clearedBits);
      if (now <= ratio) {
        clear(consumed);
      } else {
        ratio = now;
      }
    }
  };

  clear(0);
  // The string being extended: its code, and (past two bytes) where its extensions' slots start.
  uint32_t prefix = samples[0];
  uint32_t seed = 0;
  std::size_t consumed = 1;
  // The next code or byte count at which afterNewCode has something to do.
  uint32_t codeLimit = maxCode;
  std::size_t byteLimit = clearedAt + checkpoint;

  uint8_t chunk[kChunkBytes];
  const std::size_t raw = std::min<std::size_t>(samplesPerPixel, rowBytes);
  for (std::size_t r = 0; r < rows; ++r) {
    const uint8_t* row = samples + r * rowBytes;
    for (std::size_t start = r == 0 ? 1 : 0; start < rowBytes; start += kChunkBytes) {
      const std::size_t end = std::min(rowBytes, start + kChunkBytes);
      // The horizontal predictor: each sample less the same sample of the pixel before.
      std::size_t k = start;
      for (; k < std::min(end, raw); ++k) chunk[k - start] = row[k];
      for (; k + sizeof(U8x16) <= end; k += sizeof(U8x16)) {
        U8x16 sample, before;
        std::memcpy(&sample, row + k, sizeof sample);
        std::memcpy(&before, row + k - samplesPerPixel, sizeof before);
        sample -= before;
        std::memcpy(chunk + (k - start), &sample, sizeof sample);
      }
      for (; k < end; ++k)
        chunk[k - start] = static_cast<uint8_t>(row[k] - row[k - samplesPerPixel]);
      const std::size_t length = end - start;
      // The ratio is due to be checked at a new code from this byte of the chunk on.
      auto dueAt = static_cast<std::ptrdiff_t>(byteLimit - consumed - 1);
      for (std::size_t i = 0; i < length; ++i) {
        const uint32_t byte = chunk[i];
        const uint32_t key = (prefix << 8) | byte;
        if (prefix < 256) {
          // A byte and the next: looked up directly; the pair is also its extensions' seed.
          const uint32_t code = tables.pairs[key] - tables.stamp;
          if (code < kCodes) {
            prefix = code;
            seed = key;
            continue;
          }
          tables.pairs[key] = static_cast<uint16_t>(tables.stamp + nextCode);
        } else {
          uint32_t slot = (seed * 9 + kByteSeeds.seed[byte]) & kSlotMask;
          uint32_t entry;
          while ((entry = tables.slots[slot]) != 0) {
            if ((entry >> 12) == key) break;
            slot = (slot + 1) & kSlotMask;
          }
          if (entry != 0) {
            prefix = entry & 0xfff;
            seed = slot;
            continue;
          }
          tables.slots[slot] = (key << 12) | nextCode;
          tables.filled[tables.filledSlots++] = slot;
        }
        put(prefix);
        prefix = byte;
        ++nextCode;
        if (nextCode > codeLimit || static_cast<std::ptrdiff_t>(i) >= dueAt) {
          afterNewCode(consumed + i + 1);
          codeLimit = codeBits < kMaxBits ? maxCode : kFullCode - 1;
          byteLimit = clearedAt + checkpoint;
          dueAt = static_cast<std::ptrdiff_t>(byteLimit - consumed - 1);
        }
      }
      consumed += length;
    }
  }

  empty();  // for the next strip
  // The reader adds a code for the last one too: a full table is cleared before the end code.
  put(prefix);
  if (++nextCode == kFullCode) {
    put(kClearCode);
    codeBits = kMinBits;
  } else if (nextCode > maxCode) {
    ++codeBits;
  }
  put(kEndCode);
  while (bufferedBits >= 8) {
    bufferedBits -= 8;
    *op++ = static_cast<uint8_t>(bitBuffer >> bufferedBits);
  }
  if (bufferedBits > 0) *op++ = static_cast<uint8_t>(bitBuffer << (8 - bufferedBits));
  out.resize(static_cast<std::size_t>(op - out.data()));
  return out;
}

}  // namespace imagefiles
