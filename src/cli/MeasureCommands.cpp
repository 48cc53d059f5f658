// tintara compare and tintara merge: the check of the two measurements of the printed chart
// and their merge into one IT8.7/3 measurement file. Both name the patches through the index
// file "iso873.idx" of the colour folder, or the one given with --index. Each measurement is a
// measured file or any CGATS file that measures the chart's patches by their ink values.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "cli/ChartMeasurementFiles.h"
#include "cli/Command.h"
#include "cli/FileChecks.h"
#include "image/Measurements.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace cli {
namespace {

// Exit status of a comparison that could not be made (1 means that some patches differ).
constexpr int kCompareFailed = 2;

std::string IndexPath(const Context& context, const Options& options) {
  return options.Value("index").value_or(image::SampleIndexPath(context.colourFolder));
}

int Compare(const Context& context, const Options& options) {
  if (options.Positional().size() != 2) throw UsageError("compare takes FIRST SECOND");
  const std::string resultPath = image::ComparisonResultPath(context.colourFolder);
  const TemporaryFile first("first"), second("second");
  const std::string index = IndexPath(context, options);
  const std::string firstFile = MeasuredFileFor(options.Positional()[0], first);
  const std::string secondFile = MeasuredFileFor(options.Positional()[1], second);
  const int result = image::CompareMeasurements(index, firstFile, secondFile, resultPath);
  if (result < 0) {
    platform::ShowMessage(resources::kInvalidSampleDataFile, platform::Icon::kStop,
                          platform::Buttons::kOk);
    // Which file it was, and why, below the message.
    if (!image::ReadSampleIndex(index)) {
      platform::Detail(index + ": not a patch index of " +
                       std::to_string(image::kMeasuredPatchCount) + " patches");
    }
    const std::pair<const std::string&, const std::string&> measured[] = {
        {options.Positional()[0], firstFile}, {options.Positional()[1], secondFile}};
    for (const auto& [given, read] : measured) {
      if (!image::ReadMeasuredFile(read)) {
        const std::string problem = ReadProblem(read);
        platform::Detail(given + ": " +
                         (problem.empty() ? "not a measured file of " +
                                                std::to_string(image::kMeasuredPatchCount) +
                                                " \"number X Y Z\" lines"
                                          : problem));
      }
    }
    return kCompareFailed;
  }
  for (const std::string& line : image::ReadCheckList(resultPath)) {
    std::printf("%s\n", line.c_str());
  }
  return result == 1 ? 0 : 1;
}

int Merge(const Context& context, const Options& options) {
  if (options.Positional().size() != 3) throw UsageError("merge takes FIRST SECOND OUT");
  const std::string& output = options.Positional()[2];
  RefuseInputAsOutput(output, {options.Positional()[0], options.Positional()[1]});
  const TemporaryFile first("first"), second("second");
  if (!image::MergeMeasurements(IndexPath(context, options),
                                MeasuredFileFor(options.Positional()[0], first),
                                MeasuredFileFor(options.Positional()[1], second), output)) {
    const std::string problem = WriteProblem(output);
    throw std::runtime_error("nothing merged into " + output +
                             ": the index or a measured file is missing or malformed, or the "
                             "file cannot be created" +
                             (problem.empty() ? "" : " (" + problem + ")"));
  }
  return 0;
}

const OptionSpec kIndexOption{"index", true,
                              "FILE  the patch index (default: COLOUR-FOLDER/iso873.idx)"};

// Exit status 0: no patch differs, 1: some do (listed, and kept in COLOUR-FOLDER/Measure.txt),
// 2: the files cannot be compared.
const CommandRegistration kCompare(
    {"compare",
     "list the patches whose two measurements differ by 2.0 or more (exit status 1 if any)",
     "FIRST SECOND [--index FILE]",
     {kIndexOption},
     Compare});

const CommandRegistration kMerge({"merge",
                                  "average two measurements of the chart into an IT8.7/3 file",
                                  "FIRST SECOND OUT [--index FILE]",
                                  {kIndexOption},
                                  Merge});

}  // namespace
}  // namespace cli
