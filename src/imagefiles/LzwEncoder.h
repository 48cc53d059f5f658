// TIFF LZW strips of 8-bit contiguous samples with the horizontal predictor, written exactly as
// libtiff writes them (same codes, same table clears, same bits), only faster: two-byte strings
// in a direct table emptied by a new stamp, longer ones in a sparse hash table emptied entry by
// entry, strings found by their slot, a 64-bit bit buffer, and the predictor applied to a few
// kilobytes at a time just before they are encoded.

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
    // The code of each two-byte string (first byte times 256 plus the second) plus the stamp
    // of the table it was given in: a smaller value is of an emptied table, or none.
    uint16_t pairs[kPairs];
    // The slots filled since the last clear, and how many.
    uint32_t filled[4096];
    uint32_t filledSlots;
    // The table's stamp, 4096 to 61440, a step more at each clear; past that, the pairs are
    // zeroed and it starts again. Read from here rather than kept in a register, which the
    // encoding loop has none left for.
    uint32_t stamp;
  };
  std::unique_ptr<Tables> tables_;
};

}  // namespace imagefiles
