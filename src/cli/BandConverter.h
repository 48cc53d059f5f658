#pragma once
// One direction export with its operation code, applied to bands of pixel-interleaved rows. The
// library's conversions may run on several threads at once once the table is loaded.

#include <cstdint>

#include "pravex.h"

namespace cli {

using DirectionExport = int32_t (*)(int16_t, ConversionRequest*, uint16_t*);

class BandConverter {
 public:
  BandConverter(DirectionExport convert, int16_t code, unsigned inChannels, unsigned outChannels,
                uint32_t width)
      : convert_(convert),
        code_(code),
        inChannels_(inChannels),
        outChannels_(outChannels),
        width_(width) {}

  unsigned InChannels() const { return inChannels_; }
  unsigned OutChannels() const { return outChannels_; }
  // Converts `rows` rows of `width` pixels. Throws UsageError when the direction does not take
  // the code and std::runtime_error when the conversion fails.
  void Convert(const uint8_t* source, uint8_t* destination, uint32_t rows) const;

 private:
  DirectionExport convert_;
  int16_t code_;
  unsigned inChannels_;
  unsigned outChannels_;
  uint32_t width_;
};

}  // namespace cli
