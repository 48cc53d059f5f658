// tintara printer-profile: creates an output device profile from the 928 measured chart
// patches of an IT8.7/3 file, or of any CGATS file that measures them by their ink values. The
// header is set up as the header information page does, the separation from the options (the
// separation page's fields), then the printer model builds the tables with its progress on stderr,
// and the profile is saved and registered as the creation frame's Finish does.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "cli/ChartMeasurementFiles.h"
#include "cli/Command.h"
#include "cli/ConversionTables.h"
#include "cli/HeaderOptions.h"
#include "create/CreateProfile.h"
#include "icc/IccProfile.h"
#include "output/PrecisePrinter.h"
#include "output/PrintDCR.h"
#include "output/SeparationSettings.h"
#include "platform/FrontEnd.h"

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
  create::ApplyHeaderInfo(ReadHeaderOptions(options), create::kOutputDevice, profile);

  output::CPrintDCR printer;
  printer.separationSettings = Separation(options);
  printer.gamutCache = options.Value("gamut-cache").value_or(CacheFolder() + "/gamut4.dat");
  printer.threads = Threads(options);
  output::PrecisePrinter precise;
  precise.separationSettings = printer.separationSettings;
  precise.threads = printer.threads;
  const bool isPrecise = options.Has("precise");
  const TemporaryFile chartPatches("chart-patches");
  const std::string chartFile = ChartPatchFileFor(measured, chartPatches);

  // Saved and registered as Finish does; the model and the reader show their own messages.
  create::FinishRequest request;
  request.fileName = out;
  request.deviceKind = create::kOutputDevice;
  request.colourFolder = context.colourFolder;
  request.measurementPath = chartFile;
  request.createOutputProfile = [&](const std::string& path, icc::IccProfile& created) {
    const int done =
        isPrecise ? precise.CreateProfile(path, created) : printer.CreateProfile(path, created);
    const std::string& problem =
        isPrecise ? precise.MeasurementProblem() : printer.MeasurementProblem();
    if (done != 1 && !problem.empty()) {
      platform::ShowMessage(measured + ": not a printer chart's measurements: " + problem,
                            platform::Icon::kExclamation, platform::Buttons::kOk);
    }
    return done;
  };
  return FinishFromOptions(profile, request, options);
}

const CommandRegistration kPrinterProfile(
    {"printer-profile",
     "create an output device profile from measured chart data (IT8.7/3 or any CGATS file "
     "with CMYK and XYZ or Lab fields)",
     "MEASURED.txt OUT.icc [options]",
     WithHeaderOptions({
         {"k", true, "K  shape of the black curve, 0 (no black) to 10 (default 2)"},
         {"start", true, "P  grey level in percent where black starts (default 0)"},
         {"maximum", true, "P  black in percent at full grey (default 65)"},
         {"ucr-start", true,
          "P  grey level in percent where under-colour removal starts (default 0)"},
         {"ucr-amount", true, "P  strength of under-colour removal in percent (default 8)"},
         {"precise", false,
          "fit the measurements smoothly in floating point and write 16-bit tables for every "
          "intent (no gamut cache)"},
         {"gamut-cache", true,
          "FILE  the gamut cache (default $XDG_CACHE_HOME/tintara/gamut4.dat)"},
         {"threads", true, "N  threads computing the gamut and the tables (default: one per core)"},
     }),
     PrinterProfile});

}  // namespace
}  // namespace cli
