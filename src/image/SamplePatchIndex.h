#pragma once
// The index file "iso873.idx": one line "number name C M Y K" per chart patch, in patch order,
// read by the measurement merge to name the patches.

#include "image/SamplePatches.h"
#include "platform/File.h"

namespace image {

// Writes the 928 lines "%d %s %d %d %d %d\n" (number, name, ink percentages) into the open
// file. Write errors throw platform::FileException.
void WriteSamplePatchIndex(platform::File& file, const SamplePatches& patches);

}  // namespace image
