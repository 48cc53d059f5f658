#include "platform/BusyWindow.h"

#include "platform/FrontEnd.h"

namespace platform {

// The text that the busy window's template holds in its static text.
BusyWindow::BusyWindow() : text_("Generating system files, please wait...") {}

void BusyWindow::Create() {
  open_ = true;
  CurrentFrontEnd().ShowBusy(text_);
}

void BusyWindow::SetText(std::string text) {
  text_ = std::move(text);
  if (open_) CurrentFrontEnd().ShowBusy(text_);
}

void BusyWindow::Destroy() {
  if (!open_) return;
  open_ = false;
  CurrentFrontEnd().CloseBusy();
}

void ReportBusyStep() {
  CurrentFrontEnd().StepBusy();
}

}  // namespace platform
