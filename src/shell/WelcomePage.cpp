#include "shell/WelcomePage.h"

#include "resources/dialogs/DialogIds.h"
#include "wizard/WizardState.h"

namespace shell {
namespace {

void ReportChanged(std::int32_t* profilesChanged) {
  if (profilesChanged != nullptr) *profilesChanged = wizard::TheWizardState().profilesChanged;
}

}  // namespace

WelcomePage::WelcomePage(const char* hostFolder, const char* tableFolder, char* hostInputProfile,
                         char* hostDisplayProfile, char* hostOutputProfile,
                         std::int32_t* profilesChanged)
    : WizardPage(resources::kWelcomePage),
      hostFolder_(hostFolder != nullptr ? hostFolder : ""),
      tableFolder_(tableFolder != nullptr ? tableFolder : ""),
      hostInputProfile_(hostInputProfile),
      hostDisplayProfile_(hostDisplayProfile),
      hostOutputProfile_(hostOutputProfile),
      profilesChanged_(profilesChanged) {}

bool WelcomePage::OnInitDialog() {
  wizard::InitialiseWelcomeState(wizard::TheWizardState(), hostFolder_, tableFolder_, hostInputProfile_,
                         hostDisplayProfile_, hostOutputProfile_);
  return true;
}

// Begin: the start page runs next, and the flag is given to the host when the whole chain is
// over, so that a change made on a later page reaches it.
void WelcomePage::OnCommand(int id) {
  if (id != dialogs::kIdNext) return;
  // The page itself may be gone by then.
  LeadTo(resources::kStartPage, "the start page",
         [changed = profilesChanged_] { ReportChanged(changed); });
}

void WelcomePage::OnCancel() {
  WizardPage::OnCancel();
  if (Ended()) ReportChanged(profilesChanged_);
}

}  // namespace shell
