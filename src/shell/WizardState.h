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
  std::int32_t startChoice = 2;   // 1 select system profile, 2 profile manager, 3 environment
  std::int32_t manageChoice = 2;  // 1 create, 2 view/edit
  std::int32_t deviceKind = 1;    // 1 input, 2 display, 3 output
  std::int32_t inputChoice = 1;
  std::int32_t outputChoice = 1;
  std::unique_ptr<icc::IccProfile> profileUnderCreation;
  std::string lastProfileName = "*";
  output::SeparationSettings separationSettings;
  std::int32_t sampleChoice = 1;  // 1 generate the sample file, 0 printed and measured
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
