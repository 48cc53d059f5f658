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
    const std::string item = text.substr(start, end == std::string::npos ? end : end - start);
    char* stop = nullptr;
    errno = 0;
    const float value = std::strtof(item.c_str(), &stop);
    if (item.empty() || *stop != '\0' || errno == ERANGE) {
      throw UsageError("--" + option + " takes numbers, not \"" + item + "\"");
    }
    numbers.push_back(value);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return numbers;
}

bool StartsAsNumber(const std::string& text) {
  return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.' ||
                           text[0] == '-' || text[0] == '+');
}

void ReadPhosphors(const std::string& text, create::DisplaySettings& settings) {
  if (const auto preset = create::FindPhosphorPreset(text)) {
    settings.SetPhosphors(*preset);
    return;
  }
  if (!StartsAsNumber(text)) throw UsageError("unknown phosphors \"" + text + "\"");
  const std::vector<float> v = Numbers("phosphors", text);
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
      const float value = v[v.size() == 5 ? k : 5 * c + k];
      if (!(value >= 0.0f && value <= 65535.0f) ||
          value != static_cast<float>(static_cast<int>(value))) {
        throw UsageError("--points values are whole numbers from 0 to 65535");
      }
      settings.points[c][k] = static_cast<std::uint16_t>(value);
    }
  }
  settings.curveMode = create::kPointMode;
}

void ReadIntent(const std::string& text, create::HeaderInfo& info) {
  info.perceptual = text == "perceptual";
  info.relative = text == "relative";
  info.saturation = text == "saturation";
  info.absolute = text == "absolute";
  if (!info.perceptual && !info.relative && !info.saturation && !info.absolute) {
    throw UsageError("--intent is perceptual, relative, saturation or absolute");
  }
}

std::string FourCharacters(const Options& options, const std::string& name) {
  const std::string text = options.Value(name).value_or("");
  if (text.size() > 4) throw UsageError("--" + name + " takes at most 4 characters");
  return text;
}

const char* FailureText(create::FinishStatus status) {
  switch (status) {
    case create::FinishStatus::kCannotCreate:
      return "the profile file cannot be created";
    case create::FinishStatus::kWriteFailed:
      return "the profile cannot be written";
    case create::FinishStatus::kConfigNoMemory:
    case create::FinishStatus::kConfigLoadFailed:
      return "ColorSys.ccs cannot be read";
    case create::FinishStatus::kNotAdded:
      return "the profile cannot be registered";
    case create::FinishStatus::kSaveFailed:
      return "ColorSys.ccs cannot be saved";
    default:
      return "the profile cannot be registered";
  }
}

int DisplayProfile(const Context& context, const Options& options) {
  if (options.Positional().size() != 1 || options.Positional()[0].empty()) {
    throw UsageError("display-profile takes one OUT path");
  }
  if (options.Has("gamma") && options.Has("points")) {
    throw UsageError("--gamma and --points exclude each other");
  }
  create::DisplaySettings settings;
  if (const auto v = options.Value("phosphors")) ReadPhosphors(*v, settings);
  if (const auto v = options.Value("white")) ReadWhite(*v, settings);
  if (const auto v = options.Value("ambient")) ReadAmbient(*v, settings);
  if (const auto v = options.Value("gamma")) ReadGamma(*v, settings);
  if (const auto v = options.Value("points")) ReadPoints(*v, settings);
  if (!settings.Valid()) {
    throw UsageError("chromaticities lie within 0 to 1 (y above 0), gammas within 0 to 10");
  }

  create::HeaderInfo info;
  info.cmmType = FourCharacters(options, "cmm");
  info.primaryPlatform = FourCharacters(options, "platform");
  info.deviceManufacturer = FourCharacters(options, "manufacturer");
  info.deviceModel = FourCharacters(options, "model");
  if (const auto v = options.Value("intent")) ReadIntent(*v, info);
  info.reflective = !options.Has("transparency");
  info.glossy = !options.Has("matte");

  icc::IccProfile profile;
  create::ApplyHeaderInfo(info, create::kDisplayDevice, profile);
  create::DisplayModel model;
  if (!model.Create()) throw std::runtime_error("no memory for the display model");
  if (!create::AddDisplayTags(profile, model, settings)) {
    throw std::runtime_error("the display profile's tags cannot be set");
  }

  create::FinishRequest request;
  request.fileName = options.Positional()[0];
  request.deviceKind = create::kDisplayDevice;
  request.colourFolder = context.colourFolder;
  const bool registering = !options.Has("no-register");
  const create::FinishResult result =
      registering ? create::Finish(profile, request) : create::SaveProfile(profile, request);
  const create::FinishStatus done =
      registering ? create::FinishStatus::kRegistered : create::FinishStatus::kWritten;
  if (result.status != done) throw std::runtime_error(FailureText(result.status));
  std::printf("%s\n", result.path.c_str());
  return 0;
}

const CommandRegistration kDisplayProfile(
    {"display-profile",
     "create a display profile and register it in ColorSys.ccs",
     "OUT [--phosphors NAME|rx,ry,gx,gy,bx,by] [--white NAME|x,y] "
     "[--ambient low|medium|high|N] [--gamma G|R,G,B] [--points R0,...,R4[,G0,...,B4]]",
     {
         {"phosphors", true, "NAME|rx,ry,gx,gy,bx,by  phosphor preset or chromaticities"},
         {"white", true, "NAME|x,y  white point preset or chromaticity"},
         {"ambient", true, "low|medium|high|N  ambient light (N from 0 to 20000)"},
         {"gamma", true, "G|R,G,B  gamma curves (default 2.0)"},
         {"points", true, "V0,...,V4  five-point curves, for all channels or for each"},
         {"intent", true, "INTENT  perceptual (default), relative, saturation or absolute"},
         {"cmm", true, "XXXX  CMM type"},
         {"platform", true, "XXXX  primary platform"},
         {"manufacturer", true, "XXXX  device manufacturer"},
         {"model", true, "XXXX  device model"},
         {"transparency", false, "transparent media (not reflective)"},
         {"matte", false, "matte media (not glossy)"},
         {"no-register", false, "only write the profile"},
     },
     DisplayProfile});

}  // namespace
}  // namespace cli
