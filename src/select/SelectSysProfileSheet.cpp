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
#include "wizard/WizardState.h"

namespace selection {
namespace {

using namespace resources;
using colour_system::SystemProfileConfig;

const dialogs::PageRegistration kRegistrations[] = {
    {kSelectGeneralPage, [] { return SelectSystemProfiles(0); }},
    {kSelectInputPage, [] { return SelectSystemProfiles(1); }},
    {kSelectDisplayPage, [] { return SelectSystemProfiles(2); }},
    {kSelectOutputPage, [] { return SelectSystemProfiles(3); }},
};

std::string& PathOfKind(wizard::WizardState& state, int kind) {
  return kind == colour_system::kInputKind     ? state.defaultInputProfile
         : kind == colour_system::kDisplayKind ? state.defaultDisplayProfile
                                               : state.defaultOutputProfile;
}

// The busy window stays up while the three modes run; the builder reports its own faults.
void RebuildAndHandOver() {
  wizard::WizardState& state = wizard::TheWizardState();
  {
    platform::BusyWindow busy;
    busy.Create();
    RebuildSystemTables(state);
    wizard::StoreHostPath(state.hostInputProfile, state.defaultInputProfile);
    wizard::StoreHostPath(state.hostDisplayProfile, state.defaultDisplayProfile);
    wizard::StoreHostPath(state.hostOutputProfile, state.defaultOutputProfile);
    state.profilesChanged = 1;
  }
  AskForOtherFunctions();
}

}  // namespace

CSelectSysProfileGenPage::CSelectSysProfileGenPage() : PropertyPage(kSelectGeneralPage) {}

CSelectSysProfileDevicePage::CSelectSysProfileDevicePage(int templateId, const char* tabTitle,
                                                         int kind,
                                                         const SystemProfileConfig& config)
    : PropertyPage(templateId, tabTitle), kind_(kind), config_(config) {}

bool CSelectSysProfileDevicePage::OnInitDialog() {
  ClearItems(kProfileNameBox);
  for (int i = 0; i < config_.Count(kind_); ++i)
    AddItem(kProfileNameBox, config_.GetName(kind_, i));
  SetSelection(kProfileNameBox, 0);
  ShowSelected();
  return true;
}

void CSelectSysProfileDevicePage::OnSelectionChange(int id) {
  if (id == kProfileNameBox) ShowSelected();
}

void CSelectSysProfileDevicePage::ShowSelected() {
  const int selected = Selection(kProfileNameBox);
  if (selected < 0) return;
  SetText(kProfileDescription, config_.GetDescription(kind_, selected));
  SetText(kProfileDate, config_.GetDate(kind_, selected));
}

void CSelectSysProfileDevicePage::OnOK() {
  const int selected = Selection(kProfileNameBox);
  if (selected < 0) return;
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
  AddPage(general);
  AddPage(input);
  AddPage(display);
  AddPage(output);
}

void CSelectSysProfileSheet::OnInitDialog() {
  if (startPage_ > 0) ActivatePage(startPage_);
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
  config->Check();
  int result = dialogs::kIdCancel;
  {
    CSelectSysProfileSheet sheet(*config, startPage);
    result = sheet.DoModal();
  }
  config->Release();
  if (result == dialogs::kIdOk) RebuildAndHandOver();
  return result;
}

}  // namespace selection
