#pragma once
// The open page of the profile viewer: the profile's name typed or browsed; Next views it and
// then asks whether to go on with other functions, Back returns to the profile management page.

#include "wizard/WizardPage.h"

namespace viewer {

// The chooser's filter of the open page and the save prompt.
inline constexpr const char* kProfileFilter =
    "ICC Profiles(*.icp)|*.icp|ICC Profiles(*.icm)|*.icm|All File(*.*)|*.*||";
// A browsed path is taken only with 5 to 254 characters.
bool IsAcceptedBrowsedPath(const std::string& path);

class OpenPage : public wizard::WizardPage {
 public:
  OpenPage();

 protected:
  void OnCommand(int id) override;

 private:
  void Browse();
  void Next();
};

}  // namespace viewer
