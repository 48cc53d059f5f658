/*
 * Turns a scan of a target into the tags of an input profile. Next passes one creation object
 * through the steps in order, scan, reference, then tags, each working on what the earlier ones
 * left in it or in the shared profile, and the first failure stops the sequence.
 */
#include "create/pages/ScannedTargetPage.h"

#include "create/InputProfile.h"
#include "create/PreciseScanner.h"
#include "wizard/ChosenPath.h"
#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/WizardState.h"

namespace create_pages {
namespace {

using namespace resources;

const dialogs::PageRegistration kRegistration{kScannedTargetPage,
                                              [] { return ScannedTargetPage().DoModal(); }};

}  // namespace

ScannedTargetPage::ScannedTargetPage() : WizardPage(kScannedTargetPage) {}

void ScannedTargetPage::OnCommand(int id) {
  if (id == kBrowseButton) {
    Browse();
  } else if (id == dialogs::kIdNext) {
    Next();
  } else if (id == dialogs::kIdBack) {
    LeadTo(kHeaderInformationPage, "the header information page");
  }
}

void ScannedTargetPage::Browse() {
  // When no path comes back, the field keeps its text.
  if (const auto path = wizard::ChoosePath(true, "Target Image files(*.tif)|*.tif||"))
    SetText(kTargetNameEdit, *path);
}

void ScannedTargetPage::Next() {
  wizard::WizardState& state = wizard::TheWizardState();
  if (state.profileUnderCreation == nullptr) return;
  icc::IccProfile& profile = *state.profileUnderCreation;
  create::CCreateInputProf creation;
  // A scan that cannot be read keeps the page, so that another file can be named.
  if (!creation.ReadScan(Text(kTargetNameEdit), profile)) return;
  const bool precise = Checked(kPreciseCheck);
  // The page closes once the scan is read; if a later step fails, no further page is led to.
  EndDialog(dialogs::kIdOk);
  if (!creation.ReadReference(state.colourFolder, profile)) return;
  // Both branches yield true on failure. Without the precise option, AddTags runs only if
  // BuildGrid succeeded.
  if (precise ? !create::AddPreciseInputTags(creation, profile)
              : !creation.BuildGrid() || !creation.AddTags(profile))
    return;
  LeadTo(kSavePage, "the save page");
}

}  // namespace create_pages
