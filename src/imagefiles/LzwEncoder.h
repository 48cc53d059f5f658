// TIFF LZW strips of 8-bit contiguous samples with the horizontal predictor, written exactly as
// libtiff writes them (same codes, same table clears, same bits), only faster: a small hash table
// whose entries carry the number of the table they belong to, so a clear costs nothing, a 64-bit
// bit buffer and the predictor applied as the bytes are read.

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace imagefiles {

class LzwEncoder {
 public:
  LzwEncoder();
  ~LzwEncoder();
  LzwEncoder(const LzwEncoder&) = delete;
  LzwEncoder& operator=(const LzwEncoder&) = delete;

  // The encoded bytes of `rows` rows of `rowBytes` bytes, `samplesPerPixel` samples a pixel.
  std::vector<uint8_t> Encode(const uint8_t* samples, std::size_t rowBytes, std::size_t rows,
                              unsigned samplesPerPixel);

 private:
  static constexpr unsigned kSlotBits = 13;
  // Each slot: table number (32 bits), prefix code and byte (20 bits), code (12 bits).
  std::unique_ptr<uint64_t[]> slots_;
  uint32_t table_ = 0;  // the number of the current table; slots of other numbers are empty

  // The number of an empty table after `table`.
  uint32_t NewTable(uint32_t table);
};

}  // namespace imagefiles
