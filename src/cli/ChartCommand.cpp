// tintara chart: writes the printer chart, a CMYK TIFF of the 928 patches, and optionally the
// patch index file that names them for the measurement merge.

#include <optional>
#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "image/ChartImage.h"
#include "image/SamplePatchIndex.h"
#include "image/SamplePatches.h"
#include "platform/Exception.h"
#include "platform/ReplacingFile.h"

namespace cli {
namespace {

// Each file is written beside its name and replaces it only when whole.
void Create(platform::ReplacingFile& file, const std::string& path) {
  if (!file.Open(path)) throw std::runtime_error("cannot create " + path);
}

int Chart(const Context&, const Options& options) {
  if (options.Positional().size() != 1) throw UsageError("chart takes OUT");
  const std::optional<std::string> indexPath = options.Value("index");
  platform::ReplacingFile chart;
  Create(chart, options.Positional()[0]);
  // The chart shows its own message when it cannot be written.
  if (!image::CreateSampleImage(chart)) return 1;
  try {
    chart.Commit();
    if (indexPath) {
      platform::ReplacingFile index;
      Create(index, *indexPath);
      image::SamplePatches patches;
      image::GeneratePatches(patches);
      image::WriteSamplePatchIndex(index, patches);
      index.Commit();
    }
  } catch (const platform::FileException& e) {
    throw std::runtime_error("cannot write " + e.What());
  }
  return 0;
}

const CommandRegistration kChart({"chart",
                                  "write the printer chart (CMYK TIFF of 928 patches) for printing",
                                  "OUT [--index INDEX]",
                                  {
                                      {"index", true, "INDEX  also write the patch index file"},
                                  },
                                  Chart});

}  // namespace
}  // namespace cli
