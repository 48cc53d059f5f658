#pragma once
// The LUT editor: a sheet of four pages that show one 'mft1' or 'mft2' tag of a profile (its
// counts and matrix, input tables, CLUT and output tables), or an 'mAB ' or 'mBA ' tag with its
// pipeline sampled into such tables. Nothing is changed or saved.

#include "icc/IccProfile.h"
#include "lut/LutTag.h"
#include "platform/dialogs/PropertySheet.h"

namespace lut {

class CEditLutGeneralPage : public dialogs::PropertyPage {
 public:
  CEditLutGeneralPage(icc::IccProfile& profile, int index);

 protected:
  bool OnInitDialog() override;

 private:
  icc::IccProfile& profile_;
  int index_;
};

// The input or the output tables: a graph of one channel's table and one entry's value.
class CEditLutTablePage : public dialogs::PropertyPage {
 public:
  CEditLutTablePage(icc::IccProfile& profile, int index, bool input);
  // The graph's 256 × 256 area in the dialog's pixels.
  dialogs::Rect GraphArea() const;
  int Channel() const { return channel_; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  void OnEditChange(int id) override;
  void OnPositionChange(int id) override;
  void OnPaint(int id, dialogs::Canvas& canvas) override;

 private:
  void ShowEntry(int entry);
  const std::vector<std::vector<std::uint16_t>>& Tables() const;
  icc::IccProfile& profile_;
  int index_;
  bool input_;
  LutTag tag_;
  int channel_ = 0;
};

class CEditLutCLUTPage : public dialogs::PropertyPage {
 public:
  CEditLutCLUTPage(icc::IccProfile& profile, int index);

 protected:
  bool OnInitDialog() override;
  void OnPositionChange(int id) override;

 private:
  void ShowNode();
  icc::IccProfile& profile_;
  int index_;
  LutTag tag_;
};

// The pages, held in a base constructed before the sheet and destroyed after it: a sheet
// lets go of its pages when it is destroyed, so they must outlive it.
struct EditLutPages {
  EditLutPages(icc::IccProfile& profile, int index)
      : general(profile, index),
        input(profile, index, true),
        clut(profile, index),
        output(profile, index, false) {}
  CEditLutGeneralPage general;
  CEditLutTablePage input;
  CEditLutCLUTPage clut;
  CEditLutTablePage output;
};

class CEditLutSheet : private EditLutPages, public dialogs::PropertySheet {
 public:
  CEditLutSheet(icc::IccProfile& profile, int index);
};

// The CLUT offset of the node at `positions` (first input slowest) for n = 1 .. 4 inputs, times
// the output count; 0 for any other n.
std::size_t NodeOffset(const std::vector<int>& positions, std::uint32_t gridPoints,
                       std::uint32_t outputs);

// The points of a table's curve on a 256 × 256 graph whose bottom row is `bottom`.
std::vector<dialogs::Point> TableCurve(const std::vector<std::uint16_t>& table, bool eightBit,
                                       int left, int bottom);

}  // namespace lut
