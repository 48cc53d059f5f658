// Feeds any bytes to the table loader as a ".cvt" file, for every table kind.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/RecordingFrontEnd.h"
#include "tables/ConversionTable.h"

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
  for (int kind = 0; kind <= 6; ++kind) {
    const auto tableKind = static_cast<tables::TableKind>(kind);
    const std::string path = Folder() + "/" + tables::Geometry(tableKind).fileName;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(data, 1, size, file);
      std::fclose(file);
    }
    // Exactly the grid the kind owns: a write past it is caught by AddressSanitizer.
    std::vector<std::uint8_t> grid(tables::Geometry(tableKind).gridBytes);
    std::vector<std::uint32_t> offsets(tables::AxisOffsetCount(tableKind));
    tables::BuildAxisOffsets(tableKind, offsets.data());
    tables::ConversionTable table;
    const int result = table.LoadTable(Folder().c_str(), Folder().c_str(), grid.data(), tableKind);
    if (result != 1 && result != -1) __builtin_trap();
  }
  return 0;
}
