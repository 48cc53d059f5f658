// GetProfileColorSpace and ICM_ColorTransfer: the colour spaces of a device profile, and one
// conversion table between two arbitrary profiles, built into a file the host names.

#include <algorithm>
#include <cstdint>
#include <string>

#include "exports/ExceptionFrame.h"
#include "icc/IccProfile.h"
#include "icc/IccSignature.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "pravex.h"
#include "resources/StringTable.h"
#include "system/ProfileModel.h"
#include "system/TableBuilder.h"

namespace {

// Bounds both the length asked for and the stack buffer that receives the text.
constexpr std::uint32_t kDescriptionLimit = 64;

// Device class codes.
constexpr std::int32_t kInputClass = 0;
constexpr std::int32_t kDisplayClass = 1;
constexpr std::int32_t kOutputClass = 2;
// Any class but the three above. Both exports answer it with 0.
constexpr std::int32_t kOtherClass = -1;

// Data colour space codes.
constexpr std::int32_t kRgbCode = 0;
// GetProfileColorSpace hands these two values to the host, so they are part of its interface; the
// class codes above stay inside this code.
constexpr std::int32_t kCmykCode = 1;

// In English: the first profile cannot be opened; the second cannot be opened; the second must not
// be a scanner, conversion failed; both are scanners, not converted. The first two also appear
// when a profile opens but its description cannot be read.
const char* const kFirstProfileMessage = "无法打开第一个PROFILE文件！";
const char* const kSecondProfileMessage = "无法打开第二个PROFILE文件！";
const char* const kSecondIsScannerMessage = "第二个PROFILE文件类型不能为扫描仪，转换失败！";
const char* const kBothScannersMessage = "所选PROFILE均为扫描仪类型，不予转换";

// Reads the profile at `path` and its 'desc' text (at most kDescriptionLimit characters);
// false when the file cannot be opened or read or has no readable description.
bool ReadDescribedProfile(const char* path, icc::IccProfile& profile) {
  platform::File file;
  // A null path counts as a file that does not open.
  if (path == nullptr || !file.Open(path, platform::File::Mode::kRead)) return false;
  if (profile.Read(file) != icc::kOk) return false;
  file.Close();
  const icc::Signature desc = icc::MakeSignature("desc");
  std::uint32_t length = 0;
  if (profile.GetDescriptionLength(desc, length) != icc::kOk) return false;
  // A description of 200 characters is cut to 64 here, which keeps the read below within `text`.
  length = std::min(length, kDescriptionLimit);
  char text[kDescriptionLimit] = {};
  // The text itself is dropped; reading it only proves that the profile has a usable description.
  // An empty one passes without being read.
  return length == 0 || profile.GetDescription(desc, length, text) == icc::kOk;
}

// The ICC device class signatures of scanners, monitors and printers. Others, such as device
// links, become kOtherClass.
std::int32_t ClassCode(icc::Signature deviceClass) {
  if (deviceClass == icc::MakeSignature("scnr")) return kInputClass;
  if (deviceClass == icc::MakeSignature("mntr")) return kDisplayClass;
  if (deviceClass == icc::MakeSignature("prtr")) return kOutputClass;
  return kOtherClass;
}

// The class query: 1 with the class code written, or 0.
int QueryClass(const char* path, std::int32_t& classCode) {
  // On failure `classCode` keeps the caller's value.
  icc::IccProfile profile;
  if (!ReadDescribedProfile(path, profile)) return 0;
  classCode = ClassCode(profile.GetDeviceClass());
  return 1;
}

std::int32_t ProfileColorSpace(const char* path, std::int32_t* dataSpace,
                               std::int32_t* connectionSpace) {
  // Either output pointer may be null when the host wants only the other value.
  const auto write = [&](std::int32_t data, std::int32_t connection) {
    if (dataSpace != nullptr) *dataSpace = data;
    if (connectionSpace != nullptr) *connectionSpace = connection;
  };
  icc::IccProfile profile;
  if (!ReadDescribedProfile(path, profile) || ClassCode(profile.GetDeviceClass()) == kOtherClass) {
    write(-1, -1);
    return 0;
  }
  // Signatures have four characters, so the blanks in "RGB ", "Lab " and "XYZ " count. An unlisted
  // space gives -1 for that value alone and the result is still 1: a grey scanner profile with Lab
  // connection writes -1 and 0.
  const icc::Signature data = profile.GetDataColourSpace();
  const icc::Signature connection = profile.GetConnectionSpace();
  write(data == icc::MakeSignature("RGB ")   ? kRgbCode
        : data == icc::MakeSignature("CMYK") ? kCmykCode
                                             : -1,
        connection == icc::MakeSignature("Lab ")   ? 0
        : connection == icc::MakeSignature("XYZ ") ? 1
                                                   : -1);
  return 1;
}

void Show(const char* text, platform::Icon icon) {
  platform::ShowMessage(text, icon, platform::Buttons::kOk);
}

// Which slot each profile fills and the mode the builder runs.
struct Choice {
  // Names the two builder paths to fill, first profile then second. It does not describe the
  // devices: a scanner to printer pair takes kDisplayOutput, so the scanner's path goes into the
  // display slot.
  enum Slots { kNone, kInputDisplay, kDisplayOutput, kOutputDisplay } slots = kNone;
  colour_system::TableMode mode = colour_system::TableMode::kRgbToDisplay;
};

Choice ChooseSlots(std::int32_t first, std::int32_t second, const char* firstPath,
                   const char* secondPath) {
  using enum colour_system::TableMode;
  // Reads the profile file again. The result is not checked because a failure leaves -1, which
  // matches neither code.
  const auto dataSpace = [](const char* path) {
    std::int32_t data = -1;
    std::int32_t connection = -1;
    ProfileColorSpace(path, &data, &connection);
    return data;
  };
  if (first == kInputClass && second == kDisplayClass)
    return {Choice::kInputDisplay, kRgbToDisplay};
  if (first == kInputClass && second == kOutputClass) return {Choice::kDisplayOutput, kRgbToDevice};
  if (first == kDisplayClass && second == kOutputClass)
    return {Choice::kDisplayOutput, kRgbToDevice};
  if (first == kDisplayClass && second == kDisplayClass)
    return {Choice::kInputDisplay, kRgbToDisplay};
  if (first == kOutputClass && second == kDisplayClass) {
    // An RGB printer as source is handled like a scanner. Every other data space, -1 included,
    // takes the CMYK way.
    if (dataSpace(firstPath) == kRgbCode) return {Choice::kInputDisplay, kRgbToDisplay};
    return {Choice::kOutputDisplay, kCmykToDisplay};
  }
  if (first == kOutputClass && second == kOutputClass) {
    const std::int32_t a = dataSpace(firstPath);
    const std::int32_t b = dataSpace(secondPath);
    if (a == kRgbCode && b == kCmykCode) return {Choice::kDisplayOutput, kRgbToDevice};
    if (a == kCmykCode && b == kRgbCode) return {Choice::kOutputDisplay, kCmykToDisplay};
    if (a == kRgbCode && b == kRgbCode) return {Choice::kInputDisplay, kRgbToDisplay};
    // With both codes 1 the first CMYK profile fills the display slot, and only the mode tells the
    // builder that its data is CMYK.
    if (a == kCmykCode && b == kCmykCode) return {Choice::kDisplayOutput, kCmykToDevice};
  }
  // Slots stay kNone, for instance when one of two output profiles has data space -1.
  return {};
}

// A result of 1 means the request was dealt with, not that a table was written: two scanners, and
// two output profiles that match no case, also give 1. Each 0 before the builder starts comes from
// an unreadable profile, a scanner as second profile or an unlisted class.
std::int32_t ColorTransfer(const char* sourceFolder, const char* firstProfile,
                           const char* secondProfile, const char* tablePath) {
  colour_system::TablePaths paths;
  paths.colourFolder = sourceFolder != nullptr ? sourceFolder : "";
  paths.tableFolder = paths.colourFolder;
  paths.alternateTablePath = tablePath != nullptr ? tablePath : "";
  paths.useAlternateTablePath = true;

  std::int32_t first = kOtherClass;
  std::int32_t second = kOtherClass;
  // The first profile is checked first, so when both are unreadable only its message appears.
  if (QueryClass(firstProfile, first) == 0) {
    Show(kFirstProfileMessage, platform::Icon::kNone);
    return 0;
  }
  if (QueryClass(secondProfile, second) == 0) {
    Show(kSecondProfileMessage, platform::Icon::kNone);
    return 0;
  }
  // Two scanners are answered before the scanner-second rule, which would otherwise hide
  // their case.
  if (first == kInputClass && second == kInputClass) {
    Show(kBothScannersMessage, platform::Icon::kStop);
    return 1;
  }
  if (second == kInputClass) {
    Show(kSecondIsScannerMessage, platform::Icon::kNone);
    return 0;
  }
  // The one refusal here that shows no message.
  if (first == kOtherClass || second == kOtherClass) return 0;
  const Choice choice = ChooseSlots(first, second, firstProfile, secondProfile);
  if (choice.slots == Choice::kNone) return 1;  // two output profiles of other spaces

  // `paths` is moved from and must not be used below this line.
  colour_system::TableBuilder builder(std::move(paths));
  switch (choice.slots) {
    case Choice::kInputDisplay:
      // Neither profile path can be null from here on, since QueryClass refuses null.
      builder.inputProfilePath = firstProfile;
      builder.displayProfilePath = secondProfile;
      break;
    case Choice::kDisplayOutput:
      builder.displayProfilePath = firstProfile;
      builder.outputProfilePath = secondProfile;
      break;
    case Choice::kOutputDisplay:
      builder.outputProfilePath = firstProfile;
      builder.displayProfilePath = secondProfile;
      break;
    case Choice::kNone:
      break;
  }
  // Mode and profile paths are all set before the first builder step runs.
  builder.mode = choice.mode;
  if (builder.AllocateBuffers() != 1) {
    platform::ShowMessage(resources::kNoEnoughMemory, platform::Icon::kStop,
                          platform::Buttons::kOk);
    return 0;
  }
  // The steps depend on each other: the conversion runs only when the sample grid was read.
  if (builder.ReadSampleGrid() != 1 || builder.ConvertAndWrite() != 1) return 0;
  builder.ReleaseBuffers();
  return 1;
}

}  // namespace

// An exception also gives 0, but the outputs may then be left unwritten instead of set to -1.
extern "C" int32_t GetProfileColorSpace(const char* profilePath, int32_t* dataColourSpace,
                                        int32_t* connectionSpace) {
  return exports::ExceptionFrame(
      0, [&] { return ProfileColorSpace(profilePath, dataColourSpace, connectionSpace); });
}

extern "C" int32_t ICM_ColorTransfer(const char* sourceFolder, const char* firstProfile,
                                     const char* secondProfile, const char* tablePath) {
  return exports::ExceptionFrame(
      0, [&] { return ColorTransfer(sourceFolder, firstProfile, secondProfile, tablePath); });
}
