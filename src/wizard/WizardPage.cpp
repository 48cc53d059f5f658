/*
 * Gives the wizard's pages their shared cancelling, separator and page changes. Leaving through
 * LeadTo stores the page's controls and data in the run under its dialog id, and RestoreKept looks
 * them up by the same id when the page opens again. What is kept therefore lasts as long as the
 * run object.
 */
#include "wizard/WizardPage.h"

#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "wizard/WizardState.h"

namespace wizard {
namespace {

constexpr dialogs::Colour kEtchShadow{30, 30, 30};

}  // namespace

std::string NotAvailableText(const std::string& what) {
  return "Tintara cannot open " + what + ": it is not part of this version yet.";
}

void WizardPage::OnCancel() {
  if (platform::ShowMessage(resources::kExitQuestion, platform::Icon::kExclamation,
                            platform::Buttons::kYesNo) == platform::Answer::kYes)
    EndDialog(dialogs::kIdCancel);
}

// A dark line 14 pixels and a white one 13 pixels above the Help button, from the Help
// button's distance to the right edge on the left to its right edge.
void WizardPage::OnPaint(int id, dialogs::Canvas& canvas) {
  if (id != 0) return;
  const dialogs::Rect help = ControlRect(dialogs::kIdHelp);
  // The line's left inset equals Help's gap on the right: in a client 500 wide with Help ending at
  // 490, it runs from 10 to 490.
  const int margin = ClientRect().width - help.Right();
  canvas.SetPen(dialogs::Pen{kEtchShadow, 1});
  canvas.Line(dialogs::Point{margin, help.y - 14}, dialogs::Point{help.Right(), help.y - 14});
  canvas.SetPen(dialogs::Pen{dialogs::kWhite, 1});
  canvas.Line(dialogs::Point{margin, help.y - 13}, dialogs::Point{help.Right(), help.y - 13});
}

bool WizardPage::LeadTo(int pageId, const std::string& what, std::function<void()> then) {
  // Tested before anything changes, so a refusal stores nothing, keeps the page open and drops
  // `then` uncalled.
  if (!dialogs::IsPageRegistered(pageId)) {
    platform::ShowMessage(NotAvailableText(what), platform::Icon::kInformation,
                          platform::Buttons::kOk);
    return false;
  }
  TheRun().keptPages[Id()] = KeptPage{Controls(), KeptData()};
  EndDialog(dialogs::kIdOk);
  dialogs::HandOn(pageId, std::move(then));
  return true;
}

// The pointer leads into the run's map, so it must not be used after StartRun. For a page that
// does not override KeptData it points to an empty any, not null.
const std::any* WizardPage::RestoreKept() {
  const auto kept = TheRun().keptPages.find(Id());
  if (kept == TheRun().keptPages.end()) return nullptr;
  RestoreControls(kept->second.controls);
  return &kept->second.data;
}

}  // namespace wizard
