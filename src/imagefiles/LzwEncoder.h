// TIFF LZW strips of 8-bit contiguous samples with the horizontal predictor, written exactly as
// libtiff writes them (same codes, same table clears, same bits), only faster: a sparse hash
// table emptied entry by entry, strings found by their slot, a 64-bit bit buffer, and the
// predictor applied to a few kilobytes at a time just before they are encoded.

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
  static constexpr uint32_t kPairs = 1u << 16;
  static constexpr unsigned kSlotBits = 16;
  // One block, so that the encoding loop reaches every table from one register.
  struct Tables {
    // Strings past two bytes, each slot: the code of the string extended and the byte added
    // (20 bits), the code of the string (12 bits); 0 when empty. The slots of a string's
    // extensions start at a place made from the string's own slot and the byte, so a run of
    // found strings does not wait on reading the table to know where to look next.
    uint32_t slots[1u << kSlotBits];
    // The code of each two-byte string (first byte times 256 plus the second), 0 when none.
    uint16_t pairs[kPairs];
    uint32_t filled[4096];  // by code since the last clear: kPairs + its pair, or its slot
  };
  std::unique_ptr<Tables> tables_;
};

}  // namespace imagefiles
