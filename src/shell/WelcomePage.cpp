#include "shell/WelcomePage.h"

#include "resources/dialogs/DialogIds.h"
#include "shell/WizardState.h"

namespace shell {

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
  InitialiseWelcomeState(TheWizardState(), hostFolder_, tableFolder_, hostInputProfile_,
                         hostDisplayProfile_, hostOutputProfile_);
  return true;
}

// Begin: the start page runs from here, and the flag is given to the host when the whole
// chain has unwound, so that a change made on a later page reaches it.
void WelcomePage::OnCommand(int id) {
  if (id != dialogs::kIdNext) return;
  if (LeadTo(resources::kStartPage, "the start page")) ReportChanged();
}

void WelcomePage::OnCancel() {
  WizardPage::OnCancel();
  if (Ended()) ReportChanged();
}

void WelcomePage::ReportChanged() {
  if (profilesChanged_ != nullptr) *profilesChanged_ = TheWizardState().profilesChanged;
}

}  // namespace shell
