#pragma once
// The printer's gamut: the largest printable whole chroma for every whole lightness (0..100) and
// hue angle (0..359), computed with the printer model's gamut test and kept in a cache file
// ("gamut4.dat" by default) beside a companion file that identifies the measurements it was
// computed from.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/MemoryBlock.h"
#include "platform/ProgressWindow.h"

namespace output {

class CPrintDCR;

struct GamutInfo {
  static constexpr int kRows = 101;
  static constexpr int kHues = 360;
  static constexpr int kTableSize = kRows * kHues;  // 36360 bytes, row L at L * 360
  static constexpr int kMaxChroma = 180;

  float minLightness = 0.0f;
  float maxLightness = 0.0f;
  platform::MemoryBlock chromaTable;
  // The locked contents of chromaTable once ComputeGamut has filled it.
  std::uint8_t* chroma = nullptr;
};

// The companion of a cache file: the cache path with this suffix. It holds one line,
// "tintara-gamut 2 ", GamutDigest of the measurements, a space, the 64-bit FNV-1a digest of
// the cache's bytes in 16 hex digits, and a line feed. Both files are replaced whole, the
// cache first; a cache whose bytes its companion does not name is computed again.
inline constexpr const char* kGamutDigestSuffix = ".id";

// Fills printer.gamutInfo's chroma table (the lightness range set, the samples prepared): from
// the cache file printer.gamutCache when its companion names the same measurements and the
// cache's bytes (a short cache fills only its bytes, with a warning), else by
// computing it (the progress position moves to L * 360 after each lightness row) and writing the
// cache and its companion. When they cannot be written, message 2213 with the path is shown and
// the table is kept in memory. Returns 1; 0 with message 2212 when the table cannot be allocated.
int ComputeGamut(CPrintDCR& printer, platform::ProgressWindow& progress);

// Identifies a measurement: 16 hex digits of a 64-bit FNV-1a digest over the bytes of the
// samples and the lightness range (little-endian float bit patterns).
std::string GamutDigest(const CPrintDCR& printer);
// The companion's line for these measurements and these cache bytes.
std::string GamutCompanionLine(const CPrintDCR& printer, const std::uint8_t* cache,
                               std::size_t size);

}  // namespace output
