/*
 * Builds the index text for patches 1 to 928 in memory and writes it with one call.
 */
#include "image/SamplePatchIndex.h"

#include <cstdio>
#include <string>

namespace image {

void WriteSamplePatchIndex(platform::File& file, const SamplePatches& patches) {
  std::string text;
  char line[64];
  for (int number = 1; number <= kPatchCount; ++number) {
    const SamplePatch& p = patches[number];
    // At most 36 characters fit these fields, so n is the full length.
    const int n = std::snprintf(line, sizeof line, "%d %s %d %d %d %d\n", p.number, p.name, p.cyan,
                                p.magenta, p.yellow, p.black);
    text.append(line, static_cast<std::size_t>(n));
  }
  file.Write(text.data(), text.size());
}

}  // namespace image
