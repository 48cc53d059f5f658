/*
 * Loads conversion table grids from uncompressed TIFF files and builds the offsets used to address
 * their nodes. LoadTable opens the file, ReadHeader fills `header` from the TIFF directory, and
 * ReadGrid checks those fields against the kind's geometry before it reads the nodes. ReadGrid
 * does not parse the header itself, so ReadHeader must have run on the same file first. `header`
 * and `path` are overwritten by each load.
 */
#include "tables/ConversionTable.h"

#include <cstring>

#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "resources/StringTable.h"

namespace tables {
namespace {

// The header reader looks at this much of the file, and the directory must lie inside it.
constexpr std::uint32_t kHeaderWindow = 600;

std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Built byte by byte, so neither the alignment of `p` nor the host's byte order matters.
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads `size` bytes at `offset`; what lies beyond the end of the file stays zero.
void ReadAt(platform::File& file, std::uint32_t offset, std::uint8_t* buffer, std::size_t size) {
  std::memset(buffer, 0, size);
  file.Seek(offset);
  file.Read(buffer, size);
}

void ShowReadError() {
  platform::ShowMessage(resources::kReadTableInfoError);
}

}  // namespace

// Writes axes x axisEntries values, axis after axis; the sum of one entry per axis is the byte
// offset of a node. With 3 channels and 17 nodes per axis the strides are 3, 51 and 867, so index
// 2 on the second axis gives 102.
void BuildAxisOffsets(TableKind kind, std::uint32_t* offsets) {
  const TableGeometry& g = Geometry(kind);
  std::uint32_t stride = g.channels;
  for (std::uint32_t a = 0; a < g.axes; ++a) {
    for (std::uint32_t i = 0; i < g.axisEntries; ++i) *offsets++ = i * stride;
    stride *= g.nodesPerAxis;
  }
}

void ShowOpenError(std::string_view path) {
  platform::ShowMessage(resources::kOpenFileError,
                        platform::LoadText(resources::kOpenFileError) + std::string(path),
                        platform::Icon::kExclamation, platform::Buttons::kOk);
}

int ConversionTable::ReadHeader(platform::File& file) {
  // Tags absent from this file must read as 0, not as the previous file's values.
  header = TableHeader{};
  try {
    std::uint8_t window[kHeaderWindow];
    ReadAt(file, 0, window, sizeof window);
    const std::uint32_t directory = Get32(window + 4);
    // The first test keeps the sum in the second from wrapping: 0xFFFFFFFF + 2 would be 1 and
    // pass.
    if (directory > kHeaderWindow || directory + 2 > kHeaderWindow) return 0;
    const std::uint32_t entries = window[directory];
    // Each entry takes 12 bytes after the 2-byte count. With the directory at 8, 49 entries end at
    // 598 and fit; 50 would end at 610.
    if (directory + 2 + 12 * entries > kHeaderWindow) return 0;
    for (std::uint32_t n = 0; n < entries; ++n) {
      const std::uint8_t* entry = window + directory + 2 + 12 * n;
      const std::uint16_t tag = Get16(entry);
      // Held in 64 bits so that the size tests below cannot wrap: 0x40000000 x 4 would be 0 in 32
      // bits and look like a value stored in the entry.
      const std::uint64_t count = Get32(entry + 4);
      const std::uint32_t value = Get32(entry + 8);
      switch (tag) {
        case 256:
          header.width = static_cast<std::uint16_t>(value);
          break;
        case 257:
          header.height = static_cast<std::uint16_t>(value);
          break;
        case 277:
          header.samplesPerPixel = static_cast<std::uint16_t>(value);
          break;
        case 258:
          // A single 16-bit value sits in the entry itself. Three of them take 6 bytes, so `value`
          // is then the offset of the list, whose first three depths must all be 8.
          if (count * 2 < 4) {
            header.bitsPerSample = static_cast<std::uint16_t>(value);
          } else {
            std::uint8_t bits[6];
            ReadAt(file, value, bits, sizeof bits);
            const std::uint16_t first = Get16(bits);
            if (Get16(bits + 2) != first || Get16(bits + 4) != first || first != 8) {
              header.invalid = 1;
              return 0;
            }
            header.bitsPerSample = first;
          }
          break;
        case 259:
          // ReadGrid takes the bytes as they stand, so only compression 1, uncompressed, is
          // accepted.
          if ((value & 0xFF) != 1) {
            header.invalid = 1;
            return 0;
          }
          break;
        case 273:
          if (count * 4 <= 4) {
            header.dataOffset = value;
          } else {
            std::uint8_t offsets[16];
            ReadAt(file, value, offsets, sizeof offsets);
            // Only the first strip's offset is kept; ReadGrid reads on from there, which relies on
            // the strips following one another in the file.
            header.dataOffset = Get32(offsets);
          }
          break;
        case 284:
          // Without this tag the field stays 0 and ReadGrid refuses the file.
          header.contiguous = (value & 0xFF) == 1 ? 1 : 0;
          break;
        default:
          break;
      }
    }
    // Means the directory could be walked, not that every tag was present. An empty file reads as
    // zeros, has no entries and gets here; ReadGrid then refuses its depth of 0.
    return 1;
  } catch (const platform::FileException&) {
    ShowReadError();
    return 0;
  }
}

int ConversionTable::LoadTable(const char* hostFolder, const char* tableFolder, std::uint8_t* grid,
                               TableKind kind) {
  const TableGeometry& g = Geometry(kind);
  // The Lab -> RGB display data is not a grid; nothing bounds a read of it here.
  if (g.gridBytes == 0) return -1;
  const std::string colourFolder = platform::ColourFolder(hostFolder != nullptr ? hostFolder : "");
  const std::string colourPath = platform::JoinPath(colourFolder, g.fileName);
  path = tableFolder != nullptr ? platform::JoinPath(tableFolder, g.fileName) : colourPath;
  platform::File file;
  // The colour folder is tried only when opening fails; a file that opens but proves unusable ends
  // the load.
  if (!file.Open(path, platform::File::Mode::kRead)) {
    path = colourPath;
    if (!file.Open(path, platform::File::Mode::kRead)) {
      ShowOpenError(path);
      return -1;
    }
  }
  // Outside the try block because ReadHeader catches file errors and shows their message itself.
  if (ReadHeader(file) == 0) return -1;
  try {
    return ReadGrid(file, grid, kind) ? 1 : -1;
  } catch (const platform::FileException&) {
    ShowReadError();
    return -1;
  }
}

bool ConversionTable::ReadGrid(platform::File& file, std::uint8_t* grid, TableKind kind) {
  if (header.bitsPerSample != 8) return false;
  if ((header.samplesPerPixel != 3 && header.samplesPerPixel != 4) || !header.contiguous) {
    return false;
  }
  // The kind decides the node size, not the file's samples per pixel.
  const TableGeometry& g = Geometry(kind);
  const std::uint32_t rowBytes = header.width * g.channels;
  // The product needs 64 bits: 65535 x 4 x 65535 exceeds 32 bits, and a wrapped value could pass
  // the test and let the read overrun `grid`. A smaller table passes and leaves the end of the
  // grid untouched.
  if (static_cast<std::uint64_t>(rowBytes) * header.height > g.gridBytes) return false;
  file.Seek(header.dataOffset);
  const std::size_t expected = static_cast<std::size_t>(rowBytes) * header.height;
  const std::size_t read = file.Read(grid, expected);
  // A short file only gives a warning, and LoadTable still returns 1.
  if (read < expected) {
    platform::WarnShortRead(file.Path(), read, expected,
                            "the rest of the grid keeps the earlier table's nodes");
  }
  return true;
}

}  // namespace tables
