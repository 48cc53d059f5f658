#pragma once
// The Lab -> RGB converter: it computes instead of interpolating, through the display data that
// its preparation reads from "ltr.cvt" (a copy of the display profile).

#include <cstdint>

#include "pravex.h"
#include "tables/ConversionTable.h"

namespace exports {

class LabToRgbConverter : public tables::ConversionTable {
 public:
  // Codes 0 to 9 and -1 to -9; both 0 and 1 fill the shared Lab -> RGB state.
  void Convert(std::int16_t code, ConversionRequest* request, std::uint16_t* statusWord);
  // 1 when the display data was read, 0 when not.
  std::uint16_t Prepare(int useShared);

  const ConversionRequest* request = nullptr;
  std::uint16_t status = 0;
};

}  // namespace exports
