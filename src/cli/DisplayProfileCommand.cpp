// tintara display-profile: creates a display profile from the phosphors, the white point, the
// ambient light and the tone curves, with the header information of the creation frame, and
// saves and registers it as the save page's Finish does.

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/HeaderOptions.h"
#include "create/CreateProfile.h"
#include "create/DisplayModel.h"
#include "create/DisplayProfile.h"
#include "create/DisplaySettings.h"
#include "icc/IccProfile.h"

namespace cli {
namespace {

// Comma-separated numbers; a UsageError naming the option for anything else.
std::vector<float> Numbers(const std::string& option, const std::string& text) {
  std::vector<float> numbers;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(',', start);
    // When no comma is left, the count is npos and substr takes the rest. "0.3,0.6" gives "0.3"
    // from start 0 and "0.6" from start 4.
    const std::string item = text.substr(start, end == std::string::npos ? end : end - start);
    char* stop = nullptr;
    // strtof sets errno on a range error but does not reset it, so a value left by an earlier call
    // would refuse a good number.
    errno = 0;
    const float value = std::strtof(item.c_str(), &stop);
    // An empty item needs its own test, because strtof stops at once on the terminator and the
    // item would pass as 0. So "1,,2" and a trailing comma are refused, as is "0.3x", where stop
    // rests on the x.
    if (item.empty() || *stop != '\0' || errno == ERANGE) {
      throw UsageError("--" + option + " takes numbers, not \"" + item + "\"");
    }
    numbers.push_back(value);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return numbers;
}

// Separates a mistyped preset name from a malformed list, so that each gets its own message.
// Callers look the presets up first, so a preset whose name begins with a digit is still found.
bool StartsAsNumber(const std::string& text) {
  return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.' ||
                           text[0] == '-' || text[0] == '+');
}

// "--phosphors list" and "--white list": the presets, one a line, the default marked.
void ListPresets(const std::string& option) {
  if (option == "phosphors") {
    for (std::size_t i = 0; i < create::kPhosphorPresets.size(); ++i) {
      const create::PhosphorPreset& p = create::kPhosphorPresets[i];
      std::printf("%-16s %.3f,%.3f,%.3f,%.3f,%.3f,%.3f%s\n", std::string(p.name).c_str(),
                  p.red.x, p.red.y, p.green.x, p.green.y, p.blue.x, p.blue.y,
                  i == create::kDefaultPhosphors ? "  (default)" : "");
    }
    return;
  }
  for (std::size_t i = 0; i < create::kWhitePointPresets.size(); ++i) {
    const create::WhitePointPreset& w = create::kWhitePointPresets[i];
    std::printf("%-29s %.4f,%.4f%s\n", std::string(w.name).c_str(), w.white.x, w.white.y,
                i == create::kDefaultWhitePoint ? "  (default)" : "");
  }
}

void ReadPhosphors(const std::string& text, create::DisplaySettings& settings) {
  if (const auto preset = create::FindPhosphorPreset(text)) {
    settings.SetPhosphors(*preset);
    return;
  }
  if (!StartsAsNumber(text)) throw UsageError("unknown phosphors \"" + text + "\"");
  const std::vector<float> v = Numbers("phosphors", text);
  // The count is settled before the indexing below, which has no bounds check of its own.
  if (v.size() != 6) throw UsageError("--phosphors takes a name or rx,ry,gx,gy,bx,by");
  settings.red = {v[0], v[1]};
  settings.green = {v[2], v[3]};
  settings.blue = {v[4], v[5]};
}

void ReadWhite(const std::string& text, create::DisplaySettings& settings) {
  if (const auto preset = create::FindWhitePointPreset(text)) {
    settings.white = preset->white;
    return;
  }
  if (!StartsAsNumber(text)) throw UsageError("unknown white point \"" + text + "\"");
  const std::vector<float> v = Numbers("white", text);
  if (v.size() != 2) throw UsageError("--white takes a name or x,y");
  settings.white = {v[0], v[1]};
}

void ReadAmbient(const std::string& text, create::DisplaySettings& settings) {
  if (text == "low") {
    settings.whiteLuminance = create::AmbientLuminance(create::AmbientLight::kLow);
  } else if (text == "medium") {
    settings.whiteLuminance = create::AmbientLuminance(create::AmbientLight::kMedium);
  } else if (text == "high") {
    settings.whiteLuminance = create::AmbientLuminance(create::AmbientLight::kHigh);
  } else {
    char* stop = nullptr;
    const long value = std::strtol(text.c_str(), &stop, 10);
    // strtol returns LONG_MIN or LONG_MAX when the number overflows, so the range test refuses
    // that without looking at errno. A fraction such as "1.5" leaves stop on the point and is
    // refused too.
    if (text.empty() || *stop != '\0' || value < 0 || value > create::kMaxCustomAmbient) {
      throw UsageError("--ambient is low, medium, high or a number from 0 to 20000");
    }
    settings.whiteLuminance = create::CustomAmbientLuminance(static_cast<int>(value));
  }
}

void ReadGamma(const std::string& text, create::DisplaySettings& settings) {
  const std::vector<float> v = Numbers("gamma", text);
  if (v.size() == 1) {
    settings.gamma = {v[0], v[0], v[0]};
  } else if (v.size() == 3) {
    settings.gamma = {v[0], v[1], v[2]};
  } else {
    throw UsageError("--gamma takes G or R,G,B");
  }
}

void ReadPoints(const std::string& text, create::DisplaySettings& settings) {
  const std::vector<float> v = Numbers("points", text);
  if (v.size() != 5 && v.size() != 15) {
    throw UsageError("--points takes five values, or five for each of red, green and blue");
  }
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::size_t k = 0; k < 5; ++k) {
      // Five values are reused for each channel; of fifteen, each channel takes its own run. For c
      // = 1 and k = 2 that reads v[2] or v[7].
      const float value = v[v.size() == 5 ? k : 5 * c + k];
      // Written as a negation so that NaN, which strtof accepts, fails too. The range is tested
      // first because converting a float outside int's range is undefined. The round trip through
      // int then catches fractions: 2.5 becomes 2 and differs.
      if (!(value >= 0.0f && value <= 65535.0f) ||
          value != static_cast<float>(static_cast<int>(value))) {
        throw UsageError("--points values are whole numbers from 0 to 65535");
      }
      settings.points[c][k] = static_cast<std::uint16_t>(value);
    }
  }
  // Storing the points does not select them; the mode does.
  settings.curveMode = create::kPointMode;
}

// Reads the options into the settings, checks them as a whole, builds the profile in memory and
// leaves the saving and the exit status to FinishFromOptions. Bad options throw UsageError, while
// failures of the model or the tags throw std::runtime_error.
int DisplayProfile(const Context& context, const Options& options) {
  // Answered before the OUT check, so that "--phosphors list" works without a path. If both
  // options ask for a list, only the phosphors are shown.
  for (const char* option : {"phosphors", "white"}) {
    if (options.Value(option) == "list") {
      ListPresets(option);
      return 0;
    }
  }
  if (options.Positional().size() != 1 || options.Positional()[0].empty()) {
    throw UsageError("display-profile takes one OUT path");
  }
  if (options.Has("gamma") && options.Has("points")) {
    throw UsageError("--gamma and --points exclude each other");
  }
  // An option that is not given leaves the initial value of its settings in place.
  create::DisplaySettings settings;
  if (const auto v = options.Value("phosphors")) ReadPhosphors(*v, settings);
  if (const auto v = options.Value("white")) ReadWhite(*v, settings);
  if (const auto v = options.Value("ambient")) ReadAmbient(*v, settings);
  if (const auto v = options.Value("gamma")) ReadGamma(*v, settings);
  if (const auto v = options.Value("points")) ReadPoints(*v, settings);
  // The phosphor, white point and gamma readers check only the syntax and the count, so ranges are
  // tested here, once all values are in and before the profile is built.
  if (!settings.Valid()) {
    throw UsageError("chromaticities lie within 0 to 1 (y above 0), gammas within 0 to 10");
  }

  icc::IccProfile profile;
  create::ApplyHeaderInfo(ReadHeaderOptions(options), create::kDisplayDevice, profile);
  create::DisplayModel model;
  if (!model.Create()) throw std::runtime_error("no memory for the display model");
  if (!create::AddDisplayTags(profile, model, settings)) {
    throw std::runtime_error("the display profile's tags cannot be set");
  }

  create::FinishRequest request;
  request.fileName = options.Positional()[0];
  request.deviceKind = create::kDisplayDevice;
  request.colourFolder = context.colourFolder;
  return FinishFromOptions(profile, request, options);
}

// The constructor runs during static initialisation, not from a call here. WithHeaderOptions
// appends the options that ReadHeaderOptions and FinishFromOptions look up.
const CommandRegistration kDisplayProfile(
    {"display-profile", "create a display profile and register it in ColorSys.ccs",
     "OUT [--phosphors NAME|rx,ry,gx,gy,bx,by] [--white NAME|x,y] "
     "[--ambient low|medium|high|N] [--gamma G|R,G,B] [--points R0,...,R4[,G0,...,B4]]",
     WithHeaderOptions({
         {"phosphors", true,
          "NAME|rx,ry,gx,gy,bx,by  phosphor preset or chromaticities ('list' lists the presets)"},
         {"white", true,
          "NAME|x,y  white point preset or chromaticity ('list' lists the presets)"},
         {"ambient", true, "low|medium|high|N  ambient light (N from 0 to 20000)"},
         {"gamma", true, "G|R,G,B  gamma curves (default 2.0)"},
         {"points", true, "V0,...,V4  five-point curves, for all channels or for each"},
     }),
     DisplayProfile});

}  // namespace
}  // namespace cli
