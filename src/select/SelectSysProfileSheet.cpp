/*
 * Runs the system profile selection from loading the configuration to rebuilding the tables.
 * SelectSystemProfiles loads and checks the configuration, brings the wizard state in line with
 * the recorded profiles, and shows the sheet. The device pages share that configuration by
 * reference and write the user's choices into the wizard state on OK. The rebuild then reads the
 * paths from the state, and a failure puts back the copy taken before the sheet opened.
 */
#include "select/SelectSysProfileSheet.h"

#include <memory>
#include <new>
#include <string>

#include "platform/BusyWindow.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/SelectIds.h"
#include "select/SelectionMessages.h"
#include "select/SystemTables.h"
#include "system/TableProfiles.h"
#include "wizard/WizardState.h"

namespace selection {
namespace {

using namespace resources;
using colour_system::SystemProfileConfig;

// The numbers are page positions and must agree with the order of the AddPage calls in the sheet's
// constructor.
const dialogs::PageRegistration kRegistrations[] = {
    {kSelectGeneralPage, [] { return SelectSystemProfiles(0); }},
    {kSelectInputPage, [] { return SelectSystemProfiles(1); }},
    {kSelectDisplayPage, [] { return SelectSystemProfiles(2); }},
    {kSelectOutputPage, [] { return SelectSystemProfiles(3); }},
};

// Returns a reference into the state, so the same helper serves for reading the path in use and
// for storing a new one. Any kind other than input or display means output.
std::string& PathOfKind(wizard::WizardState& state, int kind) {
  return kind == colour_system::kInputKind     ? state.defaultInputProfile
         : kind == colour_system::kDisplayKind ? state.defaultDisplayProfile
                                               : state.defaultOutputProfile;
}

struct SystemPaths {
  std::string input, display, output;
};

SystemPaths CurrentPaths(const wizard::WizardState& state) {
  return {state.defaultInputProfile, state.defaultDisplayProfile, state.defaultOutputProfile};
}

// The profiles in use are those the current tables were built from, as the table builder
// recorded them; where the record knows none (tables older than it), the run's default.
void UseRecordedProfiles(wizard::WizardState& state) {
  // The record is read from the table folder, so with an alternate table path it is not consulted
  // and the state's paths stand.
  if (state.useAlternateTablePath) return;
  const colour_system::SystemProfiles recorded =
      colour_system::TableProfiles::Read(state.tableFolder, state.colourFolder).Profiles();
  const std::pair<const std::string*, std::string*> kinds[] = {
      {&recorded.input, &state.defaultInputProfile},
      {&recorded.display, &state.defaultDisplayProfile},
      {&recorded.output, &state.defaultOutputProfile}};
  // Each class is decided by itself: if the record names just a display profile, the input and
  // output defaults remain.
  for (const auto& [path, inUse] : kinds)
    if (!path->empty()) *inUse = *path;
}

// The busy window stays up while the three modes run; the builder reports its own faults.
// The host gets the new paths only when every table was rebuilt from them; otherwise the run
// goes back to the profiles it had, and the user is told which those are.
void RebuildAndHandOver(const SystemPaths& earlier) {
  wizard::WizardState& state = wizard::TheWizardState();
  bool rebuilt = false;
  {
    // The block ends the busy window's lifetime before the message about kept profiles or the
    // closing question is shown.
    platform::BusyWindow busy;
    busy.Create();
    rebuilt = RebuildSystemTables(state);
    if (rebuilt) {
      wizard::StoreHostPath(state.hostInputProfile, state.defaultInputProfile);
      wizard::StoreHostPath(state.hostDisplayProfile, state.defaultDisplayProfile);
      wizard::StoreHostPath(state.hostOutputProfile, state.defaultOutputProfile);
      state.profilesChanged = 1;
    }
  }
  if (!rebuilt) {
    // The pages have already written the new choices into the state on OK, so all three paths are
    // put back, including those the user did not change.
    state.defaultInputProfile = earlier.input;
    state.defaultDisplayProfile = earlier.display;
    state.defaultOutputProfile = earlier.output;
    platform::ShowMessage(KeptProfilesText(earlier.input, earlier.display, earlier.output),
                          platform::Icon::kExclamation, platform::Buttons::kOk);
  }
  AskForOtherFunctions();
}

}  // namespace

CSelectSysProfileGenPage::CSelectSysProfileGenPage() : PropertyPage(kSelectGeneralPage) {}

// Only a reference to the configuration is kept, so the configuration must outlive the page.
CSelectSysProfileDevicePage::CSelectSysProfileDevicePage(int templateId, const char* tabTitle,
                                                         int kind,
                                                         const SystemProfileConfig& config)
    : PropertyPage(templateId, tabTitle), kind_(kind), config_(config) {}

// The profile in use is preselected; when it is not listed, nothing is (and it stays in use
// unless the user chooses).
bool CSelectSysProfileDevicePage::OnInitDialog() {
  ClearItems(kProfileNameBox);
  // Both sides of the comparison below go through ShownPath, so the paths are compared in the same
  // form.
  const std::string inUse = platform::ShownPath(PathOfKind(wizard::TheWizardState(), kind_));
  int selected = -1;
  for (int i = 0; i < config_.Count(kind_); ++i) {
    // Box item i is entry i of the class. ShowSelected and OnOK rely on this when they use the
    // selection as a configuration index, so no entry may be skipped or sorted here.
    AddItem(kProfileNameBox, config_.GetName(kind_, i));
    // The loop does not stop at a match; if several entries show the same path, the last one is
    // selected.
    if (platform::ShownPath(config_.GetPath(kind_, i)) == inUse) selected = i;
  }
  SetSelection(kProfileNameBox, selected);
  ShowSelected();
  return true;
}

void CSelectSysProfileDevicePage::OnSelectionChange(int id) {
  if (id != kProfileNameBox) return;
  chosen_ = true;
  ShowSelected();
}

void CSelectSysProfileDevicePage::ShowSelected() {
  const int selected = Selection(kProfileNameBox);
  // With nothing selected the description and date fields are left as they are.
  if (selected < 0) return;
  SetText(kProfileDescription, config_.GetDescription(kind_, selected));
  SetText(kProfileDate, config_.GetDate(kind_, selected));
}

// Only a choice the user made replaces the profile in use: looking at a tab changes nothing.
void CSelectSysProfileDevicePage::OnOK() {
  const int selected = Selection(kProfileNameBox);
  // A preselected entry alone does not count, because chosen_ is set in OnSelectionChange and
  // starts out false.
  if (!chosen_ || selected < 0) return;
  PathOfKind(wizard::TheWizardState(), kind_) = config_.GetPath(kind_, selected);
}

SelectSysProfilePages::SelectSysProfilePages(const SystemProfileConfig& config)
    : input(kSelectInputPage, "Input", colour_system::kInputKind, config),
      display(kSelectDisplayPage, "Display Device", colour_system::kDisplayKind, config),
      output(kSelectOutputPage, "Output", colour_system::kOutputKind, config) {}

CSelectSysProfileSheet::CSelectSysProfileSheet(const SystemProfileConfig& config, int startPage)
    : SelectSysProfilePages(config),
      PropertySheet(resources::LoadString(resources::kSelectSystemProfilesTitle),
                    dialogs::kOkCancel),
      startPage_(startPage) {
  // The pages belong to the first base class, so they are already constructed here. Their order
  // fixes the positions: general 0, input 1, display 2, output 3.
  AddPage(general);
  AddPage(input);
  AddPage(display);
  AddPage(output);
}

void CSelectSysProfileSheet::OnInitDialog() {
  // Position 0 needs no call, since the general page is the one the sheet starts with.
  if (startPage_ > 0) ActivatePage(startPage_);
}

bool CSelectSysProfileSheet::OnQueryCancel() {
  return platform::ShowMessage(resources::kExitQuestion, platform::Icon::kExclamation,
                               platform::Buttons::kYesNo) == platform::Answer::kYes;
}

std::string KeptProfilesText(const std::string& input, const std::string& display,
                             const std::string& output) {
  return "The system profiles stay those the tables were built from before: " +
         platform::ShownPath(input) + ", " + platform::ShownPath(display) + " and " +
         platform::ShownPath(output) + ".";
}

int SelectSystemProfiles(int startPage) {
  std::unique_ptr<SystemProfileConfig> config;
  try {
    config = std::make_unique<SystemProfileConfig>(
        platform::JoinPath(wizard::RunColourFolder(), "ColorSys.ccs"));
  } catch (const std::bad_alloc&) {
    Warn(resources::kMemoryError);
    return dialogs::kIdCancel;
  }
  if (config->Load() != colour_system::kOk) {
    Warn(resources::kCannotReadTintaraFile);
    return dialogs::kIdCancel;
  }
  // This comes before the sheet is built, so the pages list the entries as the check left them.
  config->Check();
  UseRecordedProfiles(wizard::TheWizardState());
  // The copy has to be taken after the recorded profiles are adopted and before the sheet runs.
  // Taken earlier, a failed rebuild would restore the run's defaults instead of the profiles the
  // tables came from; taken later, it would hold the new choices.
  const SystemPaths earlier = CurrentPaths(wizard::TheWizardState());
  int result = dialogs::kIdCancel;
  {
    // The sheet's pages refer to *config, so the block destroys them before the configuration is
    // released.
    CSelectSysProfileSheet sheet(*config, startPage);
    result = sheet.DoModal();
  }
  config->Release();
  // OK rebuilds even when no path was changed; after Cancel the tables are not touched.
  if (result == dialogs::kIdOk) RebuildAndHandOver(earlier);
  return result;
}

}  // namespace selection
