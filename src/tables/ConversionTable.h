#pragma once
// ConversionTable, the base of every converter: the header of the table file it read last,
// the path it tried last, and the two flags that steer the kernels.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/File.h"
#include "tables/TableKind.h"

namespace tables {

// What the header reader found; every field is 0 before each read.
struct TableHeader {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t dataOffset = 0;
  std::uint32_t contiguous = 0;
  std::uint16_t samplesPerPixel = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint32_t invalid = 0;
};

class ConversionTable {
 public:
  virtual ~ConversionTable() = default;

  // Reads the header of an open table file: 1 when usable, 0 when not.
  int ReadHeader(platform::File& file);
  // Loads the kind's table into `grid`, looking first in the table folder (when given) or the
  // colour folder, then in the colour folder: 1 when loaded, -1 when not (after its message).
  int LoadTable(const char* hostFolder, const char* tableFolder, std::uint8_t* grid,
                TableKind kind);
  // Reads the header and the grid of an open table file into `grid`, rows of the kind's node
  // size: false when the header is not usable for the kind. Read errors of the grid throw.
  bool ReadGrid(platform::File& file, std::uint8_t* grid, TableKind kind);

  TableHeader header;
  std::string path;
  std::uint32_t reverseOutput = 0;
  std::uint32_t applyGamma = 0;
};

// Message 2214 followed by the path.
void ShowOpenError(std::string_view path);

}  // namespace tables
