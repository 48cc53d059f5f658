// tintara target extract: the averaged patch colours of a scanned IT8.7 target.
// tintara target paint: a synthetic scan of a target through the stated scanner model.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "image/TargetScanImage.h"
#include "platform/Exception.h"
#include "targets/ScanPainter.h"

namespace cli {
namespace {

int Paint(const Options& options, const std::string& out) {
  // The range is tested on the unsigned long, before the cast to 32 bits could cut a larger number
  // down into it.
  const unsigned long dpi = options.Has("dpi") ? options.Number("dpi") : 200;
  if (dpi < 1 || dpi > 4800) throw UsageError("--dpi must lie within 1..4800");
  const targets::TargetKind kind = options.Has("transparency") ? targets::TargetKind::kTransparency
                                                               : targets::TargetKind::kReflective;
  // A false result becomes an exception, so main prints the path and exits with 1. On success the
  // command prints nothing itself.
  if (!targets::WriteTargetScan(kind, static_cast<std::uint32_t>(dpi), out)) {
    throw std::runtime_error("cannot write " + out);
  }
  return 0;
}

int Target(const Context&, const Options& options) {
  const auto& args = options.Positional();
  // Both forms take exactly two arguments, the action and a file. Paint is dispatched first, so
  // all that follows deals with extract, which does not read --dpi.
  if (args.size() == 2 && args[0] == "paint") return Paint(options, args[1]);
  if (args.size() != 2 || args[0] != "extract")
    throw UsageError("target takes extract SCAN.tif or paint OUT.tif");
  // The flag is inverted: the constructor receives true unless --transparency was given.
  image::CTargetScanImage scan(!options.Has("transparency"));
  int loaded = 0;
  try {
    loaded = scan.Load(args[1]);
  } catch (const platform::Exception& error) {
    throw std::runtime_error(error.What());
  }
  // Any result but 1 counts as a failure and stops here, so the extraction below works on a loaded
  // scan.
  if (loaded != 1) throw std::runtime_error("cannot load " + args[1]);
  // Must run after Load and before the patch values are read; the table is printed only if it
  // returned 1.
  if (scan.ExtractPatches() != 1) {
    throw std::runtime_error(args[1] +
                             " is not a 24-bit RGB scan of the target's size at 100 dpi or more");
  }
  const image::PatchValue* values = scan.GetPatchValues();
  std::printf("PATCH RED GREEN BLUE\n");
  for (int i = 0; i < scan.GetPatchCount(); ++i) {
    // Patches are numbered from 1 while the array starts at 0, so values[0] is printed as patch 1.
    // The braces widen the channels to unsigned, as %u expects.
    std::printf("%d %u %u %u\n", i + 1, unsigned{values[i].red}, unsigned{values[i].green},
                unsigned{values[i].blue});
  }
  return 0;
}

const CommandRegistration kTarget(
    {"target",
     "average the 288 patches of a scanned IT8.7/2 (or, with --transparency, IT8.7/1) target",
     "extract SCAN.tif [--transparency] | paint OUT.tif [--transparency] [--dpi N]",
     {{"transparency", false, "the scan is of a transparency (IT8.7/1) target"},
      {"dpi", true, "N  resolution of a painted scan (default 200)"}},
     Target});

}  // namespace
}  // namespace cli
