/*
 * Holds the process-wide front end pointer without owning it; the scoped object swaps another in
 * and puts the previous one back, so nested scopes must end in reverse order.
 */
#include "platform/dialogs/DialogFrontEnd.h"

namespace dialogs {
namespace {

DialogFrontEnd* current = nullptr;

}  // namespace

DialogFrontEnd* CurrentDialogFrontEnd() {
  return current;
}

void SetDialogFrontEnd(DialogFrontEnd* frontEnd) {
  current = frontEnd;
}

ScopedDialogFrontEnd::ScopedDialogFrontEnd(DialogFrontEnd* frontEnd) : previous_(current) {
  current = frontEnd;
}

ScopedDialogFrontEnd::~ScopedDialogFrontEnd() {
  current = previous_;
}

// The pointer is kept so that EndWizard reaches the front end that got BeginWizard, even if the
// current one changes in between.
ScopedWizardWindow::ScopedWizardWindow(int largestWidth, int largestHeight)
    : frontEnd_(current) {
  if (frontEnd_ != nullptr) frontEnd_->BeginWizard(largestWidth, largestHeight);
}

ScopedWizardWindow::~ScopedWizardWindow() {
  if (frontEnd_ != nullptr) frontEnd_->EndWizard();
}

}  // namespace dialogs
