// Feeds any bytes to the gamut cache reader as "gamut4.dat" beside a companion that names
// them, read from memory, and clips a grid of Lab colours to the table it gives and separates
// them as the Lab-to-CMYK table does, so that a damaged cache's chromas (up to 255 where 180
// is the largest computed) go all the way through the printer model.

#include <cstdint>
#include <memory>
#include <string>

#include "FuzzPrinter.h"
#include "output/Dcr.h"
#include "output/Gamut.h"
#include "output/PrintDCR.h"
#include "platform/File.h"
#include "platform/ProgressWindow.h"
#include "platform/RecordingFrontEnd.h"

namespace {

volatile float sink;

// A printer model of plausible measurements, prepared as the profile creation prepares it.
std::unique_ptr<output::CPrintDCR> MakePrinter() {
  const std::string text = fuzz_support::PrinterMeasurements(nullptr, 0);
  const char* const path = "/fuzz/measured.txt";
  platform::MemoryFiles::Add(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  auto printer = std::make_unique<output::CPrintDCR>();
  if (printer->LoadMeasurements(path) != 1) __builtin_trap();
  fuzz_support::PrepareAsCreation(*printer);
  printer->gamutCache = "/fuzz/gamut4.dat";
  platform::MemoryFiles::Clear();
  return printer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  static const std::unique_ptr<output::CPrintDCR> printer = MakePrinter();

  platform::MemoryFiles::Add(printer->gamutCache, {data, size});
  const std::string companion = output::GamutCompanionLine(
      *printer, data, size < output::GamutInfo::kTableSize ? size : output::GamutInfo::kTableSize);
  platform::MemoryFiles::Add(printer->gamutCache + output::kGamutDigestSuffix,
                             {reinterpret_cast<const std::uint8_t*>(companion.data()),
                              companion.size()});
  platform::ProgressWindow progress("Calculating color gamut...", 0, 36360, 0, 100);
  // The cache always matches, so nothing is computed (which would take minutes).
  if (output::ComputeGamut(*printer, progress) != 1) __builtin_trap();
  if (frontEnd.progress.size() > 1) __builtin_trap();

  const std::uint8_t* chroma = printer->gamutInfo->chroma;
  float sum = 0.0f;
  for (int l = 0; l <= 100; l += 20) {
    for (int hue = 0; hue < 360; hue += 45) {
      // The clipping of the Lab-to-CMYK table: the table's chroma at this lightness and hue.
      const output::LchColor lch{static_cast<float>(l), static_cast<float>(chroma[l * 360 + hue]),
                                 static_cast<float>(hue)};
      output::LabColor lab;
      output::CDCR::LchToLab(lch, lab);
      output::CmykColor device;
      printer->LabToCmy(lab, device);
      sum += device.c + device.m + device.y;
    }
  }
  sink = sum;
  platform::MemoryFiles::Clear();
  return 0;
}
