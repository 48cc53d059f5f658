// Feeds any bytes to the gamma loader as "gma.dat" and "addi.dat" (the first two bytes say
// where the one ends and the other begins), read from memory through the library's export,
// and calibrates a few pixels through the curves it loaded.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/File.h"
#include "platform/RecordingFrontEnd.h"
#include "pravex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  if (size < 2) return 0;
  const std::size_t rest = size - 2;
  const std::size_t split = (std::size_t{data[0]} | std::size_t{data[1]} << 8) % (rest + 1);
  platform::MemoryFiles::Clear();
  platform::MemoryFiles::Add("/fuzz/color/gma.dat", {data + 2, split});
  platform::MemoryFiles::Add("/fuzz/color/addi.dat", {data + 2 + split, rest - split});
  const int loaded = LoadGammaTable("/fuzz/bin");
  if (loaded != 0 && loaded != 1) __builtin_trap();
  std::vector<std::uint8_t> pixels(256 * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i / 3);
  GammaCalibrateByPixel(pixels.data(), 256 * 3, 256, 1);
  platform::MemoryFiles::Clear();
  return 0;
}
