// Feeds any bytes to MeasurementSet::Read as an IT8.7 file of each type, then touches every
// value, name and identifier the set claims to hold and writes it back, so that a count that
// disagrees with the storage is caught by AddressSanitizer.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "measure/MeasurementSet.h"
#include "platform/RecordingFrontEnd.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/tintara-fuzz-it8-XXXXXX";
    return std::string(::mkdtemp(name));
  }();
  return folder;
}

// Keeps the reads of every value from being optimised away.
volatile float sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string path = Folder() + "/in.it8";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  for (const char* type : {"IT8.7/1", "IT8.7/2", "IT8.7/3"}) {
    measure::MeasurementSet set;
    set.SetType(type);
    const bool read = set.Read(type, path);
    if (!read && frontEnd.messages.empty()) __builtin_trap();  // a failure always tells why
    float sum = 0.0f;
    for (int s = 0; s < set.GetSetCount(); ++s) {
      sum += static_cast<float>(set.GetSampleId(s).size());
      for (int f = 0; f < set.GetFieldCount(); ++f) sum += set.GetValue(s, f);
    }
    for (int f = 0; f < set.GetFieldCount(); ++f)
      sum += static_cast<float>(set.FindField(set.GetFieldName(f)));
    if (read) set.Write(Folder() + "/out.it8");
    set.Clear();
    frontEnd.messages.clear();
    sink = sum;
  }
  return 0;
}
