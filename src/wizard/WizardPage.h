#pragma once
// What every wizard page of the colour manager shares: Cancel asks message 2150 and closes on
// Yes; the etched separator above the button row; and leading to another page by its dialog
// id, which closes this page and hands the other one to the page loop, or, while no such page
// is registered yet, says so and stays.

#include <any>
#include <functional>
#include <string>

#include "platform/dialogs/Dialog.h"

namespace wizard {

class WizardPage : public dialogs::Dialog {
 public:
  using Dialog::Dialog;

 protected:
  void OnCancel() override;
  void OnPaint(int id, dialogs::Canvas& canvas) override;
  // Closes the page and hands page `pageId` to the page loop; `then` runs once the chain that
  // page starts is over. When it is not registered, shows a message naming `what` and leaves
  // this page open; false then.
  bool LeadTo(int pageId, const std::string& what, std::function<void()> then = {});
  // Within one run a page reopens as the user left it: LeadTo keeps its controls and what
  // KeptData gives in the run; a page that calls RestoreKept at the end of OnInitDialog gets
  // its controls back and, from the result, its data (null when it was not left before).
  virtual std::any KeptData() const { return {}; }
  const std::any* RestoreKept();
};

// The message shown for a page that is not there yet.
std::string NotAvailableText(const std::string& what);

}  // namespace wizard
