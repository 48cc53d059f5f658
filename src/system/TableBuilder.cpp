#include "system/TableBuilder.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/SeparatedHeader.h"
#include "platform/BusyWindow.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/ReplacingFile.h"
#include "resources/StringTable.h"
#include "system/ProfileModel.h"
#include "system/TableProfiles.h"

namespace colour_system {
namespace {

constexpr std::size_t kCopyChunk = 250;

void ShowStop(int id, std::string text) {
  platform::ShowMessage(id, std::move(text), platform::Icon::kStop, platform::Buttons::kOk);
}

std::size_t SourceValues(TableMode mode) {
  return static_cast<std::size_t>(ShapeOfMode(mode).Nodes()) * SourceChannelsOfMode(mode);
}

std::size_t ResultValues(TableMode mode) {
  return static_cast<std::size_t>(ShapeOfMode(mode).Nodes()) * 3;
}

// A zero-filled block of `bytes`, locked; one more try after a compaction when the first
// block cannot be had. Nothing moves here, so compaction always "frees" the size asked.
std::uint16_t* AllocateLocked(platform::MemoryBlock& block, std::size_t bytes) {
  block = platform::MemoryBlock::Allocate(bytes);
  if (void* locked = block.Lock(); locked != nullptr) return static_cast<std::uint16_t*>(locked);
  block.Free();
  platform::MemoryBlock::Compact();
  block = platform::MemoryBlock::Allocate(bytes);
  if (void* locked = block.Lock(); locked != nullptr) return static_cast<std::uint16_t*>(locked);
  block.Free();
  return nullptr;
}

// One table file written row by row beside its target and renamed over it after the last
// row, so that the folder holds each table whole, old or new. A file that cannot be created or
// written is reported once, its rows are dropped, the old table stays, and its path is noted
// in `notWritten`; a finished one in `written`.
class TableFile {
 public:
  TableFile(std::string path, std::vector<std::string>& notWritten,
            std::vector<std::string>& written)
      : path_(std::move(path)), notWritten_(notWritten), written_(written) {}
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  // A table begun and not finished stays as it was.
  ~TableFile() {
    if (started_ && !done_) notWritten_.push_back(path_);
  }

  void WriteRow(const ResultShape& shape, int row, std::span<const std::uint8_t> bytes) {
    if (row == 0 && !Create(shape.width, shape.height, shape.samplesPerNode)) return;
    Guarded([&] {
      file_.Write(bytes.data(), bytes.size());
      if (row == shape.height - 1) Finish();
    });
  }

  // The whole table at once from 16-bit values: the low byte of each.
  void WriteAll(int width, int height, int samples, std::span<const std::uint16_t> values) {
    if (!Create(width, height, samples)) return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * samples);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(values[i]);
    Guarded([&] {
      file_.Write(bytes.data(), bytes.size());
      Finish();
    });
  }

  // A byte copy of `from`, in chunks of kCopyChunk, until a read comes back short.
  void CopyOf(platform::File& from) {
    if (!Open()) return;
    Guarded([&] {
      from.Seek(0);
      std::uint8_t chunk[kCopyChunk];
      std::size_t read = 0;
      do {
        read = from.Read(chunk, sizeof chunk);
        file_.Write(chunk, read);
      } while (read == sizeof chunk);
      Finish();
    });
  }

  RowSink Sink() {
    return [this](const ResultShape& shape, int row, std::span<const std::uint8_t> bytes) {
      WriteRow(shape, row, bytes);
    };
  }

 private:
  bool Open() {
    started_ = true;
    if (file_.Open(path_)) return true;
    tables::ShowOpenError(path_);
    return false;
  }

  bool Create(int width, int height, int samples) {
    if (!Open()) return false;
    std::uint8_t header[image::kSeparatedHeaderSize];
    image::WriteSeparatedHeader(header, static_cast<std::uint32_t>(width),
                                static_cast<std::uint32_t>(height),
                                static_cast<std::uint16_t>(samples));
    Guarded([&] { file_.Write(header, sizeof header); });
    return true;
  }

  void Finish() {
    file_.Commit();
    done_ = true;
    written_.push_back(path_);
  }

  // Runs a step on the open file; a device error drops the table after its message.
  template <typename Step>
  void Guarded(Step step) {
    if (!file_.IsOpen()) return;
    try {
      step();
    } catch (const platform::FileException&) {
      file_.Discard();
      platform::ShowMessage(resources::kWriteFileError,
                            platform::LoadText(resources::kWriteFileError) + path_,
                            platform::Icon::kStop, platform::Buttons::kOk);
    }
  }

  std::string path_;
  std::vector<std::string>& notWritten_;
  std::vector<std::string>& written_;
  platform::ReplacingFile file_;
  bool started_ = false;
  bool done_ = false;
};

}  // namespace

TableBuilder::TableBuilder(TablePaths paths) : paths_(std::move(paths)) {}

std::span<std::uint16_t> TableBuilder::SourceGrid() const {
  return {sourceGrid, SourceValues(mode)};
}

std::span<std::uint16_t> TableBuilder::ResultGrid() const {
  return {resultGrid, ResultValues(mode)};
}

int TableBuilder::BuildTables(std::string_view inputProfile, std::string_view displayProfile,
                              std::string_view outputProfile) {
  tablesNotWritten.clear();
  tablesWritten_.clear();
  inputProfilePath = inputProfile;
  displayProfilePath = displayProfile;
  outputProfilePath = outputProfile;
  int result = 1;
  for (const TableMode tableMode :
       {TableMode::kRgbToDisplay, TableMode::kRgbToDevice, TableMode::kCmykToDisplay}) {
    mode = tableMode;
    platform::ReportBusyStep();
    if (AllocateBuffers() != 1) {
      platform::ShowMessage(resources::kNoEnoughMemory, platform::Icon::kStop,
                            platform::Buttons::kOk);
      result = -1;
      break;
    }
    const bool built = ReadSampleGrid() == 1 && ConvertAndWrite() == 1;
    ReleaseBuffers();
    if (!built) {
      result = -1;
      break;
    }
  }
  RecordProfiles();
  return result;
}

void TableBuilder::RecordProfiles() {
  if (tablesWritten_.empty() || paths_.useAlternateTablePath) return;
  TableProfiles record = TableProfiles::Read(paths_.tableFolder, paths_.colourFolder);
  const SystemProfiles build{inputProfilePath, displayProfilePath, outputProfilePath};
  for (const std::string& path : tablesWritten_) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (const std::optional<TableSources> sources = SourcesOfTable(name, build)) {
      record.Set(name, *sources);
    }
  }
  // A record that cannot be written (a full disk) is removed and noted with the tables:
  // conversions then refuse to tag their output rather than tag it with an earlier profile.
  if (!record.Write(paths_.tableFolder, paths_.colourFolder)) {
    const std::string path = platform::JoinPath(paths_.tableFolder, kTableProfilesName);
    std::remove(platform::ResolvePath(path).c_str());
    tablesNotWritten.push_back(path);
  }
}

int TableBuilder::AllocateBuffers() {
  ReleaseBuffers();
  sourceGrid = AllocateLocked(sourceGridBlock, 2 * SourceValues(mode));
  resultGrid = AllocateLocked(resultGridBlock, 2 * ResultValues(mode));
  if (sourceGrid != nullptr && resultGrid != nullptr) return 1;
  ReleaseBuffers();
  return -1;
}

void TableBuilder::ReleaseBuffers() {
  sourceGridBlock.Unlock();
  resultGridBlock.Unlock();
  sourceGridBlock.Free();
  resultGridBlock.Free();
  sourceGrid = nullptr;
  resultGrid = nullptr;
}

int TableBuilder::ReadSampleGrid() {
  const char* const name = mode == TableMode::kRgbToDisplay  ? "itd.org"
                           : mode == TableMode::kRgbToDevice ? "dto.org"
                                                             : "otd.org";
  const std::string path = platform::JoinPath(paths_.colourFolder, name);
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) {
    ShowStop(resources::kCannotOpenFile,
             platform::LoadText(resources::kCannotOpenFile) + ":" + path);
    return -1;
  }
  tables::ConversionTable reader;
  const int usable = reader.ReadHeader(file);
  gridHeader = reader.header;
  const std::size_t channels = SourceChannelsOfMode(mode);
  const std::size_t rowBytes = std::size_t{gridHeader.width} * channels;
  const bool fits = rowBytes * gridHeader.height <= SourceValues(mode);
  // Only three- and four-sample grids must be contiguous; the mode decides the node size.
  const bool nodeSamples = gridHeader.samplesPerPixel == 3 || gridHeader.samplesPerPixel == 4;
  if (usable == 0 || gridHeader.bitsPerSample != 8 || (nodeSamples && !gridHeader.contiguous) ||
      !fits) {
    ShowStop(resources::kFileTypeError, platform::LoadText(resources::kFileTypeError));
    return -1;
  }
  file.Seek(gridHeader.dataOffset);
  std::vector<std::uint8_t> row(rowBytes);
  std::uint16_t* to = sourceGrid;
  std::size_t total = 0;
  for (int y = 0; y < gridHeader.height; ++y) {
    // A short file leaves the rest of the grid at 0.
    const std::size_t read = file.Read(row.data(), row.size());
    for (std::size_t i = 0; i < read; ++i) to[i] = row[i];
    to += rowBytes;
    total += read;
  }
  if (total < rowBytes * gridHeader.height) {
    platform::WarnShortRead(path, total, rowBytes * gridHeader.height, "the rest of the grid is 0");
  }
  return 1;
}

int TableBuilder::ConvertAndWrite() {
  const bool alternate = paths_.useAlternateTablePath;
  const auto tablePath = [this](const char* name) {
    return platform::JoinPath(paths_.tableFolder, name);
  };
  const auto open = [](platform::File& file, const std::string& path) {
    if (file.Open(path, platform::File::Mode::kRead)) return true;
    ShowStop(resources::kCannotOpenFile,
             platform::LoadText(resources::kCannotOpenFile) + " " + path + "!");
    return false;
  };

  const std::string& sourcePath = mode == TableMode::kRgbToDisplay  ? inputProfilePath
                                  : mode == TableMode::kRgbToDevice ? displayProfilePath
                                                                    : outputProfilePath;
  platform::File sourceFile;
  if (!open(sourceFile, sourcePath)) return -1;
  EvaluationHooks forwardHooks;
  if (!alternate) {
    forwardHooks.lab = [this, &tablePath](std::span<const std::uint16_t> labBytes) {
      const GridShape shape = ShapeOfMode(mode);
      if (mode == TableMode::kRgbToDevice) {
        TableFile(tablePath("rtl.cvt"), tablesNotWritten, tablesWritten_)
            .WriteAll(shape.nodesPerRow, shape.rows, 3, labBytes);
      } else if (mode == TableMode::kCmykToDisplay) {
        TableFile(tablePath("ctl.cvt"), tablesNotWritten, tablesWritten_)
            .WriteAll(shape.nodesPerRow, shape.rows, 3, labBytes);
      }
    };
  }
  ProfileModel source;
  source.file = &sourceFile;
  const int forward =
      source.Evaluate(mode, SourceGrid(), ResultGrid(), Direction::kForward, forwardHooks);
  sourceFile.Close();
  if (forward == 0) return -1;

  const std::string& destinationPath =
      mode == TableMode::kRgbToDevice ? outputProfilePath : displayProfilePath;
  platform::File destinationFile;
  if (!open(destinationFile, destinationPath)) return -1;
  ProfileModel destination;
  destination.file = &destinationFile;
  // The main result's file depends on the destination's colour space (known once the model
  // has read the profile), so the sink picks its name at the first row.
  std::unique_ptr<TableFile> mainFile;
  bool profileCopied = false;
  EvaluationHooks inverseHooks;
  inverseHooks.mainResult = [&](const ResultShape& shape, int row,
                                std::span<const std::uint8_t> bytes) {
    platform::ReportBusyStep();
    if (row == 0) {
      std::string path;
      if (alternate) {
        path = paths_.alternateTablePath;
      } else if (mode == TableMode::kRgbToDisplay) {
        path = tablePath("itd.cvt");
      } else if (mode == TableMode::kRgbToDevice) {
        path = tablePath(shape.samplesPerNode == 3 ? "rtr.tif" : "dto.cvt");
      } else {
        path = tablePath("otd.cvt");
      }
      mainFile = std::make_unique<TableFile>(path, tablesNotWritten, tablesWritten_);
    }
    if (mainFile) mainFile->WriteRow(shape, row, bytes);
  };
  TableFile secondFile(tablePath("ltc.cvt"), tablesNotWritten, tablesWritten_);
  if (!alternate) {
    inverseHooks.secondResult = secondFile.Sink();
    inverseHooks.copyProfile = [&] {
      profileCopied = true;
      TableFile(tablePath("ltr.cvt"), tablesNotWritten, tablesWritten_).CopyOf(destinationFile);
    };
  }
  const int inverse =
      destination.Evaluate(mode, SourceGrid(), ResultGrid(), Direction::kInverse, inverseHooks);
  destinationFile.Close();
  if (inverse == 0) return -1;
  // A display matrix without an inverse gives no main table (and no profile copy); the
  // build goes on, and the old files are noted as such.
  if (!mainFile) {
    tablesNotWritten.push_back(alternate                          ? paths_.alternateTablePath
                               : mode == TableMode::kRgbToDisplay ? tablePath("itd.cvt")
                               : mode == TableMode::kRgbToDevice  ? tablePath("dto.cvt")
                                                                  : tablePath("otd.cvt"));
  }
  if (mode == TableMode::kRgbToDisplay && !alternate && !profileCopied)
    tablesNotWritten.push_back(tablePath("ltr.cvt"));
  return 1;
}

}  // namespace colour_system
