#pragma once
// The state that every page of one colour-manager run shares: the folders and default
// profiles, the choices made on the start and creation pages, the profile being created and
// the output separation settings. One process-wide instance; each run's welcome page sets it
// up again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "icc/IccProfile.h"
#include "output/SeparationSettings.h"

namespace shell {

// The choices the pages store, with the numbers the pages and creation steps test.
enum class StartChoice : std::int32_t {
  kSelectSystemProfile = 1,
  kProfileManager = 2,
  kManageEnvironment = 3,
};
enum class ManageChoice : std::int32_t { kCreate = 1, kViewEdit = 2 };
enum class DeviceKind : std::int32_t { kInput = 1, kDisplay = 2, kOutput = 3 };
enum class InputChoice : std::int32_t { kScannedTarget = 1 };
enum class OutputChoice : std::int32_t { kFileMethod = 1, kScannerMethod = 2 };
enum class SampleChoice : std::int32_t { kMeasured = 0, kGenerate = 1 };

struct WizardState {
  std::string colourFolder;
  std::string tableFolder;
  std::string defaultInputProfile;
  std::string defaultDisplayProfile;
  std::string defaultOutputProfile;
  // The host's three output buffers of kMaxPath characters; null when there is no host.
  char* hostInputProfile = nullptr;
  char* hostDisplayProfile = nullptr;
  char* hostOutputProfile = nullptr;
  std::int32_t profilesChanged = 0;
  StartChoice startChoice = StartChoice::kProfileManager;
  ManageChoice manageChoice = ManageChoice::kViewEdit;
  DeviceKind deviceKind = DeviceKind::kInput;
  InputChoice inputChoice = InputChoice::kScannedTarget;
  OutputChoice outputChoice = OutputChoice::kFileMethod;
  std::unique_ptr<icc::IccProfile> profileUnderCreation;
  std::string lastProfileName = "*";
  output::SeparationSettings separationSettings;
  // "Precise" of the separation page: the printer profile comes from the precise model.
  bool precisePrinterProfile = false;
  SampleChoice sampleChoice = SampleChoice::kGenerate;
  bool useAlternateTablePath = false;
  std::string alternateTablePath;
};

// The state of the run in progress.
WizardState& TheWizardState();

// What the welcome page sets when it opens: the folders, the host's buffers, the choices, the
// three default profile paths (also copied into the host's buffers), and the defaults of the
// changed flag, the last profile name, the separation settings and the sample choice.
// useAlternateTablePath and profileUnderCreation are left as they are.
void InitialiseWelcomeState(WizardState& state, std::string_view hostFolder,
                            std::string_view tableFolder, char* hostInputProfile,
                            char* hostDisplayProfile, char* hostOutputProfile);

// Copies a path into a host buffer of kMaxPath characters: at most kMaxPath - 1 characters and
// a terminator. Nothing happens for a null buffer.
void StoreHostPath(char* buffer, std::string_view path);

}  // namespace shell
