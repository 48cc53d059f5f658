#pragma once
// The interpolation kernels: integer simplex interpolation of a conversion table over a whole
// image. Four families (by grid and channel counts) of four layout members each, and the
// nearest-node kernel of the quick CMYK view.

#include <cstdint>

#include "tables/ConversionTable.h"

namespace tables {

// The buffers of one kernel call, as the converter chose them.
struct KernelArgs {
  const std::uint8_t* source;
  std::uint8_t* destination;
  const std::uint8_t* grid;
  const std::uint32_t* axisOffsets;
  std::uint32_t sourceRowBytes;
  std::uint32_t destRowBytes;
  std::uint32_t width;
  std::uint32_t height;
  // The shared gamma curves (768 bytes), applied when the converter's applyGamma is set.
  const std::uint8_t* gammaCurves;
};

enum class KernelFamily {
  kRgbToRgb = 1,   // 3 inputs, 17 nodes, 3 outputs (RGB -> RGB)
  kCmykToRgb = 2,  // 4 inputs, 17 nodes, 3 outputs (CMYK -> RGB, CMYK -> Lab)
  kRgbToCmyk = 3,  // 3 inputs, 33 nodes, 4 outputs, 255 taken as 256 (RGB/Lab -> CMYK)
  kRgbToLab = 4,   // 3 inputs, 33 nodes, 3 outputs (RGB -> Lab)
};

// The members in the order of the conversion codes 2 to 5.
enum class KernelLayout { kPix2Pix = 0, kPlane2Plane = 1, kPlane2Pix = 2, kPix2Plane = 3 };

// The instruction sets the kernels are compiled for, from the baseline up; all give the same bytes.
enum class KernelIsa { kBaseline = 0, kAvx2 = 1, kAvx512 = 2 };

// Makes every kernel use isa, or the best this processor has below it; returns the one in use.
// The kernels start with the best the processor has.
KernelIsa UseKernelIsa(KernelIsa isa);

using Kernel = void (*)(const ConversionTable& table, const KernelArgs& args);

Kernel SelectKernel(KernelFamily family, KernelLayout layout);

// Images whose planes lie anywhere (the layout exports give one pointer per plane).
// A pixel side uses planes[0] only.
struct SourceSide {
  const std::uint8_t* planes[4];
  std::uint32_t rowBytes;
  bool planar;
};
struct DestinationSide {
  std::uint8_t* planes[4];
  std::uint32_t rowBytes;
  bool planar;
};

// Evaluates the family over the image exactly as its kernels do, honouring reverseOutput and
// gammaCurves (null: no gamma) where the family does.
void InterpolateSides(KernelFamily family, const SourceSide& source,
                      const DestinationSide& destination, const std::uint8_t* grid,
                      const std::uint32_t* axisOffsets, std::uint32_t width, std::uint32_t height,
                      bool reverseOutput, const std::uint8_t* gammaCurves);

// CMYK planes to RGB pixels through the node at the base of each cell, without interpolation.
void NearestNodeCmykPlaneToPix(const ConversionTable& table, const KernelArgs& args);

}  // namespace tables
