#pragma once
// The state that the pages of one colour-manager run share, all in one run object: the
// folders and default profiles, the choices made on the start and creation pages, the profile
// being created, the output separation settings, the profile being viewed, the compared
// measurement files and where the separation page returns. Each run of the colour manager
// starts a new one; pages keep no state of their own outside it.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "icc/IccProfile.h"
#include "output/SeparationSettings.h"
#include "platform/dialogs/Dialog.h"

namespace wizard {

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

// The profile viewer's: the profile being viewed, while the sheet runs, and the path typed or
// browsed on the open page.
struct ViewerState {
  std::unique_ptr<icc::IccProfile> viewedProfile;
  std::string viewedPath;  // at most 255 characters
};

// The two measured files of the last comparison that found no difference; the merge page
// averages them.
struct ComparedFiles {
  std::string first;
  std::string second;
};

// A page as the user last left it: its controls, and what the page keeps beside them.
struct KeptPage {
  std::vector<dialogs::ControlState> controls;
  std::any data;
};

struct Run {
  WizardState wizard;
  // By dialog id: within one run a page reopens as it was left.
  std::map<int, KeptPage> keptPages;
  ViewerState viewer;
  ComparedFiles comparedFiles;
  // The page that opened the separation page, where its Back returns: the measurement-file
  // page or the merge page.
  int separationPageOrigin = 0;
};

// The run in progress: the last one started, or a new one when none has been (a page run on
// its own, by a test or the gallery).
Run& TheRun();
// Drops the last run's state and starts a new run: the colour manager's entry, before its
// welcome page. What the last run chose stays readable until then.
void StartRun();

inline WizardState& TheWizardState() {
  return TheRun().wizard;
}
// The run's colour folder; outside a run (a page drawn on its own by the gallery) the one
// beside the library, as a host that keeps the library in its own folder has it.
std::string RunColourFolder();
inline ViewerState& TheViewerState() {
  return TheRun().viewer;
}
inline ComparedFiles& TheComparedFiles() {
  return TheRun().comparedFiles;
}
inline int& SeparationPageOrigin() {
  return TheRun().separationPageOrigin;
}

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

}  // namespace wizard
