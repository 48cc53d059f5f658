// Feeds any bytes to the table builder as each sample grid ("itd.org", "dto.org", "otd.org"),
// read from memory, for the three table modes.

#include <cstdint>

#include "platform/File.h"
#include "platform/RecordingFrontEnd.h"
#include "system/TableBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  for (const char* name : {"itd.org", "dto.org", "otd.org"}) {
    platform::MemoryFiles::Add(std::string("/fuzz/color/") + name, {data, size});
  }
  colour_system::TablePaths paths;
  paths.colourFolder = "/fuzz/color";
  colour_system::TableBuilder builder(paths);
  using enum colour_system::TableMode;
  for (const colour_system::TableMode mode : {kRgbToDisplay, kRgbToDevice, kCmykToDisplay}) {
    builder.mode = mode;
    if (builder.AllocateBuffers() != 1) __builtin_trap();
    const int read = builder.ReadSampleGrid();
    if (read != 1 && read != -1) __builtin_trap();
    builder.ReleaseBuffers();
  }
  platform::MemoryFiles::Clear();
  return 0;
}
