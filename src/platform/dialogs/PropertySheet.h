#pragma once
// A property sheet: pages under tabs and a row of OK, Cancel and (unless omitted) Apply and
// Help. A page is initialised when it is first shown; OK asks the shown page to let go, then
// applies every page that was shown, in order, and closes the sheet.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs/Dialog.h"

namespace dialogs {

class PropertyPage : public Dialog {
 public:
  // The tab shows `tabTitle`, or the template's title when it is empty.
  explicit PropertyPage(int templateId, std::string tabTitle = "");
  const std::string& TabTitle() const { return tabTitle_; }

 protected:
  friend class PropertySheet;
  // The page becomes the shown one; false refuses.
  virtual bool OnSetActive() { return true; }
  // The page is left (another tab, or OK); false keeps it shown.
  virtual bool OnKillActive() { return true; }
  // OK on the sheet, for every page that was shown; Apply for the shown page.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  std::string tabTitle_;
};

enum SheetButtons : std::uint32_t {
  kOkCancel = 0,
  kApplyButton = 1u << 0,
  kHelpButton = 1u << 1,
};

class PropertySheet {
 public:
  PropertySheet(std::string title, std::uint32_t buttons = kApplyButton | kHelpButton);
  virtual ~PropertySheet();
  PropertySheet(const PropertySheet&) = delete;
  PropertySheet& operator=(const PropertySheet&) = delete;

  // The sheet does not own its pages; they outlive it.
  void AddPage(PropertyPage& page);
  const std::string& Title() const { return title_; }
  bool HasApply() const { return (buttons_ & kApplyButton) != 0; }
  bool HasHelp() const { return (buttons_ & kHelpButton) != 0; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage& Page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }
  int ActiveIndex() const { return active_; }

  // Runs the sheet modally through the current dialog front end, showing the first page;
  // returns kIdOk or kIdCancel (-1 without a front end).
  int DoModal();
  void EndDialog(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // User input, called by front ends.
  // Shows page `index`, initialising it when first shown; false when the shown page keeps
  // the focus or the new one refuses.
  bool ActivatePage(int index);
  void PressOk();
  void PressCancel();
  void PressApply();

 protected:
  // After the first page is initialised, before the sheet shows.
  virtual void OnInitDialog() {}
  // Asked before Cancel (or Escape) closes the sheet; false leaves it open.
  virtual bool OnQueryCancel() { return true; }

 private:
  std::string title_;
  std::uint32_t buttons_;
  std::vector<PropertyPage*> pages_;
  DialogFrontEnd* frontEnd_ = nullptr;
  int active_ = -1;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace dialogs
