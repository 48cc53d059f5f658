#pragma once
// What the printer model harnesses share: the IT8.7/3 file of the 928 chart patches they feed
// it, and the preparation the output profile creation gives the model.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "image/SamplePatches.h"
#include "output/Gamut.h"
#include "output/PrintDCR.h"

namespace fuzz_support {

// Each XYZ value is a plausible reading of its patch moved by four of the given bytes (a
// signed offset in hundredths), so that the file always parses while its numbers range from
// sensible to absurd. No bytes give the plausible readings themselves.
inline std::string PrinterMeasurements(const std::uint8_t* data, std::size_t size) {
  image::SamplePatches patches;
  image::GeneratePatches(patches);
  std::string text =
      "IT8.7/3\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID XYZ_X XYZ_Y XYZ_Z\n"
      "END_DATA_FORMAT\nNUMBER_OF_SETS 928\nBEGIN_DATA\n";
  std::size_t at = 0;
  for (int patch = 1; patch <= 928; ++patch) {
    const image::SamplePatch& p = patches[static_cast<std::size_t>(patch)];
    // A crude subtractive print: each ink takes from its own band, black from all three.
    const double k = 1.0 - 0.9 * p.black / 100.0;
    const double base[3] = {96.42 * (1.0 - 0.8 * p.cyan / 100.0) * (1.0 - 0.3 * p.magenta / 100.0) * k + 1.0,
                            100.0 * (1.0 - 0.8 * p.magenta / 100.0) * (1.0 - 0.1 * p.cyan / 100.0) * k + 1.0,
                            82.49 * (1.0 - 0.85 * p.yellow / 100.0) * (1.0 - 0.1 * p.magenta / 100.0) * k + 1.0};
    char line[160];
    int length = std::snprintf(line, sizeof line, "%d", patch);
    for (double value : base) {
      std::int32_t offset = 0;
      if (at + 4 <= size) {
        std::memcpy(&offset, data + at, 4);
        at += 4;
      }
      length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                              " %.2f", value + offset / 100.0);
    }
    text += line;
    text += '\n';
  }
  return text + "END_DATA\n";
}

// The lightness range from the measured paper and full inks, then the gamma compression.
inline void PrepareAsCreation(output::CPrintDCR& printer) {
  printer.gamutInfo = std::make_unique<output::GamutInfo>();
  output::LabColor lab;
  printer.XyzToLab(printer.samples[15], lab);
  printer.gamutInfo->minLightness = lab.l;
  printer.XyzToLab(printer.samples[0], lab);
  printer.gamutInfo->maxLightness = lab.l;
  printer.PrepareSamples();
}

}  // namespace fuzz_support
