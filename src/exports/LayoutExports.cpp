// CMYK <-> RGB through the shared grids, with one pointer for each plane.

#include "exports/ExceptionFrame.h"
#include "exports/SharedTables.h"
#include "pravex.h"
#include "tables/ConversionTable.h"
#include "tables/Kernels.h"

namespace {

using tables::DestinationSide;
using tables::KernelFamily;
using tables::SourceSide;

// Common path of the six exports, which differ in the kernel family, the shared grid and the
// description of the two sides. Each side is a list of pointers, the bytes per row, and a flag
// that is true for separate planes and false for one packed buffer. The result is 1 after the
// kernel ran and 0 when a shared buffer is absent.
std::int32_t Interpolate(KernelFamily family, const exports::SharedGrid& shared,
                         const SourceSide& source, const DestinationSide& destination,
                         uint32_t width, uint32_t height, int32_t reverse, int32_t gamma) {
  return exports::ExceptionFrame(0, [&] {
    // Detects a failed allocation, not an unloaded table: the pointers are set as the library
    // loads, so a table has to be loaded, for example by LoadTableByPath, before the pixels mean
    // anything.
    if (shared.grid == nullptr || shared.offsets == nullptr) return 0;
    // Any nonzero reverse or gamma counts as on; with gamma 0 a null curve pointer is passed even
    // though the shared curves may exist.
    tables::InterpolateSides(family, source, destination, shared.grid, shared.offsets, width,
                             height, reverse != 0,
                             gamma != 0 ? exports::Shared().gammaCurves : nullptr);
    return 1;
  });
}

}  // namespace

extern "C" {

// The one export here with a reverse switch.
int32_t CmykToRgbPlane2Pix(const uint8_t* cyan, const uint8_t* magenta, const uint8_t* yellow,
                           const uint8_t* black, uint8_t* destination, uint32_t sourceRowBytes,
                           uint32_t destRowBytes, uint32_t width, uint32_t height, int32_t reverse,
                           int32_t gamma) {
  return Interpolate(KernelFamily::kCmykToRgb, exports::Shared().cmykToRgb,
                     {{cyan, magenta, yellow, black}, sourceRowBytes, true},
                     {{destination}, destRowBytes, false}, width, height, reverse, gamma);
}

// Takes no reverse argument and passes 0; gamma is still the caller's choice.
int32_t CmykToRgbPix2Plane(const uint8_t* source, uint8_t* red, uint8_t* green, uint8_t* blue,
                           uint32_t sourceRowBytes, uint32_t destRowBytes, uint32_t width,
                           uint32_t height, int32_t gamma) {
  return Interpolate(KernelFamily::kCmykToRgb, exports::Shared().cmykToRgb,
                     {{source}, sourceRowBytes, false}, {{red, green, blue}, destRowBytes, true},
                     width, height, 0, gamma);
}

// One row size serves all four source planes and another all three destination planes, so the
// planes of a side must share the same row spacing.
int32_t CmykToRgbPlane2Plane(const uint8_t* cyan, const uint8_t* magenta, const uint8_t* yellow,
                             const uint8_t* black, uint8_t* red, uint8_t* green, uint8_t* blue,
                             uint32_t sourceRowBytes, uint32_t destRowBytes, uint32_t width,
                             uint32_t height, int32_t gamma) {
  return Interpolate(KernelFamily::kCmykToRgb, exports::Shared().cmykToRgb,
                     {{cyan, magenta, yellow, black}, sourceRowBytes, true},
                     {{red, green, blue}, destRowBytes, true}, width, height, 0, gamma);
}

// The RGB to CMYK exports offer neither reverse nor gamma and pass 0 for both, so the kernel gets
// no gamma curves.
int32_t RgbToCmykPlane2Pix(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                           uint8_t* destination, uint32_t sourceRowBytes, uint32_t destRowBytes,
                           uint32_t width, uint32_t height) {
  return Interpolate(KernelFamily::kRgbToCmyk, exports::Shared().rgbToCmyk,
                     {{red, green, blue}, sourceRowBytes, true},
                     {{destination}, destRowBytes, false}, width, height, 0, 0);
}

// The planes are handed on by position, so the order cyan, magenta, yellow, black must be kept.
int32_t RgbToCmykPix2Plane(const uint8_t* source, uint8_t* cyan, uint8_t* magenta, uint8_t* yellow,
                           uint8_t* black, uint32_t sourceRowBytes, uint32_t destRowBytes,
                           uint32_t width, uint32_t height) {
  return Interpolate(KernelFamily::kRgbToCmyk, exports::Shared().rgbToCmyk,
                     {{source}, sourceRowBytes, false},
                     {{cyan, magenta, yellow, black}, destRowBytes, true}, width, height, 0, 0);
}

// Uses the same grid and offsets as the other two RGB to CMYK exports, so a newly loaded table
// takes effect in all three.
int32_t RgbToCmykPlane2Plane(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                             uint8_t* cyan, uint8_t* magenta, uint8_t* yellow, uint8_t* black,
                             uint32_t sourceRowBytes, uint32_t destRowBytes, uint32_t width,
                             uint32_t height) {
  return Interpolate(KernelFamily::kRgbToCmyk, exports::Shared().rgbToCmyk,
                     {{red, green, blue}, sourceRowBytes, true},
                     {{cyan, magenta, yellow, black}, destRowBytes, true}, width, height, 0, 0);
}

}  // extern "C"
