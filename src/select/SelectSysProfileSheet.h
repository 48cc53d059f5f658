#pragma once
// The system profile selection: a sheet with a general page and one page per device class,
// each choosing one of the registered profiles of its class. OK stores the chosen paths,
// rebuilds the conversion tables from the three system profiles and hands the paths to the
// host.

#include "platform/dialogs/PropertySheet.h"
#include "system/SystemProfileConfig.h"

namespace selection {

class CSelectSysProfileGenPage : public dialogs::PropertyPage {
 public:
  CSelectSysProfileGenPage();
};

// A device class's page: the combo box lists the class's registered profiles in
// configuration order, the one in use preselected; OK stores a choice the user made in the
// class's WizardState path.
class CSelectSysProfileDevicePage : public dialogs::PropertyPage {
 public:
  CSelectSysProfileDevicePage(int templateId, const char* tabTitle, int kind,
                              const colour_system::SystemProfileConfig& config);

 protected:
  bool OnInitDialog() override;
  void OnSelectionChange(int id) override;
  void OnOK() override;

 private:
  void ShowSelected();

  int kind_;
  const colour_system::SystemProfileConfig& config_;
  bool chosen_ = false;  // the user chose on this page
};

// The four pages, a base of the sheet so that they outlive it: a sheet does not own its
// pages and lets go of them when it is destroyed.
struct SelectSysProfilePages {
  explicit SelectSysProfilePages(const colour_system::SystemProfileConfig& config);

  CSelectSysProfileGenPage general;
  CSelectSysProfileDevicePage input;
  CSelectSysProfileDevicePage display;
  CSelectSysProfileDevicePage output;
};

class CSelectSysProfileSheet : private SelectSysProfilePages, public dialogs::PropertySheet {
 public:
  // The sheet opens at page `startPage` (0, the general page, as the start page leads to it).
  explicit CSelectSysProfileSheet(const colour_system::SystemProfileConfig& config,
                                  int startPage = 0);

 protected:
  void OnInitDialog() override;
  // Cancel leaves the colour manager, so it asks first, as every page does.
  bool OnQueryCancel() override;

 private:
  int startPage_;
};

// Reads "ColorSys.ccs" of the colour folder, runs the sheet and, on OK, rebuilds the tables
// under the busy window, gives the host the three paths and the changed flag, and asks 2177
// whether to go on at the start page. The sheet's result (kIdCancel also when nothing showed).
// The sheet is registered under each of its pages' ids and opens at that page.
int SelectSystemProfiles(int startPage = 0);

// What the user is told when a rebuild failed and the earlier profiles stay.
std::string KeptProfilesText(const std::string& input, const std::string& display,
                             const std::string& output);

}  // namespace selection
