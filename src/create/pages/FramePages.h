#pragma once
// The creation frame's pages: the header information page, which stores the header fields in
// the profile under creation and leads to the pages of the device kind, and the save page,
// which names the file and finishes: writes the profile and registers it.

#include "create/CreateProfile.h"
#include "wizard/WizardPage.h"

namespace create_pages {

class HeaderInformationPage : public wizard::WizardPage {
 public:
  HeaderInformationPage();
  // What the fields, radios and check boxes hold now.
  create::HeaderInfo Info() const;

 protected:
  bool OnInitDialog() override;
  void OnEditChange(int id) override;
  void OnCommand(int id) override;
};

class SavePage : public wizard::WizardPage {
 public:
  SavePage();

 protected:
  bool OnInitDialog() override;
  void OnEditChange(int id) override;
  void OnCommand(int id) override;

 private:
  void Finish();
  create::SaveName name_;
};

// What the user is told once the profile is on disk, at `path`.
std::string SavedText(const std::string& path, bool registered);

}  // namespace create_pages
