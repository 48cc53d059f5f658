// Feeds any bytes to the configuration loader as "ColorSys.ccs", reads every entry it kept,
// saves the lists and loads them back.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/RecordingFrontEnd.h"
#include "system/SystemProfileConfig.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/tintara-fuzz-XXXXXX";
    return std::string(::mkdtemp(name));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string path = Folder() + "/ColorSys.ccs";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  colour_system::SystemProfileConfig config(path);
  if (config.Load() != colour_system::kOk) std::abort();
  std::size_t entries = 0;
  for (int kind = colour_system::kInputKind; kind <= colour_system::kOutputKind; ++kind) {
    for (int i = 0; i < config.Count(kind); ++i) {
      const std::string name = config.GetName(kind, i);
      if (config.GetPath(kind, i).size() > 256 || config.GetDescription(kind, i).size() > 64 ||
          config.GetDate(kind, i).size() > 32 || config.FindPlace(kind, name) > i) {
        std::abort();
      }
      ++entries;
    }
  }
  // Every entry kept has at least one byte of its own in the file.
  if (entries > size) std::abort();
  if (config.Save() != colour_system::kOk) std::abort();
  colour_system::SystemProfileConfig again(path);
  if (again.Load() != colour_system::kOk) std::abort();
  for (int kind = colour_system::kInputKind; kind <= colour_system::kOutputKind; ++kind) {
    if (again.Count(kind) != config.Count(kind)) std::abort();
  }
  return 0;
}
