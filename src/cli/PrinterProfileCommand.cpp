// tintara printer-profile: creates an output device profile from an IT8.7/3 file of 928
// measured chart patches. The header is set up as the header information page does, the
// separation from the options (the separation page's fields), then the printer model builds
// the tables with its progress on stderr, and the profile is saved and registered as the
// creation frame's Finish does.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "create/CreateProfile.h"
#include "icc/IccProfile.h"
#include "icc/IccResult.h"
#include "output/PrintDCR.h"
#include "output/SeparationSettings.h"
#include "platform/Exception.h"
#include "platform/File.h"

namespace cli {
namespace {

// A whole number within [0, highest], as the separation page's fields accept.
std::int32_t Bounded(const Options& options, const std::string& name, std::int32_t value,
                     unsigned long highest) {
  if (!options.Has(name)) return value;
  const unsigned long number = options.Number(name);
  if (number > highest) {
    throw UsageError("--" + name + " must lie within 0.." + std::to_string(highest));
  }
  return static_cast<std::int32_t>(number);
}

std::uint32_t Intent(const Options& options) {
  static const std::array<const char*, 4> kNames = {"perceptual", "relative", "saturation",
                                                    "absolute"};
  const std::string value = options.Value("intent").value_or("perceptual");
  for (std::uint32_t i = 0; i < kNames.size(); ++i) {
    if (value == kNames[i] || value == std::to_string(i)) return i;
  }
  throw UsageError("--intent must be perceptual, relative, saturation or absolute");
}

std::string Signature(const Options& options, const std::string& name) {
  const std::string value = options.Value(name).value_or("");
  if (value.size() > 4) throw UsageError("--" + name + " takes at most 4 characters");
  return value;
}

output::SeparationSettings Separation(const Options& options) {
  output::SeparationSettings settings;
  settings.levelK = static_cast<float>(Bounded(options, "k", 2, 10));
  settings.startPoint = Bounded(options, "start", settings.startPoint, 100);
  settings.maximalBlack = Bounded(options, "maximum", settings.maximalBlack, 100);
  const std::int32_t ucrStart = Bounded(options, "ucr-start", settings.ucrStart[0], 100);
  const std::int32_t ucrAmount = Bounded(options, "ucr-amount", settings.ucrAmount[0], 100);
  settings.ucrStart = {ucrStart, ucrStart, ucrStart};
  settings.ucrAmount = {ucrAmount, ucrAmount, ucrAmount};
  return settings;
}

int PrinterProfile(const Context& context, const Options& options) {
  if (options.Positional().size() != 2) {
    throw UsageError("printer-profile takes MEASURED.txt OUT.icc");
  }
  const std::string& measured = options.Positional()[0];
  const std::string& out = options.Positional()[1];

  icc::IccProfile profile;
  profile.InitHeader(3);
  profile.SetCmmType(Signature(options, "cmm"));
  profile.SetPrimaryPlatform(Signature(options, "platform"));
  profile.SetDeviceManufacturer(Signature(options, "manufacturer"));
  profile.SetDeviceModel(Signature(options, "model"));
  profile.SetRenderingIntent(Intent(options));
  profile.SetDeviceAttributes(0);  // reflective, glossy

  output::CPrintDCR printer;
  printer.separationSettings = Separation(options);
  if (const auto cache = options.Value("gamut-cache")) printer.gamutCache = *cache;

  // Saved and registered as Finish does; the model and the reader show their own messages.
  create::FinishRequest request;
  request.fileName = out;
  request.deviceKind = create::kOutputDevice;
  request.colourFolder = context.colourFolder;
  request.measurementPath = measured;
  request.createOutputProfile = [&printer](const std::string& path, icc::IccProfile& created) {
    return printer.CreateProfile(path, created);
  };
  const bool registering = !options.Has("no-register");
  const create::FinishResult result =
      registering ? create::Finish(profile, request) : create::SaveProfile(profile, request);
  switch (result.status) {
    case create::FinishStatus::kRegistered:
    case create::FinishStatus::kWritten:
      std::printf("%s\n", result.path.c_str());
      return 0;
    case create::FinishStatus::kOutputFailed:
      // Nothing was computed: the file Finish created stays empty, so it goes.
      std::filesystem::remove(result.path);
      return 1;
    case create::FinishStatus::kCannotCreate:
    case create::FinishStatus::kWriteFailed:
      throw std::runtime_error("no profile written");
    default:
      throw std::runtime_error(result.path + " was written but not registered");
  }
}

const CommandRegistration kPrinterProfile(
    {"printer-profile",
     "create an output device profile from measured IT8.7/3 chart data",
     "MEASURED.txt OUT.icc [options]",
     {
         {"k", true, "K  shape of the black curve, 0 (no black) to 10 (default 2)"},
         {"start", true, "P  grey level in percent where black starts (default 0)"},
         {"maximum", true, "P  black in percent at full grey (default 65)"},
         {"ucr-start", true,
          "P  grey level in percent where under-colour removal starts (default 0)"},
         {"ucr-amount", true, "P  strength of under-colour removal in percent (default 8)"},
         {"intent", true, "INTENT  perceptual (default), relative, saturation or absolute"},
         {"cmm", true, "XXXX  CMM type of the header"},
         {"platform", true, "XXXX  primary platform of the header"},
         {"manufacturer", true, "XXXX  device manufacturer of the header"},
         {"model", true, "XXXX  device model of the header"},
         {"gamut-cache", true, "FILE  the gamut cache (default gamut4.dat in the current folder)"},
         {"no-register", false, "write the profile without registering it in ColorSys.ccs"},
     },
     PrinterProfile});

}  // namespace
}  // namespace cli
