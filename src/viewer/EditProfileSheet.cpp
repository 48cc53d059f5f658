/*
 * Fills the pages that show a profile's header and its tag table. The header page reads the
 * profile once into text fields and puts its buttons back whenever one is clicked. The two tag
 * pages share one class and differ in their control ids and in the page number that offsets the
 * tag index. Their row buttons run the tag's editor, which reports a change through modified_, and
 * the rows are then read again.
 */
#include "viewer/EditProfileSheet.h"

#include <algorithm>
#include <string>

#include "platform/FrontEnd.h"
#include "resources/StringTable.h"
#include "resources/dialogs/ViewerIds.h"
#include "viewer/TagDispatcher.h"

namespace viewer {
namespace {

using namespace resources;

// Both attribute bits name the opposite of their check box: a clear bit 0 means reflective and a
// clear bit 1 means glossy.
constexpr std::uint32_t kTransparency = 1u << 0;
constexpr std::uint32_t kMatte = 1u << 1;

}  // namespace

CEditProfileHeaderPage::CEditProfileHeaderPage(icc::IccProfile& profile)
    : PropertyPage(kProfileHeaderPage), profile_(profile) {}

bool CEditProfileHeaderPage::OnInitDialog() {
  const icc::IccProfile& p = profile_;
  SetText(kSizeField, p.GetProfileSizeText());
  SetText(kVersionField, p.GetVersionText());
  SetText(kFileSignatureField, p.GetFileSignatureText());
  SetText(kColourSpaceField, p.GetDataColourSpaceText());
  SetText(kConnectionSpaceField, p.GetConnectionSpaceText());
  SetText(kManufacturerField, p.GetDeviceManufacturerText());
  SetText(kCreationDateField, p.GetCreationDateText());
  SetText(kIlluminantField, p.GetIlluminantText());
  SetText(kPlatformField, p.GetPrimaryPlatformText());
  SetText(kCmmTypeField, p.GetCmmTypeText());
  SetText(kDeviceClassField, p.GetDeviceClassText());
  SetText(kFlagsField, p.GetFlagsText());
  SetText(kDeviceModelField, p.GetDeviceModelText());
  SetText(kTagCountField, std::to_string(p.GetTagCount()));
  const std::uint32_t intent = p.GetRenderingIntent();
  if (intent <= 3) {
    // The four radio ids must be consecutive and in the order of the intent values: intent 2
    // checks kPerceptualRadio + 2 and leaves only that button enabled.
    const int checked = kPerceptualRadio + static_cast<int>(intent);
    CheckRadioButton(kPerceptualRadio, kAbsoluteRadio, checked);
    for (int id = kPerceptualRadio; id <= kAbsoluteRadio; ++id) Enable(id, id == checked);
  } else {
    for (int id = kPerceptualRadio + 1; id <= kAbsoluteRadio; ++id) Enable(id, false);
  }
  ShowState();
  return true;
}

// The media boxes follow the device attributes; nothing the user clicks here changes them.
void CEditProfileHeaderPage::ShowState() {
  const std::uint32_t attributes = profile_.GetDeviceAttributes();
  SetChecked(kReflectiveBox, (attributes & kTransparency) == 0);
  SetChecked(kGlossyBox, (attributes & kMatte) == 0);
  const std::uint32_t intent = profile_.GetRenderingIntent();
  // An intent above 3 has no button, so all four are unchecked.
  for (int id = kPerceptualRadio; id <= kAbsoluteRadio; ++id)
    SetChecked(id, intent <= 3 && id == kPerceptualRadio + static_cast<int>(intent));
}

// A click may already have altered the control's own mark, so the state is set again from the
// profile.
void CEditProfileHeaderPage::OnCommand(int id) {
  if ((id >= kPerceptualRadio && id <= kAbsoluteRadio) || id == kReflectiveBox || id == kGlossyBox)
    ShowState();
}

// Each id is the first of kTagRows consecutive ones, because Refresh and OnCommand reach row r by
// adding r.
CEditProfileTagInfoPage::CEditProfileTagInfoPage(icc::IccProfile& profile, int page)
    : PropertyPage(page == 0 ? kTagTablePage1 : kTagTablePage2),
      profile_(profile),
      page_(page),
      signatureId_(page == 0 ? kTagSignatureField1 : kTagSignatureField2),
      sizeId_(page == 0 ? kTagSizeField1 : kTagSizeField2),
      buttonId_(page == 0 ? kTagOpenButton1 : kTagOpenButton2) {}

bool CEditProfileTagInfoPage::OnInitDialog() {
  Refresh();
  return true;
}

bool CEditProfileTagInfoPage::OnSetActive() {
  Refresh();
  return true;
}

// Rows of the tags this page holds show their signature and size; the rows after them are
// disabled. An edited tag may have changed its size, so the rows are read again each time.
void CEditProfileTagInfoPage::Refresh() {
  const int first = kTagRows * page_;
  // The count becomes an int before the subtraction so that it can go negative. With 27 tags, page
  // 0 clamps 27 to 20 rows and page 1 gets 7; with 5 tags, page 1 gets -15, clamped to 0.
  const int count = std::clamp(static_cast<int>(profile_.GetTagCount()) - first, 0, kTagRows);
  for (int r = 0; r < kTagRows; ++r) {
    const bool shown = r < count;
    SetText(signatureId_ + r, shown ? profile_.GetTagSignatureText(first + r) : "");
    SetText(sizeId_ + r, shown ? profile_.GetTagSizeText(first + r) : "");
    for (int id : {signatureId_ + r, sizeId_ + r, buttonId_ + r}) Enable(id, shown);
  }
}

void CEditProfileTagInfoPage::OnCommand(int id) {
  if (id < buttonId_ || id >= buttonId_ + kTagRows) return;
  // The third button of the second page opens tag 20 * 1 + 2 = 22. modified_ is never reset here,
  // so one change marks the page for as long as it exists.
  RunTagEditor(profile_, kTagRows * page_ + (id - buttonId_), modified_);
  Refresh();
}

CEditProfileSheet::CEditProfileSheet(icc::IccProfile& profile)
    : EditProfilePages(profile),
      PropertySheet(platform::LoadText(resources::kViewProfileTitle), dialogs::kOkCancel) {
  AddPage(header);
  AddPage(tags1);
  AddPage(tags2);
}

}  // namespace viewer
