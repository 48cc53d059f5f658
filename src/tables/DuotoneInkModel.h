#pragma once
// Two CMYK ink layers printed on top of each other, as Lab bytes: a Neugebauer model over the
// eight primaries of the inks.

#include <cstdint>

namespace tables {

class DuotoneInkModel {
 public:
  // The four ink bytes (C, M, Y, K) of each layer to three Lab bytes.
  void InksToLab(const std::uint8_t* layerA, const std::uint8_t* layerB, std::uint8_t* lab) const;
};

}  // namespace tables
