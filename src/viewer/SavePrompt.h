#pragma once
// The prompt after OK on a changed profile: a file name typed or browsed, Yes to save the
// profile there (staying open when it cannot be written), No to leave it unsaved.

#include <string>

#include "icc/IccProfile.h"
#include "platform/dialogs/Dialog.h"

namespace viewer {

// The name a profile is saved under: ".icp" appended unless the name holds ".icp" or ".icm".
std::string SaveName(const std::string& typed);

class SavePrompt : public dialogs::Dialog {
 public:
  explicit SavePrompt(icc::IccProfile& profile);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  void OnEditChange(int id) override;

 private:
  void Browse();
  void Save();
  icc::IccProfile& profile_;
};

}  // namespace viewer
