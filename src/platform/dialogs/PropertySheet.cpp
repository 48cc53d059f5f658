/*
 * Runs a set of borrowed pages as one modal sheet. DoModal attaches the current front end to the
 * sheet and its pages, shows page 0 and hands control to RunSheet, and input comes back through
 * ActivatePage and the Press methods. EndDialog records the result that DoModal returns after
 * detaching everything again.
 */
#include "platform/dialogs/PropertySheet.h"

#include "platform/dialogs/DialogFrontEnd.h"

namespace dialogs {

PropertyPage::PropertyPage(int templateId, std::string tabTitle)
    : Dialog(templateId), tabTitle_(tabTitle.empty() ? Title() : std::move(tabTitle)) {}

PropertySheet::PropertySheet(std::string title, std::uint32_t buttons)
    : title_(std::move(title)), buttons_(buttons) {}

PropertySheet::~PropertySheet() {
  for (PropertyPage* page : pages_) page->frontEnd_ = nullptr;
}

void PropertySheet::AddPage(PropertyPage& page) {
  pages_.push_back(&page);
}

int PropertySheet::DoModal() {
  DialogFrontEnd* frontEnd = CurrentDialogFrontEnd();
  if (frontEnd == nullptr) return -1;
  frontEnd_ = frontEnd;
  ended_ = false;
  for (PropertyPage* page : pages_) page->frontEnd_ = frontEnd;
  active_ = -1;
  if (!pages_.empty()) ActivatePage(0);
  OnInitDialog();
  // OnInitDialog may already have called EndDialog, in which case the front end never runs the
  // sheet.
  if (!ended_) frontEnd->RunSheet(*this);
  for (PropertyPage* page : pages_) page->frontEnd_ = nullptr;
  frontEnd_ = nullptr;
  return result_;
}

void PropertySheet::EndDialog(int result) {
  result_ = result;
  // A repeated call still replaces the result, but the front end is told only once.
  if (ended_) return;
  ended_ = true;
  if (frontEnd_ != nullptr) frontEnd_->SheetEnded(*this);
}

bool PropertySheet::ActivatePage(int index) {
  if (index < 0 || index >= PageCount() || index == active_) return false;
  if (active_ >= 0 && !Page(active_).OnKillActive()) return false;
  PropertyPage& page = Page(index);
  // Initialising comes before OnSetActive, so a page that refuses still counts as shown for OK,
  // Cancel and Apply.
  page.Initialise();
  if (!page.OnSetActive()) return false;
  active_ = index;
  if (frontEnd_ != nullptr) frontEnd_->PageActivated(*this);
  return true;
}

void PropertySheet::PressOk() {
  if (active_ >= 0 && !Page(active_).OnKillActive()) return;
  for (PropertyPage* page : pages_)
    if (page->Initialised()) page->OnOK();
  EndDialog(kIdOk);
}

void PropertySheet::PressCancel() {
  if (!OnQueryCancel()) return;
  for (PropertyPage* page : pages_)
    if (page->Initialised()) page->OnCancel();
  EndDialog(kIdCancel);
}

void PropertySheet::PressApply() {
  if (!HasApply() || active_ < 0 || !Page(active_).OnKillActive()) return;
  for (PropertyPage* page : pages_)
    if (page->Initialised()) page->OnOK();
}

}  // namespace dialogs
