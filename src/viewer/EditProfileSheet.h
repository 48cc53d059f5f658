#pragma once
// The viewer's property sheet: the header page and the two tag table pages of one profile.

#include "icc/IccProfile.h"
#include "platform/dialogs/PropertySheet.h"

namespace viewer {

class CEditProfileHeaderPage : public dialogs::PropertyPage {
 public:
  explicit CEditProfileHeaderPage(icc::IccProfile& profile);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void ShowState();
  icc::IccProfile& profile_;
};

// Rows of tags 20·page .. 20·page + 19; ">>" opens the tag's editor and may change the profile.
class CEditProfileTagInfoPage : public dialogs::PropertyPage {
 public:
  CEditProfileTagInfoPage(icc::IccProfile& profile, int page);
  bool Modified() const { return modified_ != 0; }

 protected:
  bool OnInitDialog() override;
  bool OnSetActive() override;
  void OnCommand(int id) override;

 private:
  void Refresh();
  icc::IccProfile& profile_;
  int page_;
  int signatureId_, sizeId_, buttonId_;
  int modified_ = 0;
};

// The pages, held in a base constructed before the sheet and destroyed after it: a sheet
// lets go of its pages when it is destroyed, so they must outlive it.
struct EditProfilePages {
  explicit EditProfilePages(icc::IccProfile& profile)
      : header(profile), tags1(profile, 0), tags2(profile, 1) {}
  CEditProfileHeaderPage header;
  CEditProfileTagInfoPage tags1;
  CEditProfileTagInfoPage tags2;
};

class CEditProfileSheet : private EditProfilePages, public dialogs::PropertySheet {
 public:
  explicit CEditProfileSheet(icc::IccProfile& profile);
  // A tag was changed on either tag table page.
  bool Modified() const { return tags1.Modified() || tags2.Modified(); }
};

}  // namespace viewer
