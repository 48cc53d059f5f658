#include "imagefiles/LzwEncoder.h"

#include <algorithm>
#include <cstring>

namespace imagefiles {
namespace {

constexpr uint32_t kClearCode = 256;
constexpr uint32_t kEndCode = 257;
constexpr uint32_t kFirstCode = 258;
constexpr unsigned kMinBits = 9;
// The table is cleared as soon as this code would be the next one given out.
constexpr uint32_t kFullCode = 4094;
// Input bytes between checks of the compression ratio; a ratio no better than at the last
// check clears the table.
constexpr std::size_t kCheckGap = 10000;

}  // namespace

LzwEncoder::LzwEncoder() : slots_(new uint64_t[std::size_t{1} << kSlotBits]()) {}

LzwEncoder::~LzwEncoder() = default;

uint32_t LzwEncoder::NewTable(uint32_t table) {
  if (++table == 0) {
    std::memset(slots_.get(), 0, sizeof(uint64_t) << kSlotBits);
    table = 1;
  }
  return table;
}

std::vector<uint8_t> LzwEncoder::Encode(const uint8_t* samples, std::size_t rowBytes,
                                        std::size_t rows, unsigned samplesPerPixel) {
  const std::size_t count = rowBytes * rows;
  // At most one code of 12 bits a byte, a clear code every few thousand, the last two codes
  // and room for the 32-bit stores.
  std::vector<uint8_t> out(count + count / 2 + count / 512 + 16);
  if (count == 0) return {};
  uint64_t* const slots = slots_.get();
  constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
  uint8_t* op = out.data();
  uint64_t bitBuffer = 0;
  unsigned bufferedBits = 0;
  unsigned codeBits = kMinBits;
  uint32_t maxCode = (1u << kMinBits) - 1;
  uint32_t nextCode = kFirstCode;
  int64_t outBits = 0;        // bits written since the last clear
  std::size_t consumed = 0;   // bytes read
  std::size_t clearedAt = 0;  // bytes read at the last clear
  std::size_t checkpoint = kCheckGap;
  int64_t ratio = 0;
  uint32_t table = table_;
  uint64_t tableTag = 0;

  auto put = [&](uint32_t code) {
    bitBuffer = (bitBuffer << codeBits) | code;
    bufferedBits += codeBits;
    outBits += codeBits;
    if (bufferedBits >= 32) {
      bufferedBits -= 32;
      const uint32_t word = __builtin_bswap32(static_cast<uint32_t>(bitBuffer >> bufferedBits));
      std::memcpy(op, &word, 4);
      op += 4;
    }
  };
  auto clear = [&] {
    table = NewTable(table);
    tableTag = uint64_t{table} << 20;
    ratio = 0;
    clearedAt = consumed;
    outBits = 0;
    nextCode = kFirstCode;
    put(kClearCode);
    codeBits = kMinBits;
    maxCode = (1u << kMinBits) - 1;
  };

  uint32_t prefix = samples[0];
  consumed = 1;
  table = NewTable(table);
  tableTag = uint64_t{table} << 20;
  put(kClearCode);

  auto step = [&](uint8_t byte) {
    ++consumed;
    const uint32_t key = (prefix << 8) | byte;
    const uint64_t wanted = tableTag | key;
    uint32_t slot = (key * 0x9E3779B1u) >> (32 - kSlotBits);
    for (;;) {
      const uint64_t entry = slots[slot];
      if ((entry >> 12) == wanted) {
        prefix = static_cast<uint32_t>(entry & 0xfff);
        return;
      }
      if ((entry >> 32) != table) break;
      slot = (slot + 1) & kSlotMask;
    }
    put(prefix);
    prefix = byte;
    slots[slot] = (wanted << 12) | nextCode;
    if (++nextCode == kFullCode) {
      clear();
    } else if (nextCode > maxCode) {
      ++codeBits;
      maxCode = (1u << codeBits) - 1;
    } else if (consumed - clearedAt >= checkpoint) {
      const int64_t read = static_cast<int64_t>(consumed - clearedAt);
      checkpoint = static_cast<std::size_t>(read) + kCheckGap;
      int64_t now;
      if (read > 0x7fffff) {
        const int64_t scaled = outBits >> 8;
        now = scaled == 0 ? 0x7fffffff : read / scaled;
      } else {
        now = (read << 8) / outBits;
      }
      if (now <= ratio) {
        clear();
      } else {
        ratio = now;
      }
    }
  };

  const std::size_t raw = std::min<std::size_t>(samplesPerPixel, rowBytes);
  for (std::size_t r = 0; r < rows; ++r) {
    const uint8_t* row = samples + r * rowBytes;
    std::size_t i = r == 0 ? 1 : 0;
    for (; i < raw; ++i) step(row[i]);
    for (; i < rowBytes; ++i) step(static_cast<uint8_t>(row[i] - row[i - samplesPerPixel]));
  }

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
  table_ = table;
  out.resize(static_cast<std::size_t>(op - out.data()));
  return out;
}

}  // namespace imagefiles
