// LoadTableByPath: the two grids of the layout exports, from a folder the host names.

#include <string>

#include "exports/ExceptionFrame.h"
#include "exports/SharedTables.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "pravex.h"
#include "tables/ConversionTable.h"

namespace {

constexpr int kNotEnoughMemory = 135;

// Loads the folder's table of the kind into the shared grid; a rejected header says nothing.
bool LoadFrom(const char* folder, tables::TableKind kind, std::uint8_t* grid) {
  const std::string path =
      platform::JoinPath(folder != nullptr ? folder : "", tables::Geometry(kind).fileName);
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) {
    tables::ShowOpenError(path);
    return false;
  }
  tables::ConversionTable table;
  return table.ReadHeader(file) == 1 && table.ReadGrid(file, grid, kind);
}

}  // namespace

extern "C" int32_t LoadTableByPath(const char* folder) {
  return exports::ExceptionFrame(0, [&] {
    exports::SharedTables& shared = exports::Shared();
    if (shared.cmykToRgb.grid == nullptr || shared.rgbToCmyk.grid == nullptr ||
        shared.cmykToRgb.offsets == nullptr || shared.rgbToCmyk.offsets == nullptr) {
      platform::ShowMessage(kNotEnoughMemory);
      return 0;
    }
    tables::BuildAxisOffsets(tables::TableKind::kDto, shared.rgbToCmyk.offsets);
    tables::BuildAxisOffsets(tables::TableKind::kOtd, shared.cmykToRgb.offsets);
    // When the second table fails, the first stays loaded.
    if (!LoadFrom(folder, tables::TableKind::kOtd, shared.cmykToRgb.grid)) return 0;
    if (!LoadFrom(folder, tables::TableKind::kDto, shared.rgbToCmyk.grid)) return 0;
    return 1;
  });
}
