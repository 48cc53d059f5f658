/*
 * Gives the profile-creating commands a shared set of options and a shared ending.
 * WithHeaderOptions declares the options, ReadHeaderOptions turns their values into header fields,
 * and FinishFromOptions saves the profile and maps the result to printed lines, an exit status or
 * an exception. The option names are tied together only by their text, so a name changed in the
 * declaration must also change where it is looked up.
 */
#include "cli/HeaderOptions.h"

#include "cli/FileChecks.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace cli {
namespace {

// An option that is not given yields the same empty text as an empty value. Shorter values are
// passed on unpadded.
std::string FourCharacters(const Options& options, const std::string& name) {
  const std::string value = options.Value(name).value_or("");
  if (value.size() > 4) throw UsageError("--" + name + " takes at most 4 characters");
  return value;
}

}  // namespace

std::vector<OptionSpec> WithHeaderOptions(std::vector<OptionSpec> own) {
  own.insert(own.end(),
             {
                 {"intent", true, "INTENT  perceptual (default), relative, saturation or absolute"},
                 {"cmm", true, "XXXX  CMM type of the header"},
                 {"platform", true, "XXXX  primary platform of the header"},
                 {"manufacturer", true, "XXXX  device manufacturer of the header"},
                 {"model", true, "XXXX  device model of the header"},
                 {"transparency", false, "transparent media (not reflective)"},
                 {"matte", false, "matte media (not glossy)"},
                 {"no-register", false, "write the profile only (by default it is also registered in ColorSys.ccs)"},
             });
  return own;
}

create::HeaderInfo ReadHeaderOptions(const Options& options) {
  create::HeaderInfo info;
  info.cmmType = FourCharacters(options, "cmm");
  info.primaryPlatform = FourCharacters(options, "platform");
  info.deviceManufacturer = FourCharacters(options, "manufacturer");
  info.deviceModel = FourCharacters(options, "model");
  static const std::array<const char*, 4> kIntents = {"perceptual", "relative", "saturation",
                                                      "absolute"};
  const std::string intent = options.Value("intent").value_or("perceptual");
  int chosen = -1;
  for (int i = 0; i < 4; ++i) {
    // The index is accepted as well as the word, so "1" means the same as "relative". Exactly one
    // of the four flags below ends up true.
    if (intent == kIntents[i] || intent == std::to_string(i)) chosen = i;
  }
  if (chosen < 0) throw UsageError("--intent must be perceptual, relative, saturation or absolute");
  info.perceptual = chosen == 0;
  info.relative = chosen == 1;
  info.saturation = chosen == 2;
  info.absolute = chosen == 3;
  info.reflective = !options.Has("transparency");
  info.glossy = !options.Has("matte");
  return info;
}

int FinishFromOptions(icc::IccProfile& profile, create::FinishRequest request,
                      const Options& options) {
  const bool registering = !options.Has("no-register");
  // The command writes the path it is given; registered, the path is a full one, so that the
  // entry is found from any folder.
  request.exactName = true;
  if (registering && !request.fileName.empty()) {
    // The path is normalised by its text alone: from the folder /work/jobs, "../out/a.icc" becomes
    // "/work/out/a.icc". An empty name skips this and is passed on empty.
    request.fileName = std::filesystem::absolute(request.fileName).lexically_normal().string();
  }
  const create::FinishResult result =
      registering ? create::Finish(profile, request) : create::SaveProfile(profile, request);
  switch (result.status) {
    case create::FinishStatus::kRegistered:
      std::printf("%s\nregistered in %s (--no-register writes the file only)\n",
                  result.path.c_str(),
                  std::filesystem::path(request.colourFolder).append("ColorSys.ccs").c_str());
      return 0;
    case create::FinishStatus::kWritten:
      std::printf("%s\n", result.path.c_str());
      return 0;
    case create::FinishStatus::kOutputFailed:
      // The printer model has said what is wrong; nothing was written.
      return 1;
    case create::FinishStatus::kNoName:
    case create::FinishStatus::kCannotCreate: {
      // The status carries no reason, so the folder is examined after the failure to find one.
      // When it looks writable the text is empty and the message goes without the brackets.
      const std::string problem =
          WriteProblem(result.path.empty() ? request.fileName : result.path);
      throw std::runtime_error("no profile written: the file cannot be created" +
                               (problem.empty() ? std::string() : " (" + problem + ")"));
    }
    case create::FinishStatus::kWriteFailed:
      throw std::runtime_error("no profile written: the profile cannot be written");
    case create::FinishStatus::kConfigNoMemory:
    case create::FinishStatus::kConfigLoadFailed:
      // From this case on the profile is already on disk, so the messages name its path even
      // though the command fails.
      throw std::runtime_error(result.path + " was written, but ColorSys.ccs cannot be read");
    case create::FinishStatus::kSaveFailed:
      throw std::runtime_error(result.path + " was written, but ColorSys.ccs cannot be saved");
    // A status without a case of its own is reported as written, so a new one that leaves no file
    // needs a case above.
    default:
      throw std::runtime_error(result.path + " was written but not registered");
  }
}

}  // namespace cli
