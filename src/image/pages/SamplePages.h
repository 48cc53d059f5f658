#pragma once
// The first page of the printer profile creation, which chooses between printing the
// standard colour sample and going on with its measurements, and the sample-image page,
// which writes the chart for printing.

#include "wizard/WizardPage.h"

namespace image_pages {

class SampleChoicePage : public wizard::WizardPage {
 public:
  SampleChoicePage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void CreateProfile();
};

class SampleImagePage : public wizard::WizardPage {
 public:
  SampleImagePage();

 protected:
  void OnEditChange(int id) override;
  void OnCommand(int id) override;

 private:
  void Finish();
};

}  // namespace image_pages
