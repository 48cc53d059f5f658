#pragma once
// Turns the system's profiles into the conversion tables the direction exports load. For each
// table mode it reads a sample grid (the device values of every node) from the colour folder,
// evaluates the source profile forward and the destination profile inverse over it, and
// writes the results as ".cvt" files into the table folder, or the one main result to the
// alternate table path of the run.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MemoryBlock.h"
#include "system/TableMode.h"
#include "tables/ConversionTable.h"

namespace colour_system {

// Messages of the builder (stop icon).

// Where the builder reads its sample grids and writes its tables.
struct TablePaths {
  std::string colourFolder;  // holds the sample grids "itd.org", "dto.org", "otd.org"
  std::string tableFolder;   // receives the tables while useAlternateTablePath is clear
  // While set, the one main table of the mode is written to alternateTablePath instead.
  bool useAlternateTablePath = false;
  std::string alternateTablePath;
};

class TableBuilder {
 public:
  explicit TableBuilder(TablePaths paths);
  TableBuilder(const TableBuilder&) = delete;
  TableBuilder& operator=(const TableBuilder&) = delete;
  virtual ~TableBuilder() = default;

  // Modes 0, 1 and 2 in turn; a failing mode ends the build (earlier tables stay). 1 or -1.
  int BuildTables(std::string_view inputProfile, std::string_view displayProfile,
                  std::string_view outputProfile);

  // The two grid buffers of `mode`, locked. 1, or -1 without memory (nothing shown).
  int AllocateBuffers();
  // The sample grid of `mode` into sourceGrid. 1, or -1 after its message.
  int ReadSampleGrid();
  // Evaluates the source and destination profiles of `mode` and writes the tables. 1 or -1.
  int ConvertAndWrite();
  void ReleaseBuffers();

  platform::MemoryBlock sourceGridBlock;
  platform::MemoryBlock resultGridBlock;
  std::uint16_t* resultGrid = nullptr;
  std::uint16_t* sourceGrid = nullptr;
  std::string inputProfilePath;
  std::string displayProfilePath;
  std::string outputProfilePath;
  TableMode mode = TableMode::kRgbToDisplay;
  tables::TableHeader gridHeader;
  // The table files of this build that could not be created or written, or were skipped
  // (a display matrix without an inverse): each still holds its previous table, if any.
  std::vector<std::string> tablesNotWritten;

 private:
  std::span<std::uint16_t> SourceGrid() const;
  // Notes the profiles of every table this build wrote in the folder's record.
  void RecordProfiles();
  std::span<std::uint16_t> ResultGrid() const;

  TablePaths paths_;
  std::vector<std::string> tablesWritten_;
};

}  // namespace colour_system
