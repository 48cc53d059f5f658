#pragma once
// The scanned-target page: the name of the TIFF scan of the target; Next reads the scan
// (the page stays open when it cannot be read), then fits the input model, builds the grid,
// sets the input profile's tags and leads to the save page.

#include "wizard/WizardPage.h"

namespace create_pages {

class ScannedTargetPage : public wizard::WizardPage {
 public:
  ScannedTargetPage();

 protected:
  void OnCommand(int id) override;

 private:
  void Browse();
  void Next();
};

}  // namespace create_pages
