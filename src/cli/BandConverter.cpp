/*
 * Packs one band's geometry into a request for the direction export and turns its result into
 * exceptions; request and status are locals, so concurrent calls do not share them.
 */
#include "cli/BandConverter.h"

#include <stdexcept>

#include "cli/Options.h"

namespace cli {

void BandConverter::Convert(const uint8_t* source, uint8_t* destination, uint32_t rows) const {
  ConversionRequest request{};
  request.source = source;
  request.destination = destination;
  // Rows are packed without padding.
  request.sourceRowBytes = width_ * inChannels_;
  request.destRowBytes = width_ * outChannels_;
  request.width = width_;
  request.height = rows;
  uint16_t status = 0;
  if (convert_(code_, &request, &status) != 1) throw std::runtime_error("the conversion failed");
  if (status == STATUS_NOT_ACCEPTED) {
    throw UsageError("this conversion takes neither --gamma nor --reverse");
  }
}

}  // namespace cli
