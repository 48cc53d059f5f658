// Feeds any bytes to the readers of the measurement check and merge: as a measured file, as
// the patch index and as a comparison result, then compares and merges the bytes as both
// measured files against a generated index, so that a reading that disagrees with the 928
// records is caught by AddressSanitizer.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "image/MeasuredFiles.h"
#include "image/Measurements.h"
#include "image/SamplePatchIndex.h"
#include "image/SamplePatches.h"
#include "platform/File.h"
#include "platform/RecordingFrontEnd.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/tintara-fuzz-measured-XXXXXX";
    const std::string made = ::mkdtemp(name);
    platform::File index;
    if (index.Open(made + "/iso873.idx", platform::File::Mode::kCreate)) {
      image::SamplePatches patches;
      image::GeneratePatches(patches);
      image::WriteSamplePatchIndex(index, patches);
    }
    return made;
  }();
  return folder;
}

// Keeps the results from being optimised away.
volatile std::size_t sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string path = Folder() + "/in.txt";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  std::size_t sum = 0;
  const auto readings = image::ReadMeasuredFile(path);
  if (readings && readings->size() != image::kMeasuredPatchCount) __builtin_trap();
  if (const auto index = image::ReadSampleIndex(path)) {
    if (index->size() != image::kMeasuredPatchCount) __builtin_trap();
    for (const image::SampleIndexEntry& entry : *index) {
      if (entry.name.size() > image::kPatchNameLength) __builtin_trap();
      sum += entry.name.size();
    }
  }
  for (const std::string& line : image::ReadCheckList(path)) sum += line.size();

  // Without 928 readings the comparison and the merge stop at the first measured file.
  if (!readings) {
    sink = sum;
    return 0;
  }
  const std::string index = Folder() + "/iso873.idx";
  const std::string result = Folder() + "/Measure.txt";
  const int compared = image::CompareMeasurements(index, path, path, result);
  if (compared == 0) __builtin_trap();  // a file never differs from itself
  if (compared == 1) sum += image::ReadCheckList(result).size();
  sum += image::MergeMeasurements(index, path, path, Folder() + "/merged.txt") ? 1 : 0;
  sink = sum;
  return 0;
}
