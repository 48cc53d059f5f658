/*
 * Holds the single run object and fills its wizard state for the welcome page. The accessors reach
 * their data through TheRun, which creates a run on first need, so none of them meets a null.
 * StartRun replaces the whole object, and the welcome setup then derives the colour folder and
 * default profile paths and hands those paths to the host.
 */
#include "wizard/WizardState.h"

#include <algorithm>
#include <cstring>

#include "platform/Path.h"

namespace wizard {
namespace {

std::unique_ptr<Run>& CurrentRun() {
  static std::unique_ptr<Run> run;
  return run;
}

}  // namespace

Run& TheRun() {
  std::unique_ptr<Run>& run = CurrentRun();
  if (run == nullptr) run = std::make_unique<Run>();
  return *run;
}

// The old Run is destroyed here, so references obtained earlier from TheRun or its accessors
// dangle afterwards and must be fetched again.
void StartRun() {
  CurrentRun() = std::make_unique<Run>();
}

std::string RunColourFolder() {
  const std::string& folder = TheWizardState().colourFolder;
  if (!folder.empty()) return folder;
  // This function's own address tells FolderOfCode which loaded module's folder is meant.
  return platform::ColourFolder(
      platform::FolderOfCode(reinterpret_cast<const void*>(&RunColourFolder)));
}

void InitialiseWelcomeState(WizardState& state, std::string_view hostFolder,
                            std::string_view tableFolder, char* hostInputProfile,
                            char* hostDisplayProfile, char* hostOutputProfile) {
  state.colourFolder = hostFolder;
  state.tableFolder = tableFolder;
  state.hostInputProfile = hostInputProfile;
  state.hostDisplayProfile = hostDisplayProfile;
  state.hostOutputProfile = hostOutputProfile;

  state.startChoice = StartChoice::kProfileManager;
  state.manageChoice = ManageChoice::kViewEdit;
  state.deviceKind = DeviceKind::kInput;
  state.inputChoice = InputChoice::kScannedTarget;
  state.outputChoice = OutputChoice::kFileMethod;

  // Replaces the host folder stored above by the colour folder derived from it, so the joins must
  // follow. A repeated call starts from hostFolder again and does not derive from a derived
  // folder.
  state.colourFolder = platform::ColourFolder(state.colourFolder);
  state.defaultInputProfile = platform::JoinPath(state.colourFolder, "HPSJTW.ICM");
  state.defaultDisplayProfile = platform::JoinPath(state.colourFolder, "Gendisp7.icm");
  state.defaultOutputProfile = platform::JoinPath(state.colourFolder, "Jpnl34m7.icm");
  StoreHostPath(state.hostInputProfile, state.defaultInputProfile);
  StoreHostPath(state.hostDisplayProfile, state.defaultDisplayProfile);
  StoreHostPath(state.hostOutputProfile, state.defaultOutputProfile);

  state.profilesChanged = 0;
  state.lastProfileName = "*";
  state.separationSettings = output::SeparationSettings{};
  state.precisePrinterProfile = false;
  state.sampleChoice = SampleChoice::kGenerate;
}

// The host opens the path on a disk whose names have a case: it gets the file's own spelling.
void StoreHostPath(char* buffer, std::string_view given) {
  if (buffer == nullptr) return;
  const std::string path = platform::ShownPath(given);
  // Leaves room for the terminator: a path of exactly kMaxPath characters loses its last one,
  // without any report to the caller.
  const std::size_t length = std::min(path.size(), platform::kMaxPath - 1);
  std::memcpy(buffer, path.data(), length);
  buffer[length] = '\0';
}

}  // namespace wizard
