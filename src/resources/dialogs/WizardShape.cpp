/*
 * Builds what wizard pages have in common in two steps. WizardPage makes a template with its size
 * and picture, the caller appends its own controls, and AddButtonRow then adds the buttons. The
 * row is placed from the page's width and height, so both must be final before it is added.
 */
#include "resources/dialogs/WizardShape.h"

#include <utility>

#include "resources/dialogs/DialogIds.h"

namespace resources {
namespace {

dialogs::ControlTemplate Button(int id, int left, int top, std::string text,
                                std::uint32_t style) {
  return {id, dialogs::ControlKind::kPushButton, std::move(text),
          dialogs::Rect{left, top, kWizardButtonWidth, kWizardButtonHeight},
          style | dialogs::kTabStop};
}

}  // namespace

dialogs::DialogTemplate WizardPage(int id, std::string title, int width, int picture) {
  dialogs::DialogTemplate page;
  page.id = id;
  page.title = std::move(title);
  page.width = width;
  page.height = kWizardHeight;
  page.controls.push_back(
      {kWizardPicture, dialogs::ControlKind::kPicture, "",
       dialogs::Rect{kWizardMargin, kWizardMargin, 86, kWizardContentBottom - kWizardMargin},
       dialogs::kSunken, picture});
  return page;
}

void AddButtonRow(dialogs::DialogTemplate& page, const ButtonRow& row) {
  // Positions are worked out from the right edge leftwards: at width 300 Help starts at 243,
  // Cancel at 186, the forward button at 129 and Back at 79, all at top 151.
  const int top = page.height - kWizardMargin - kWizardButtonHeight;
  const int help = page.width - kWizardMargin - kWizardButtonWidth;
  const int cancel = help - kWizardMargin - kWizardButtonWidth;
  const int forward = cancel - kWizardMargin - kWizardButtonWidth;
  // The row's first button starts the group: Back takes the flag and clears it, and without Back
  // the forward button takes it.
  std::uint32_t group = dialogs::kGroup;
  if (row.back) {
    page.controls.push_back(
        Button(dialogs::kIdBack, forward - kWizardButtonWidth, top, row.backText, group));
    group = 0;
  }
  page.controls.push_back(Button(row.forwardId, forward, top, row.forward,
                                 group | row.forwardStyle | dialogs::kDefaultButton));
  page.controls.push_back(Button(dialogs::kIdCancel, cancel, top, "Cancel", 0));
  page.controls.push_back(Button(dialogs::kIdHelp, help, top, "&Help", dialogs::kHidden));
}

}  // namespace resources
