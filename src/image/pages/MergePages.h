#pragma once
// The pages that compare the two measurements of the printed chart, list the patches whose
// readings differ, and merge agreeing readings into the measurement file of the printer
// profile.

#include <string>

#include "wizard/WizardPage.h"

namespace image_pages {

// Cancel (and Escape) ask before they end the run, as on every other page: a key must not
// end the colour manager unasked.
class MeasurementPage : public wizard::WizardPage {
 public:
  using WizardPage::WizardPage;
};

class MergeChoicePage : public MeasurementPage {
 public:
  MergeChoicePage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
};

class ComparePage : public MeasurementPage {
 public:
  ComparePage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void Next();
};

class CheckResultPage : public MeasurementPage {
 public:
  CheckResultPage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
};

class MergePage : public MeasurementPage {
 public:
  MergePage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void Next();
};

}  // namespace image_pages
