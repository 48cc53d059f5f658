// make_targets: writes the reference data files of the IT8.7 targets into a folder, or paints
// a synthetic scan of a target.
//
//   make_targets FOLDER                      DisPreview.REF, Refl57.REF, Tran45.REF
//   make_targets --paint OUT.tif [--transparency] [--dpi N]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Path.h"
#include "targets/ScanPainter.h"
#include "targets/TargetDescription.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: make_targets FOLDER\n"
               "       make_targets --paint OUT.tif [--transparency] [--dpi N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using targets::TargetKind;
  // A lone "--paint" is kept out of this branch so that it is not taken for a folder name; it then
  // fails the argument count below and ends in the usage text.
  if (argc == 2 && std::string_view(argv[1]) != "--paint") {
    const std::string folder = argv[1];
    // The chain stops at the first file that fails, and the files written before it stay in the
    // folder.
    const bool written =
        targets::WriteReferenceFile(TargetKind::kReflective, "IT8.7/2",
                                    platform::JoinPath(folder, "DisPreview.REF")) &&
        targets::WriteReferenceFile(TargetKind::kReflective, "IT8.7/2",
                                    platform::JoinPath(folder, "Refl57.REF")) &&
        targets::WriteReferenceFile(TargetKind::kTransparency, "IT8.7/1",
                                    platform::JoinPath(folder, "Tran45.REF"));
    if (!written) std::fprintf(stderr, "make_targets: cannot write into %s\n", argv[1]);
    return written ? 0 : 1;
  }
  if (argc < 3 || std::string_view(argv[1]) != "--paint") return Usage();
  TargetKind kind = TargetKind::kReflective;
  unsigned long dpi = 200;
  // Options start at index 3 because argv[2] is the output path.
  for (int i = 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--transparency") {
      kind = TargetKind::kTransparency;
    } else if (arg == "--dpi" && i + 1 < argc) {
      char* end = nullptr;
      // The increment consumes the number, so the loop does not see it as an option; a "--dpi"
      // with nothing after it falls through to the usage text. An empty number parses as 0 and is
      // turned down by the lower limit, and trailing characters such as "300x" leave `end` short
      // of the terminator.
      dpi = std::strtoul(argv[++i], &end, 10);
      if (*end != '\0' || dpi < 1 || dpi > 4800) return Usage();
    } else {
      return Usage();
    }
  }
  if (!targets::WriteTargetScan(kind, static_cast<std::uint32_t>(dpi), argv[2])) {
    std::fprintf(stderr, "make_targets: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
