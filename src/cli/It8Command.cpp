// tintara it8: reads an IT8.7 measurement file and shows what it holds, or reads it and writes
// it back.

#include <cstdio>
#include <string>

#include "cli/Command.h"
#include "measure/MeasurementSet.h"

namespace cli {
namespace {

std::string Type(const Options& options) {
  const std::string type = options.Required("type");
  if (type != "IT8.7/1" && type != "IT8.7/2" && type != "IT8.7/3") {
    throw UsageError("--type is IT8.7/1, IT8.7/2 or IT8.7/3, not \"" + type + "\"");
  }
  return type;
}

void Print(const measure::MeasurementSet& set) {
  std::printf("type %s\n", set.GetType().value_or("").c_str());
  const std::pair<const char*, const std::string*> header[] = {
      {"ORIGINATOR", &set.originator}, {"DESCRIPTOR", &set.descriptor},
      {"CREATED", &set.created},       {"PROD_DATE", &set.prodDate},
      {"SERIAL", &set.serial},         {"MANUFACTURER", &set.manufacturer},
      {"ILLUMINANT", &set.illuminant}, {"OBSERVER", &set.observer},
  };
  for (const auto& [keyword, value] : header) std::printf("%s %s\n", keyword, value->c_str());
  std::printf("fields %d:", set.GetFieldCount());
  for (int field = 0; field < set.GetFieldCount(); ++field) {
    std::printf(" %s", set.GetFieldName(field).c_str());
  }
  std::printf("\nsets %d\n", set.GetSetCount());
}

int It8(const Context&, const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  const std::string action = args.empty() ? "" : args[0];
  if (action == "check" && args.size() != 2) throw UsageError("it8 check takes FILE");
  if (action == "convert" && args.size() != 3) throw UsageError("it8 convert takes IN and OUT");
  if (action != "check" && action != "convert") throw UsageError("it8 takes check or convert");
  const std::string type = Type(options);
  measure::MeasurementSet set;
  set.SetType(type);
  // The reader and the writer show their own messages.
  bool done = set.Read(type, args[1]);
  if (done && action == "check") Print(set);
  if (done && action == "convert") done = set.Write(args[2]);
  set.Clear();
  return done ? 0 : 1;
}

const CommandRegistration kIt8({"it8",
                                "check an IT8.7 measurement file, or read it and write it back",
                                "check FILE --type T | convert IN OUT --type T",
                                {
                                    {"type", true,
                                     "T  the file's type: IT8.7/1, IT8.7/2 or IT8.7/3"},
                                },
                                It8});

}  // namespace
}  // namespace cli
