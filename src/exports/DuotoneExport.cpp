// DuotoneDisConvert: two CMYK ink layers printed on top of each other, shown on the display.

#include <cstdlib>

#include "exports/ExceptionFrame.h"
#include "exports/LabToRgbConverter.h"
#include "platform/Exception.h"
#include "platform/MemoryBlock.h"
#include "pravex.h"
#include "tables/DuotoneInkModel.h"

namespace {

// The Lab -> RGB code for an intermediate image in pixel layout: the destination layout of the
// duotone code is kept, the source becomes pixels.
int16_t PixelSourceCode(int code) {
  // Codes 2, 5, 6 and 9 already read pixels and pass unchanged. The sign is taken off for the
  // mapping and put back: -7 becomes 7, then 9, then -9.
  const int magnitude = std::abs(code);
  int mapped = magnitude;
  if (magnitude == 3) mapped = 5;
  if (magnitude == 4) mapped = 2;
  if (magnitude == 7) mapped = 9;
  if (magnitude == 8) mapped = 6;
  return static_cast<int16_t>(code < 0 ? -mapped : mapped);
}

}  // namespace

// Works in two steps: the ink model turns each pair of CMYK pixels into one Lab pixel of a
// temporary image, then LabToRgbConverter converts that image into the destination. Both layers
// must share one layout and row length.
extern "C" int32_t DuotoneDisConvert(int32_t code, const uint8_t* layerA, const uint8_t* layerB,
                                     uint8_t* destination, uint32_t sourceRowBytes,
                                     uint32_t destRowBytes, uint32_t width, uint32_t height) {
  return exports::ExceptionFrame(0, [&] {
    const int magnitude = std::abs(code);
    // Codes of magnitude 0, 1 or above 9 leave the destination untouched and still return 1.
    if (magnitude < 2 || magnitude > 9) return 1;
    const bool planes = magnitude == 3 || magnitude == 4 || magnitude == 7 || magnitude == 8;
    // Widened before the multiplication, as 3 * width can exceed 32 bits.
    const std::size_t labRowBytes = std::size_t{3} * width;
    platform::MemoryBlock block = platform::MemoryBlock::Allocate(labRowBytes * height);
    auto* lab = static_cast<std::uint8_t*>(block.Lock());
    if (lab == nullptr) throw platform::MemoryException();
    // Ink planes follow one another: with 100 bytes per row and 50 rows a plane takes 5000 bytes,
    // so in the first row ink 2 of pixel x lies at 10000 + x.
    const std::size_t plane = std::size_t{sourceRowBytes} * height;
    const tables::DuotoneInkModel model;
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* rowA = layerA + std::size_t{y} * sourceRowBytes;
      const uint8_t* rowB = layerB + std::size_t{y} * sourceRowBytes;
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t inkA[4];
        uint8_t inkB[4];
        for (int k = 0; k < 4; ++k) {
          inkA[k] = planes ? rowA[k * plane + x] : rowA[4 * x + k];
          inkB[k] = planes ? rowB[k * plane + x] : rowB[4 * x + k];
        }
        model.InksToLab(inkA, inkB, lab + y * labRowBytes + 3 * x);
      }
    }
    ConversionRequest request{};
    request.source = lab;
    request.destination = destination;
    request.sourceRowBytes = static_cast<uint32_t>(labRowBytes);
    request.destRowBytes = destRowBytes;
    request.width = width;
    request.height = height;
    uint16_t status = 0;
    exports::LabToRgbConverter converter;
    converter.Convert(PixelSourceCode(code), &request, &status);
    return 1;
  });
}
