/*
 * Saves a finished profile to disk and then enters it in the colour configuration. Finish runs
 * SaveProfile first and goes on to RegisterProfile only when the file has been written; each stage
 * reports its outcome as a FinishStatus. The chosen name comes from SaveName and passes through
 * ProfileFileName unless the request asks for the exact name. The header helpers turn page choices
 * into profile numbers, and the Lab conversion stands apart, depending only on its object's white
 * point.
 */
#include "create/CreateProfile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/ReplacingFile.h"
#include "resources/StringTable.h"
#include "system/SystemProfileConfig.h"

namespace create {
namespace {

// The cube root with the linear segment near black, rounded to a float.
float LabF(float t) {
  // The two branches meet at the threshold, where both give about 0.2069. Changing one constant
  // alone would open a step in the Lab values of dark colours.
  if (t > 0.008856) return static_cast<float>(std::pow(static_cast<double>(t), 0.33333334));
  return static_cast<float>(7.787 * t + 0.13793103);
}

int CreateFailureMessage(int deviceKind) {
  switch (deviceKind) {
    case kInputDevice:
      return resources::kCreateInputProfileFailed;
    case kDisplayDevice:
      return resources::kCreateDisplayProfileFailed;
    default:
      return resources::kCreateOutputProfileFailed;
  }
}

// The configuration list of a device class, or 0.
int ListOfClass(icc::Signature deviceClass) {
  if (deviceClass == icc::MakeSignature("scnr")) return colour_system::kInputKind;
  if (deviceClass == icc::MakeSignature("mntr")) return colour_system::kDisplayKind;
  if (deviceClass == icc::MakeSignature("prtr")) return colour_system::kOutputKind;
  return 0;
}

// The configuration keeps 63 characters of a description.
constexpr std::uint32_t kDescriptionCount = colour_system::kEntryDescriptionSize;

}  // namespace

void CCreateProfile::XYZToLab(const float (&xyz)[3], float (&lab)[3]) const {
  // whitePoint starts as zeros and must be set to non-zero values before this is called, since
  // each component is divided by it. A colour equal to the white gives three ratios of 1 and so
  // Lab 100, 0, 0.
  const float fx = LabF(xyz[0] / whitePoint[0]);
  const float fy = LabF(xyz[1] / whitePoint[1]);
  const float fz = LabF(xyz[2] / whitePoint[2]);
  lab[0] = static_cast<float>(116.0 * fy - 16.0);
  lab[1] = static_cast<float>(500.0 * (fx - fy));
  lab[2] = static_cast<float>(200.0 * (fy - fz));
}

std::uint32_t RenderingIntentOf(const HeaderInfo& info) {
  // The first flag set wins, so perceptual together with absolute gives 0. The saturation flag is
  // not read: 2 is what remains when the other three are clear.
  if (info.perceptual) return 0;
  if (info.relative) return 1;
  if (info.absolute) return 3;
  return 2;
}

std::uint32_t DeviceAttributesOf(const HeaderInfo& info) {
  std::uint32_t attributes = 0;
  // A glossy reflective medium gives 0, a matte transparency 1 | 2 = 3.
  if (!info.reflective) attributes |= 1;
  if (!info.glossy) attributes |= 2;
  return attributes;
}

void ApplyHeaderInfo(const HeaderInfo& info, int deviceKind, icc::IccProfile& profile) {
  profile.SetCmmType(info.cmmType);
  profile.SetPrimaryPlatform(info.primaryPlatform);
  profile.SetDeviceManufacturer(info.deviceManufacturer);
  profile.SetDeviceModel(info.deviceModel);
  profile.SetRenderingIntent(RenderingIntentOf(info));
  profile.SetDeviceAttributes(DeviceAttributesOf(info));
  profile.InitHeader(deviceKind);
}

std::string ProfileFileName(std::string_view name) {
  std::string fileName(name);
  // "proof" becomes "proof.icp", and "proof.ICM" becomes "proof.ICM.icp" because the search heeds
  // case.
  if (fileName.find(".icp") == std::string::npos && fileName.find(".icm") == std::string::npos) {
    fileName += ".icp";
  }
  return fileName;
}

void SaveName::Change(std::string text) {
  text_ = std::move(text);
  // Tested on text_ because the argument has already been moved from.
  finishEnabled_ = !text_.empty();
}

void SaveName::Browse() {
  platform::FileChoice choice;
  choice.open = false;
  choice.filter = "ICC Profiles(*.icp)|*.icp|ICC Profiles(*.icm)|*.icm|All File(*.*)|*.*||";
  choice.defaultExtension = "icp";
  const std::optional<std::string> path = platform::ChooseFile(choice);
  // Five characters is the length of a name such as "a.icp". Going through Change keeps the Finish
  // flag in step with the name.
  if (path && path->size() >= 5 && path->size() <= 254) Change(*path);
}

FinishStatus RegisterProfile(icc::IccProfile& profile, const std::string& path,
                             const std::string& colourFolder) {
  std::unique_ptr<colour_system::SystemProfileConfig> config;
  try {
    config = std::make_unique<colour_system::SystemProfileConfig>(
        platform::JoinPath(colourFolder, "ColorSys.ccs"));
  } catch (const std::bad_alloc&) {
    platform::ShowMessage(resources::kMemoryError, platform::Icon::kExclamation);
    return FinishStatus::kConfigNoMemory;
  }
  if (config->Load() != colour_system::kOk) {
    platform::ShowMessage(resources::kCannotReadTintaraFile);
    return FinishStatus::kConfigLoadFailed;
  }

  const icc::Signature desc = icc::MakeSignature("desc");
  std::uint32_t length = 0;
  if (profile.GetDescriptionLength(desc, length) != icc::kOk) return FinishStatus::kNoDescription;
  // The count includes the terminator: 63 characters and the terminator at most.
  if (length > kDescriptionCount) length = kDescriptionCount;
  // Zero-filled, so a description of length 0 is passed on as an empty string.
  char description[kDescriptionCount] = {};
  if (length > 0 && profile.GetDescription(desc, length, description) != icc::kOk) {
    return FinishStatus::kNoDescription;
  }

  const int kind = ListOfClass(profile.GetDeviceClass());
  if (kind == 0) return FinishStatus::kUnknownClass;
  const std::optional<colour_system::ProfileEntry> entry =
      colour_system::MakeProfileEntry(path, description, profile.GetCreationDateText());
  if (!entry) return FinishStatus::kNotAdded;

  int position = -1;
  bool replaced = false;
  if (config->AddEntry(*entry, position, replaced, kind, colour_system::kPlaceByName) !=
      colour_system::kOk) {
    return FinishStatus::kNotAdded;
  }
  config->SetModified(true);
  if (config->Save() != colour_system::kOk) return FinishStatus::kSaveFailed;
  return FinishStatus::kRegistered;
}

FinishResult SaveProfile(icc::IccProfile& profile, const FinishRequest& request) {
  FinishResult result;
  if (request.fileName.empty()) return result;
  result.path = request.exactName ? request.fileName : ProfileFileName(request.fileName);

  // The profile goes to a file beside the named one, which is replaced only once the whole
  // profile is written: a failing model or write leaves an existing file as it was.
  platform::ReplacingFile file;
  // Cleared first so that a leftover error from an earlier call cannot be shown as the reason. If
  // Open fails without setting it, the fixed text is used.
  errno = 0;
  if (!file.Open(result.path)) {
    const std::string why =
        errno != 0 ? std::strerror(errno) : "the name is too long or its folder cannot be found";
    platform::ShowMessageWithDetail(CreateFailureMessage(request.deviceKind),
                                    result.path + ": " + why);
    result.status = FinishStatus::kCannotCreate;
    return result;
  }
  if (request.deviceKind == kOutputDevice) {
    // The empty builder is tested first because calling an empty std::function throws. The builder
    // must run before Write, so that what it adds to the profile reaches the file.
    if (!request.createOutputProfile ||
        request.createOutputProfile(request.measurementPath, profile) != 1) {
      result.status = FinishStatus::kOutputFailed;
      return result;
    }
  }
  // A failed write says so: the file is left as it was and the user may try another name.
  const auto writeFailed = [&](const std::string& why) {
    platform::ShowMessageWithDetail(CreateFailureMessage(request.deviceKind),
                                    result.path + ": " + why);
    result.status = FinishStatus::kWriteFailed;
    return result;
  };
  // Write can fail by its return code or by a FileException, and Commit shares the handler, so
  // these failures all end in writeFailed with one message and one status.
  try {
    if (profile.Write(file) != icc::kOk) return writeFailed("the profile could not be written");
    file.Commit();
  } catch (const platform::FileException& error) {
    return writeFailed(std::strerror(error.Error()));
  }

  result.status = FinishStatus::kWritten;
  return result;
}

FinishResult Finish(icc::IccProfile& profile, const FinishRequest& request) {
  FinishResult result = SaveProfile(profile, request);
  // A failed registration changes only the status: the path stays set and the written file remains
  // on disk.
  if (result.status == FinishStatus::kWritten) {
    result.status = RegisterProfile(profile, result.path, request.colourFolder);
  }
  return result;
}

}  // namespace create
