#pragma once
// The start page, the profile management page and the device selection page: each selects
// the radio button of its choice when it opens, stores the choice on Next and leads on.

#include "shell/WizardPage.h"

namespace shell {

class StartPage : public WizardPage {
 public:
  StartPage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
};

class ManagementPage : public WizardPage {
 public:
  ManagementPage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
};

class DevicePage : public WizardPage {
 public:
  DevicePage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void CreateProfile();
};

}  // namespace shell
