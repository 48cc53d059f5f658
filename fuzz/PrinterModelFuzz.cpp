// Feeds the printer model a measurement file that always parses but whose numbers come from
// the fuzzer (plausible readings moved by any amount), read from memory: the samples, the
// lightness range, the forward model over a grid of inks, and the inverse search and gamut
// test over a grid of Lab colours.

#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzPrinter.h"
#include "output/PrintDCR.h"
#include "platform/File.h"
#include "platform/RecordingFrontEnd.h"

namespace {

volatile float sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string text = fuzz_support::PrinterMeasurements(data, size);
  const char* const path = "/fuzz/measured.txt";
  platform::MemoryFiles::Add(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});

  output::CPrintDCR printer;
  if (printer.LoadMeasurements(path) == 1) {
    fuzz_support::PrepareAsCreation(printer);
    output::LabColor lab;
    float sum = 0.0f;
    for (int c = 0; c <= 255; c += 85) {
      for (int m = 0; m <= 255; m += 85) {
        for (int y = 0; y <= 255; y += 85) {
          for (int k = 0; k <= 255; k += 85) {
            printer.CmykToLab({static_cast<float>(c), static_cast<float>(m),
                               static_cast<float>(y), static_cast<float>(k)},
                              lab);
            sum += lab.l + lab.a + lab.b;
          }
        }
      }
    }
    for (float l = 0.0f; l <= 100.0f; l += 25.0f) {
      for (float a = -128.0f; a <= 127.0f; a += 64.0f) {
        for (float b = -128.0f; b <= 127.0f; b += 64.0f) {
          output::CmykColor device{50.0f, 50.0f, 50.0f, 0.0f};
          printer.LabToCmy({l, a, b}, device);
          sum += device.c + device.m + device.y + device.k;
          sum += static_cast<float>(printer.CheckGamut({l, a, b}));
        }
      }
    }
    sink = sum;
  }
  platform::MemoryFiles::Clear();
  return 0;
}
