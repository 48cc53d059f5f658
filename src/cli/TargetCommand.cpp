// tintara target extract: the averaged patch colours of a scanned IT8.7 target.

#include <cstdio>
#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "image/TargetScanImage.h"
#include "platform/Exception.h"

namespace cli {
namespace {

int Target(const Context&, const Options& options) {
  const auto& args = options.Positional();
  if (args.size() != 2 || args[0] != "extract") throw UsageError("target takes extract SCAN.tif");
  image::CTargetScanImage scan(!options.Has("transparency"));
  int loaded = 0;
  try {
    loaded = scan.Load(args[1]);
  } catch (const platform::Exception& error) {
    throw std::runtime_error(error.What());
  }
  if (loaded != 1) throw std::runtime_error("cannot load " + args[1]);
  if (scan.ExtractPatches() != 1) {
    throw std::runtime_error(args[1] +
                             " is not a 24-bit RGB scan of the target's size at 100 dpi or more");
  }
  const image::PatchValue* values = scan.GetPatchValues();
  std::printf("PATCH RED GREEN BLUE\n");
  for (int i = 0; i < scan.GetPatchCount(); ++i) {
    std::printf("%d %u %u %u\n", i + 1, unsigned{values[i].red}, unsigned{values[i].green},
                unsigned{values[i].blue});
  }
  return 0;
}

const CommandRegistration kTarget(
    {"target",
     "average the 288 patches of a scanned IT8.7/2 (or, with --transparency, IT8.7/1) target",
     "extract SCAN.tif [--transparency]",
     {{"transparency", false, "the scan is of a transparency (IT8.7/1) target"}},
     Target});

}  // namespace
}  // namespace cli
