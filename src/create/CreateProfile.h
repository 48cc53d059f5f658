#pragma once
// The frame every new profile passes through: the header information the user gives, the
// XYZ to Lab conversion shared by the profile computations, and Finish, which saves the
// profile under the entered name and registers it in "ColorSys.ccs".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "icc/IccProfile.h"

namespace create {

// Device kinds of the colour manager.
inline constexpr int kInputDevice = 1;
inline constexpr int kDisplayDevice = 2;
inline constexpr int kOutputDevice = 3;

// Messages of Finish.

// String resources of the texts written into created profiles.

// Base of the profile computations: the reference white and the media's white and black.
class CCreateProfile {
 public:
  // CIE 1976 L*a*b* of an XYZ colour relative to whitePoint, in 32-bit floats.
  void XYZToLab(const float (&xyz)[3], float (&lab)[3]) const;

  float whitePoint[3] = {};
  float mediaWhite[3] = {};
  float mediaBlack[3] = {};
};

// What the header information page holds.
struct HeaderInfo {
  // At most four characters each; shorter texts are padded with zero bytes.
  std::string cmmType;
  std::string primaryPlatform;
  std::string deviceManufacturer;
  std::string deviceModel;
  // The rendering-intent radio buttons, as the page reads them.
  bool perceptual = true;
  bool relative = false;
  bool saturation = false;
  bool absolute = false;
  // The media check boxes.
  bool reflective = true;
  bool glossy = true;
};

// Perceptual 0, else Relative 1, else Absolute 3, else (Saturation) 2.
std::uint32_t RenderingIntentOf(const HeaderInfo& info);
// Bit 0 (transparency) when not reflective, bit 1 (matte) when not glossy.
std::uint32_t DeviceAttributesOf(const HeaderInfo& info);
// Stores the header information and initialises the header for the device kind.
void ApplyHeaderInfo(const HeaderInfo& info, int deviceKind, icc::IccProfile& profile);

// The name the profile is saved under: ".icp" appended unless the name holds ".icp" or
// ".icm" anywhere (case-sensitive).
std::string ProfileFileName(std::string_view name);

// The save page's name field: Finish is enabled exactly while the name is not empty.
class SaveName {
 public:
  void Change(std::string text);
  // Browse: the file-save chooser for profiles; a chosen path of 5 to 254 characters becomes
  // the name, others are ignored.
  void Browse();
  const std::string& Text() const { return text_; }
  bool FinishEnabled() const { return finishEnabled_; }

 private:
  std::string text_;
  bool finishEnabled_ = false;
};

// The printer model's profile computation: (measurement file path, profile) -> 1 on success.
using OutputProfileBuilder = std::function<int(const std::string&, icc::IccProfile&)>;

struct FinishRequest {
  std::string fileName;    // as entered on the save page
  bool exactName = false;  // written under fileName as it stands, without the save page's rule
  int deviceKind = kInputDevice;
  std::string colourFolder;                  // where "ColorSys.ccs" is
  std::string measurementPath;               // output profiles: the chosen measurement file
  OutputProfileBuilder createOutputProfile;  // output profiles only
};

enum class FinishStatus {
  kRegistered,
  kWritten,           // SaveProfile: written, not registered
  kNoName,            // nothing entered; nothing done
  kCannotCreate,      // the file could not be created (message by kind)
  kOutputFailed,      // the printer model failed; an existing file stays as it was
  kWriteFailed,       // the profile could not be written; nothing replaced or registered
  kConfigNoMemory,    // message 2152
  kConfigLoadFailed,  // message 2168
  kNoDescription,     // the 'desc' text could not be read
  kUnknownClass,      // the device class has no list
  kNotAdded,          // the configuration refused the entry; not saved
  kSaveFailed,
};

struct FinishResult {
  FinishStatus status = FinishStatus::kNoName;
  std::string path;  // the name the profile was saved under
};

// Saves the profile under the request's name and registers it (placement by name; the
// configuration asks 2172 before replacing an entry of the same path).
FinishResult Finish(icc::IccProfile& profile, const FinishRequest& request);

// Finish without the registration: kWritten on success.
FinishResult SaveProfile(icc::IccProfile& profile, const FinishRequest& request);

// Registers a written profile in the configuration of the colour folder.
FinishStatus RegisterProfile(icc::IccProfile& profile, const std::string& path,
                             const std::string& colourFolder);

}  // namespace create
