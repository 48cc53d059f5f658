/*
 * Asks how the colour sample is to be obtained, then either opens a new profile for the following
 * pages or writes the chart to a named TIFF file. The choice is kept in the wizard state, so the
 * first page shows it again when reopened. That state also owns the profile while the later pages
 * work on it.
 */
#include "image/pages/SamplePages.h"

#include <memory>
#include <new>

#include "image/ChartImage.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/ChosenPath.h"
#include "wizard/WizardState.h"

namespace image_pages {
namespace {

using namespace resources;
using wizard::SampleChoice;

constexpr std::size_t kLongestName = 255;

// The page object lives on the stack for one modal run, so anything that must outlast it belongs
// in the wizard state.
const dialogs::PageRegistration kChoiceRegistration{kOutputProfileCreation,
                                                    [] { return SampleChoicePage().DoModal(); }};
const dialogs::PageRegistration kImageRegistration{kSampleImagePage,
                                                   [] { return SampleImagePage().DoModal(); }};

}  // namespace

SampleChoicePage::SampleChoicePage() : WizardPage(kOutputProfileCreation) {}

bool SampleChoicePage::OnInitDialog() {
  const bool generate = wizard::TheWizardState().sampleChoice == SampleChoice::kGenerate;
  CheckRadioButton(kGenerateSampleRadio, kMeasuredSampleRadio,
                   generate ? kGenerateSampleRadio : kMeasuredSampleRadio);
  return true;
}

void SampleChoicePage::OnCommand(int id) {
  if (id == dialogs::kIdBack) {
    LeadTo(kDevicePage, "the device selection page");
  } else if (id == dialogs::kIdNext) {
    if (Checked(kMeasuredSampleRadio)) {
      wizard::TheWizardState().sampleChoice = SampleChoice::kMeasured;
      CreateProfile();
    } else {
      wizard::TheWizardState().sampleChoice = SampleChoice::kGenerate;
      LeadTo(kSampleImagePage, "the sample-image page");
    }
  }
}

// The printer profile starts here from a new, empty profile that the pages after it fill; it
// is released when they return.
void SampleChoicePage::CreateProfile() {
  wizard::WizardState& state = wizard::TheWizardState();
  EndDialog(dialogs::kIdOk);
  try {
    // The new profile is built before the assignment, so when memory runs out the pointer keeps
    // its former value and no further page is opened.
    state.profileUnderCreation = std::make_unique<icc::IccProfile>();
  } catch (const std::bad_alloc&) {
    platform::ShowMessage(resources::kMemoryError, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
    return;
  }
  LeadTo(kHeaderInformationPage, "the header information page",
         [] { wizard::TheWizardState().profileUnderCreation.reset(); });
}

SampleImagePage::SampleImagePage() : WizardPage(kSampleImagePage) {}

void SampleImagePage::OnEditChange(int id) {
  // Any edit enables the button, even one that clears the field; Finish deals with the empty name.
  if (id == kSampleImageEdit) Enable(kFinishButton, true);
}

void SampleImagePage::OnCommand(int id) {
  if (id == kBrowseButton) {
    if (auto path = wizard::ChoosePath(false, "TIFF Format Files(.tif)|*.tif||")) {
      // "chart" becomes "chart.tif", while "chart.tiff" already contains ".tif" and stays. Only
      // chosen paths are completed; Finish refuses a typed "chart".
      if (path->find(".tif") == std::string::npos) *path += ".tif";
      SetText(kSampleImageEdit, *path);
      Enable(kFinishButton, true);
    }
  } else if (id == kFinishButton) {
    Finish();
  } else if (id == dialogs::kIdBack) {
    LeadTo(kOutputProfileCreation, "the output profile creation");
  }
}

void SampleImagePage::Finish() {
  const std::string name = Text(kSampleImageEdit).substr(0, kLongestName);
  if (name.empty()) return;
  platform::File file;
  // The name is tested first, so no file is created for one without ".tif". Either failure leaves
  // the page open for another name.
  if (name.find(".tif") == std::string::npos || !file.Open(name, platform::File::Mode::kCreate)) {
    platform::ShowMessage(resources::kInvalidSampleImageName, platform::Icon::kStop,
                          platform::Buttons::kOk);
    return;
  }
  // The page ends only once the file is open, while a bad name can still be corrected.
  EndDialog(dialogs::kIdOk);
  // The chart shows its own message when it cannot be written.
  image::CreateSampleImage(file);
}

}  // namespace image_pages
