#pragma once
// The start page, the profile management page and the device selection page: each selects
// the radio button of its choice when it opens, stores the choice on Next and leads on.

#include "wizard/WizardPage.h"

namespace shell {

class StartPage : public wizard::WizardPage {
 public:
  StartPage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
};

class ManagementPage : public wizard::WizardPage {
 public:
  ManagementPage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
};

class DevicePage : public wizard::WizardPage {
 public:
  DevicePage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void CreateProfile();
};

}  // namespace shell
