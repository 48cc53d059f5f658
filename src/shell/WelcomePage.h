#pragma once
// The welcome page: it sets up the run's state from the host's arguments, copies the default
// profile paths into the host's buffers, leads to the start page, and gives the host the
// changed flag when it closes.

#include <cstdint>
#include <string>

#include "wizard/WizardPage.h"

namespace shell {

class WelcomePage : public wizard::WizardPage {
 public:
  WelcomePage(const char* hostFolder, const char* tableFolder, char* hostInputProfile,
              char* hostDisplayProfile, char* hostOutputProfile, std::int32_t* profilesChanged);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  void OnCancel() override;

 private:
  std::string hostFolder_;
  std::string tableFolder_;
  char* hostInputProfile_;
  char* hostDisplayProfile_;
  char* hostOutputProfile_;
  std::int32_t* profilesChanged_;
};

}  // namespace shell
