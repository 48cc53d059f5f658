// tintara it8: reads an IT8.7 measurement file and shows what it holds, or reads it and writes
// it back; picks the chart's 928 patches out of any CGATS file into the IT8.7/3 file of the
// printer model or the measured file of the check and the merge.

#include <cstdio>
#include <stdexcept>
#include <string>

#include "cli/ChartMeasurementFiles.h"
#include "cli/Command.h"
#include "cli/FileChecks.h"
#include "image/ChartPatchFile.h"
#include "measure/MeasurementSet.h"

namespace cli {
namespace {

// The match is exact: this option is not among those that Options folds to lower case, so
// "it8.7/2" is refused.
std::string Type(const Options& options) {
  const std::string type = options.Required("type");
  if (type != "IT8.7/1" && type != "IT8.7/2" && type != "IT8.7/3") {
    throw UsageError("--type is IT8.7/1, IT8.7/2 or IT8.7/3, not \"" + type + "\"");
  }
  return type;
}

// Writes to stdout, one item per line; an empty header text leaves its keyword standing alone.
void Print(const measure::MeasurementSet& set) {
  std::printf("type %s\n", set.GetType().value_or("").c_str());
  // Pairs each keyword with a pointer into the set, so no text is copied; the order here is the
  // order printed.
  const std::pair<const char*, const std::string*> header[] = {
      {"ORIGINATOR", &set.originator}, {"DESCRIPTOR", &set.descriptor},
      {"CREATED", &set.created},       {"PROD_DATE", &set.prodDate},
      {"SERIAL", &set.serial},         {"MANUFACTURER", &set.manufacturer},
      {"ILLUMINANT", &set.illuminant}, {"OBSERVER", &set.observer},
  };
  for (const auto& [keyword, value] : header) std::printf("%s %s\n", keyword, value->c_str());
  std::printf("fields %d:", set.GetFieldCount());
  // The names continue the "fields N:" line, which the newline before "sets" then ends.
  for (int field = 0; field < set.GetFieldCount(); ++field) {
    std::printf(" %s", set.GetFieldName(field).c_str());
  }
  std::printf("\nsets %d\n", set.GetSetCount());
}

// it8 chart-patches and it8 export-measured.
int ChartPatches(const std::string& action, const std::string& in, const std::string& out) {
  // A reading problem ends the command here, before the output is touched.
  const image::ChartMeasurements chart = image::ReadChartMeasurements(in);
  if (!chart.problem.empty()) throw std::runtime_error(chart.problem);
  // It8 passes only two actions, so whatever is not "chart-patches" means the measured file.
  const bool written = action == "chart-patches"
                           ? image::WriteChartPatchFile(chart.patches, Stem(in), out)
                           : image::WriteMeasuredFile(chart.patches, out);
  if (!written) {
    // The writer reports only success or failure, so the reason is looked for afterwards; when the
    // check finds none, the message goes without it.
    const std::string problem = WriteProblem(out);
    throw std::runtime_error("cannot write " + out + (problem.empty() ? "" : " (" + problem + ")"));
  }
  return 0;
}

// Takes the action from the first positional argument and checks the arguments before any file is
// read. The two patch actions return early through ChartPatches and need no --type; check and
// convert share the reading below.
int It8(const Context&, const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  const std::string action = args.empty() ? "" : args[0];
  if (action == "chart-patches" || action == "export-measured") {
    if (args.size() != 3) throw UsageError("it8 " + action + " takes IN and OUT");
    RefuseInputAsOutput(args[2], {args[1]});
    return ChartPatches(action, args[1], args[2]);
  }
  // The counts include the action itself, so "check FILE" is 2 and "convert IN OUT" is 3. With no
  // arguments the action is empty and falls through to the general usage error.
  if (action == "check" && args.size() != 2) throw UsageError("it8 check takes FILE");
  if (action == "convert" && args.size() != 3) throw UsageError("it8 convert takes IN and OUT");
  if (action != "check" && action != "convert") {
    throw UsageError("it8 takes check, convert, chart-patches or export-measured");
  }
  const std::string type = Type(options);
  // Has to come before the set is read and written back, so that the input is not replaced.
  if (action == "convert") RefuseInputAsOutput(args[2], {args[1]});
  measure::MeasurementSet set;
  set.SetType(type);
  // The reader and the writer show their own messages.
  bool done = set.Read(type, args[1]);
  if (done && action == "check") Print(set);
  // A failed read skips the write, and the writer's result takes the place of the reader's, so
  // either failure gives exit status 1.
  if (done && action == "convert") done = set.Write(args[2]);
  set.Clear();
  return done ? 0 : 1;
}

// The parser knows that --type takes a value but not that it is required; Type enforces that, for
// check and convert only.
const CommandRegistration kIt8({"it8",
                                "check an IT8.7 measurement file, or read it and write it back, "
                                "or pick the chart patches out of a CGATS file",
                                "check FILE --type T | convert IN OUT --type T | chart-patches "
                                "IN OUT | export-measured IN OUT",
                                {
                                    {"type", true,
                                     "T  the file's type: IT8.7/1, IT8.7/2 or IT8.7/3"},
                                },
                                It8});

}  // namespace
}  // namespace cli
