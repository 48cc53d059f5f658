#pragma once
// The printer profile's method page, the measurement-file page that checks the file the
// profile is made from, and the separation page with its black-generation curve.

#include "output/SeparationSettings.h"
#include "wizard/WizardPage.h"

namespace output_pages {

class OutputMethodPage : public wizard::WizardPage {
 public:
  OutputMethodPage();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
};

class MeasurementFilePage : public wizard::WizardPage {
 public:
  MeasurementFilePage();

 protected:
  bool OnInitDialog() override;
  void OnEditChange(int id) override;
  void OnCommand(int id) override;

 private:
  void Next();
};

class SeparationPage : public wizard::WizardPage {
 public:
  SeparationPage();
  // The curve the graph shows, from the page's current k, start point and maximum.
  const std::array<std::int16_t, 256>& Curve() const { return curve_; }

 protected:
  bool OnInitDialog() override;
  void OnEditChange(int id) override;
  void OnSelectionChange(int id) override;
  void OnCommand(int id) override;
  void OnPaint(int id, dialogs::Canvas& canvas) override;

 private:
  void Recompute();
  void PaintGraph(dialogs::Canvas& canvas) const;
  output::SeparationSettings settings_;
  std::array<std::int16_t, 256> curve_{};
};

}  // namespace output_pages
