/*
 * Takes a profile path from the chooser or the name field and stores it in the shared viewer
 * state, where it is set before OpenViewed is called. Next closes the page only after the profile
 * has opened, then shows it and may hand on to the start page.
 */
#include "viewer/OpenPage.h"

#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/ViewerIds.h"
#include "viewer/ViewerState.h"
#include "wizard/WizardState.h"

namespace viewer {
namespace {

using namespace resources;

constexpr std::size_t kMaxPathText = 255;

// Registered during static initialisation, so the page can be run by its id.
const dialogs::PageRegistration kRegistration{kViewerOpenPage, [] {
                                                OpenPage page;
                                                return page.DoModal();
                                              }};

}  // namespace

bool IsAcceptedBrowsedPath(const std::string& path) {
  return path.size() >= 5 && path.size() <= 254;
}

OpenPage::OpenPage() : WizardPage(kViewerOpenPage) {}

void OpenPage::OnCommand(int id) {
  if (id == kBrowseButton) {
    Browse();
  } else if (id == dialogs::kIdNext) {
    Next();
  } else if (id == dialogs::kIdBack) {
    LeadTo(kManagementPage, "the profile management page");
  }
}

void OpenPage::Browse() {
  platform::FileChoice choice;
  choice.open = true;
  choice.filter = kProfileFilter;
  const std::optional<std::string> path = platform::ChooseFile(choice);
  // A cancelled chooser or a refused length leaves the field, the stored path and Next as they
  // were.
  if (!path || !IsAcceptedBrowsedPath(*path)) return;
  wizard::TheViewerState().viewedPath = *path;
  SetText(kProfileNameField, *path);
  Enable(dialogs::kIdNext, true);
}

void OpenPage::Next() {
  // The field is read again because the name may have been typed or altered after browsing.
  wizard::TheViewerState().viewedPath = Text(kProfileNameField).substr(0, kMaxPathText);
  // A name that does not open leaves the page up, so that it can be corrected.
  if (!OpenViewed()) return;
  EndDialog(dialogs::kIdOk);
  ViewOpened();
  if (platform::ShowMessage(resources::kOtherFunctionsQuestion, platform::Icon::kExclamation,
                            platform::Buttons::kYesNo) == platform::Answer::kYes)
    dialogs::HandOn(kStartPage);
}

}  // namespace viewer
