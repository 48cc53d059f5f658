/*
 * Shows the selection dialogs' warnings and their closing question; a Yes hands control to the
 * start page, and any other answer simply returns to the caller.
 */
#include "select/SelectionMessages.h"

#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"

namespace selection {
void Warn(int id) {
  platform::ShowMessage(id, platform::Icon::kExclamation, platform::Buttons::kOk);
}

void AskForOtherFunctions() {
  if (platform::ShowMessage(resources::kOtherFunctionsQuestion, platform::Icon::kExclamation,
                            platform::Buttons::kYesNo) == platform::Answer::kYes)
    dialogs::HandOn(resources::kStartPage);
}

}  // namespace selection
