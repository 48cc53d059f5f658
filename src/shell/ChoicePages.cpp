/*
 * Drives three choice pages that lead from the start page to the selection dialogs, the profile
 * viewer or profile creation. Each page presets its radio buttons from the shared wizard state
 * when it opens, and on Next stores the choice there before leading to the following page. The
 * pages keep no choice of their own, so coming back to one shows what was last stored.
 */
#include "shell/ChoicePages.h"

#include <memory>
#include <new>

#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/WizardState.h"

namespace shell {

using wizard::DeviceKind;
using wizard::ManageChoice;
using wizard::StartChoice;
using wizard::TheWizardState;
using wizard::WizardState;
namespace {

using namespace resources;

// Every run builds a fresh page object, so what must survive between runs has to live in the
// wizard state.
template <typename Page>
int Run() {
  Page page;
  return page.DoModal();
}

// These objects are constructed at program start, and each ties a page id to the function that
// runs that page.
const dialogs::PageRegistration kStart{kStartPage, Run<StartPage>};
const dialogs::PageRegistration kManagement{kManagementPage, Run<ManagementPage>};
const dialogs::PageRegistration kDevice{kDevicePage, Run<DevicePage>};

}  // namespace

StartPage::StartPage() : WizardPage(kStartPage) {}

bool StartPage::OnInitDialog() {
  const StartChoice choice = TheWizardState().startChoice;
  // Any value other than the two tested presets the profile manager.
  const int radio = choice == StartChoice::kSelectSystemProfile ? kSelectSystemRadio
                    : choice == StartChoice::kManageEnvironment ? kEnvironmentRadio
                                                                : kProfileManagerRadio;
  CheckRadioButton(kProfileManagerRadio, kEnvironmentRadio, radio);
  Enable(dialogs::kIdBack, false);
  return true;
}

void StartPage::OnCommand(int id) {
  if (id != dialogs::kIdNext) return;
  // A reference, so the assignments below change the shared state itself. They come before LeadTo
  // so that the choice is already stored when the next page runs.
  StartChoice& choice = TheWizardState().startChoice;
  if (Checked(kSelectSystemRadio)) {
    choice = StartChoice::kSelectSystemProfile;
    LeadTo(kSystemProfileSheet, "the system profile selection");
  } else if (Checked(kProfileManagerRadio)) {
    choice = StartChoice::kProfileManager;
    LeadTo(kManagementPage, "the profile management page");
  } else {
    // Reached when neither of the other two buttons is checked, so the environment button is not
    // tested itself.
    choice = StartChoice::kManageEnvironment;
    LeadTo(kProfileFolderDialog, "the profile folder dialog");
  }
}

ManagementPage::ManagementPage() : WizardPage(kManagementPage) {}

bool ManagementPage::OnInitDialog() {
  // The group has two buttons, so whatever is not kViewEdit presets the create button.
  const bool viewEdit = TheWizardState().manageChoice == ManageChoice::kViewEdit;
  CheckRadioButton(kViewEditRadio, kCreateRadio, viewEdit ? kViewEditRadio : kCreateRadio);
  return true;
}

void ManagementPage::OnCommand(int id) {
  if (id == dialogs::kIdBack) {
    LeadTo(kStartPage, "the start page");
  } else if (id == dialogs::kIdNext) {
    ManageChoice& choice = TheWizardState().manageChoice;
    if (Checked(kViewEditRadio)) {
      choice = ManageChoice::kViewEdit;
      LeadTo(kProfileViewer, "the profile viewer");
    } else {
      choice = ManageChoice::kCreate;
      LeadTo(kDevicePage, "the device selection page");
    }
  }
}

DevicePage::DevicePage() : WizardPage(kDevicePage) {}

bool DevicePage::OnInitDialog() {
  const DeviceKind kind = TheWizardState().deviceKind;
  const int radio = kind == DeviceKind::kInput     ? kInputRadio
                    : kind == DeviceKind::kDisplay ? kDisplayRadio
                                                   : kOutputRadio;
  CheckRadioButton(kInputRadio, kOutputRadio, radio);
  return true;
}

void DevicePage::OnCommand(int id) {
  if (id == dialogs::kIdBack) {
    LeadTo(kManagementPage, "the profile management page");
  } else if (id == dialogs::kIdNext) {
    DeviceKind& kind = TheWizardState().deviceKind;
    // The output kind is the fallback when neither the input nor the display button is checked.
    kind = Checked(kInputRadio)     ? DeviceKind::kInput
           : Checked(kDisplayRadio) ? DeviceKind::kDisplay
                                    : DeviceKind::kOutput;
    // Output profiles have a creation path of their own and do not get the empty profile that
    // CreateProfile allocates.
    if (kind == DeviceKind::kOutput) {
      LeadTo(kOutputProfileCreation, "the output profile creation");
    } else {
      CreateProfile();
    }
  }
}

// Input and display profiles start from a new, empty profile that the header information
// page and the pages after it fill; it is released when they return.
void DevicePage::CreateProfile() {
  // Without a registered page no profile is allocated, and LeadTo is called without the releasing
  // callback because there is nothing to release.
  if (!dialogs::IsPageRegistered(kHeaderInformationPage)) {
    LeadTo(kHeaderInformationPage, "the header information page");
    return;
  }
  WizardState& state = TheWizardState();
  try {
    // Assigning also frees a profile left from an earlier creation. If the allocation throws, the
    // assignment does not happen and the old pointer stays.
    state.profileUnderCreation = std::make_unique<icc::IccProfile>();
  } catch (const std::bad_alloc&) {
    EndDialog(dialogs::kIdCancel);
    platform::ShowMessage(resources::kMemoryError, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
    return;
  }
  // The callback captures nothing and asks for the wizard state again, so it does not depend on
  // this page or its local reference still existing when it is called.
  LeadTo(kHeaderInformationPage, "the header information page",
         [] { TheWizardState().profileUnderCreation.reset(); });
}

}  // namespace shell
