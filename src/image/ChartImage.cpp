#include "image/ChartImage.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "image/SamplePatches.h"
#include "image/SeparatedHeader.h"
#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace image {
namespace {

constexpr std::size_t kSamples = 4;

// Identical pixel rows go out several at a time: a band of kBandRows copies of one row keeps the
// number of writes small without holding more than a few rows of the image.
constexpr std::uint32_t kBandRows = 20;

class BandWriter {
 public:
  BandWriter(platform::File& file, std::size_t rowBytes)
      : file_(file), rowBytes_(rowBytes), band_(rowBytes * kBandRows, 0) {}

  // The first row of the band, to be filled before Write.
  std::uint8_t* Row() { return band_.data(); }

  // Writes `count` copies of the first row.
  void Write(std::uint32_t count) {
    const std::uint32_t copies = std::min(count, kBandRows);
    for (std::uint32_t i = 1; i < copies; ++i) {
      std::copy_n(band_.data(), rowBytes_, band_.data() + i * rowBytes_);
    }
    for (std::uint32_t done = 0; done < count; done += copies) {
      file_.Write(band_.data(), std::min(copies, count - done) * rowBytes_);
    }
  }

 private:
  platform::File& file_;
  std::size_t rowBytes_;
  std::vector<std::uint8_t> band_;
};

}  // namespace

void WriteChartImage(platform::File& file, const ChartGrid& grid, std::uint16_t patchSize,
                     std::uint16_t gap, platform::ProgressWindow& progress) {
  const std::uint32_t pitch = std::uint32_t{patchSize} + gap;
  const std::uint32_t width = pitch * kChartColumns + gap;
  const std::uint32_t height = pitch * kChartRows + gap;
  std::uint8_t header[kSeparatedHeaderSize];
  WriteBaselineHeader(header, width, height, static_cast<std::uint16_t>(kSamples));
  file.Write(header, sizeof header);

  // Every pixel row of a grid row is the same: it is built once and written patchSize times.
  const std::size_t rowBytes = std::size_t{width} * kSamples;
  BandWriter white(file, rowBytes);
  BandWriter cells(file, rowBytes);
  white.Write(gap);
  for (int r = 0; r < kChartRows; ++r) {
    std::uint8_t* pixel = cells.Row() + std::size_t{gap} * kSamples;
    for (const SampleCell& cell : grid[r]) {
      for (std::uint32_t i = 0; i < patchSize; ++i, pixel += kSamples) {
        pixel[0] = cell.cyan;
        pixel[1] = cell.magenta;
        pixel[2] = cell.yellow;
        pixel[3] = cell.black;
      }
      pixel += std::size_t{gap} * kSamples;  // the gaps stay white from the start
    }
    cells.Write(patchSize);
    white.Write(gap);
    progress.SetPosition(static_cast<std::uint16_t>(r + 1));
  }
  file.Close();
}

bool CreateSampleImage(platform::File& file) {
  const std::string path = file.Path();
  try {
    platform::ProgressWindow progress(platform::LoadText(resources::kCreatingSampleFileText), 0,
                                      kChartRows, 0, 1);
    progress.Create();
    SamplePatches patches;
    GeneratePatches(patches);
    ChartGrid grid;
    LayoutChart(patches, grid);
    WriteChartImage(file, grid, kChartPatchSize, kChartGap, progress);
    progress.Destroy();
  } catch (const platform::FileException&) {
    // A chart cut short by a full disk must not pass for a finished one.
    file.Close();
    platform::ShowMessage(resources::kWriteFileError,
                          platform::LoadText(resources::kWriteFileError) + path,
                          platform::Icon::kExclamation, platform::Buttons::kOk);
    return false;
  }
  return true;
}

}  // namespace image
