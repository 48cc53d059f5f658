// tintara scanner-profile: creates an input device profile from the scan of an IT8.7 target.
// The header is set up as the header information page does; the target kind follows the
// media options; the profile is saved and registered as the save page's Finish does.

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "create/CreateProfile.h"
#include "create/InputProfile.h"
#include "icc/IccProfile.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"

namespace cli {
namespace {

void SetIntent(const Options& options, create::HeaderInfo& info) {
  const std::string value = options.Value("intent").value_or("perceptual");
  info.perceptual = value == "perceptual" || value == "0";
  info.relative = value == "relative" || value == "1";
  info.saturation = value == "saturation" || value == "2";
  info.absolute = value == "absolute" || value == "3";
  if (!info.perceptual && !info.relative && !info.saturation && !info.absolute) {
    throw UsageError("--intent must be perceptual, relative, saturation or absolute");
  }
}

std::string Signature(const Options& options, const std::string& name) {
  const std::string value = options.Value(name).value_or("");
  if (value.size() > 4) throw UsageError("--" + name + " takes at most 4 characters");
  return value;
}

// Writes the profile without registering it, under the name Finish would use.
std::string WriteOnly(icc::IccProfile& profile, const std::string& name) {
  const std::string path = create::ProfileFileName(name);
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kCreate)) {
    platform::ShowMessage(create::kCreateInputFailed, platform::Icon::kExclamation);
    throw std::runtime_error("no profile written");
  }
  try {
    if (profile.Write(file) != icc::kOk) throw std::runtime_error("cannot write " + path);
  } catch (const platform::FileException& e) {
    throw std::runtime_error("cannot write " + e.What());
  }
  return path;
}

int ScannerProfile(const Context& context, const Options& options) {
  if (options.Positional().size() != 2) {
    throw UsageError("scanner-profile takes SCAN.tif OUT.icc");
  }
  const std::string& scan = options.Positional()[0];
  const std::string& out = options.Positional()[1];

  create::HeaderInfo info;
  info.cmmType = Signature(options, "cmm");
  info.primaryPlatform = Signature(options, "platform");
  info.deviceManufacturer = Signature(options, "manufacturer");
  info.deviceModel = Signature(options, "model");
  SetIntent(options, info);
  info.reflective = !options.Has("transparency");
  info.glossy = !options.Has("matte");

  icc::IccProfile profile;
  create::ApplyHeaderInfo(info, create::kInputDevice, profile);
  // The creation shows its own messages.
  if (create::CreateInputProfile(scan, context.colourFolder, profile) !=
      create::InputProfileStatus::kReady) {
    throw std::runtime_error("no profile written");
  }

  if (options.Has("no-register")) {
    std::printf("%s\n", WriteOnly(profile, out).c_str());
    return 0;
  }
  create::FinishRequest request;
  request.fileName = out;
  request.deviceKind = create::kInputDevice;
  request.colourFolder = context.colourFolder;
  const create::FinishResult result = create::Finish(profile, request);
  switch (result.status) {
    case create::FinishStatus::kRegistered:
      std::printf("%s\n", result.path.c_str());
      return 0;
    case create::FinishStatus::kCannotCreate:
    case create::FinishStatus::kWriteFailed:
      throw std::runtime_error("no profile written");
    default:
      throw std::runtime_error(result.path + " was written but not registered");
  }
}

const CommandRegistration kScannerProfile(
    {"scanner-profile",
     "create an input device profile from the scan of an IT8.7/2 (or IT8.7/1) target",
     "SCAN.tif OUT.icc [options]",
     {
         {"transparency", false, "the scan is of a transparency (IT8.7/1) target"},
         {"matte", false, "the media is matte"},
         {"intent", true, "INTENT  perceptual (default), relative, saturation or absolute"},
         {"cmm", true, "XXXX  CMM type of the header"},
         {"platform", true, "XXXX  primary platform of the header"},
         {"manufacturer", true, "XXXX  device manufacturer of the header"},
         {"model", true, "XXXX  device model of the header"},
         {"no-register", false, "only write the profile; leave ColorSys.ccs alone"},
     },
     ScannerProfile});

}  // namespace
}  // namespace cli
