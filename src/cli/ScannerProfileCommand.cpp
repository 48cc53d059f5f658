// tintara scanner-profile: creates an input device profile from the scan of an IT8.7 target.
// The header is set up as the header information page does; the target kind follows the
// media options; the profile is saved and registered as the save page's Finish does.

#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "cli/HeaderOptions.h"
#include "create/CreateProfile.h"
#include "create/InputProfile.h"
#include "icc/IccProfile.h"

namespace cli {
namespace {

int ScannerProfile(const Context& context, const Options& options) {
  if (options.Positional().size() != 2) {
    throw UsageError("scanner-profile takes SCAN.tif OUT.icc");
  }
  const std::string& scan = options.Positional()[0];
  const std::string& out = options.Positional()[1];

  icc::IccProfile profile;
  create::ApplyHeaderInfo(ReadHeaderOptions(options), create::kInputDevice, profile);
  // The creation shows its own messages.
  if (create::CreateInputProfile(scan, context.colourFolder, profile, options.Has("precise")) !=
      create::InputProfileStatus::kReady) {
    throw std::runtime_error("no profile written");
  }

  create::FinishRequest request;
  request.fileName = out;
  request.deviceKind = create::kInputDevice;
  request.colourFolder = context.colourFolder;
  return FinishFromOptions(profile, request, options);
}

const CommandRegistration kScannerProfile(
    {"scanner-profile",
     "create an input device profile from the scan of an IT8.7/2 (or IT8.7/1) target",
     "SCAN.tif OUT.icc [options]",
     // With --transparency the scan is of a transparency (IT8.7/1) target.
     WithHeaderOptions({{"precise", false,
                         "fit tone curves, a matrix and a smooth table of the residuals to all "
                         "288 patches and write 16-bit tables"}}),
     ScannerProfile});

}  // namespace
}  // namespace cli
