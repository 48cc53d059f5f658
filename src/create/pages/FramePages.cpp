/*
 * Two wizard pages stand at either end of making a profile: the first puts the header fields into
 * it, the second names the file and has it written. Both work on the shared wizard state: its
 * deviceKind picks the page that Next or Back leads to, and without a profileUnderCreation neither
 * Next nor Finish does anything. For input and output devices the header page also records a
 * choice in that state. Saving goes through create::Finish, whose status decides whether the save
 * page stays open or ends.
 */
#include "create/pages/FramePages.h"

#include "output/PrecisePrinter.h"
#include "output/PrintDCR.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/RunPageOf.h"
#include "wizard/WizardState.h"

namespace create_pages {
namespace {

using namespace resources;
using wizard::DeviceKind;
using wizard::TheWizardState;

constexpr std::size_t kHeaderFieldLength = 4;
const dialogs::PageRegistration kHeaderRegistration{kHeaderInformationPage,
                                                    wizard::RunPageOf<HeaderInformationPage>};
const dialogs::PageRegistration kSaveRegistration{kSavePage, wizard::RunPageOf<SavePage>};

}  // namespace

HeaderInformationPage::HeaderInformationPage() : WizardPage(kHeaderInformationPage) {}

bool HeaderInformationPage::OnInitDialog() {
  CheckRadioButton(kPerceptualRadio, kAbsoluteRadio, kPerceptualRadio);
  SetChecked(kReflectiveCheck, true);
  SetChecked(kGlossyCheck, true);
  // Kept values come after the defaults above; the other way round, the defaults would overwrite
  // what the user had set.
  RestoreKept();
  return true;
}

// The header fields take four characters at most, as a limited edit field would.
void HeaderInformationPage::OnEditChange(int id) {
  const std::string text = Text(id);
  // A longer text is cut to its start, so "ABCDEF" becomes "ABCD". A text that already fits is not
  // written back.
  if (text.size() > kHeaderFieldLength) SetText(id, text.substr(0, kHeaderFieldLength));
}

// Each text is cut to four again here, so the result keeps the limit even if a field was filled
// without an edit notification. Shorter or empty texts pass through unpadded.
create::HeaderInfo HeaderInformationPage::Info() const {
  create::HeaderInfo info;
  info.cmmType = Text(kCmmTypeEdit).substr(0, kHeaderFieldLength);
  info.primaryPlatform = Text(kPlatformEdit).substr(0, kHeaderFieldLength);
  info.deviceManufacturer = Text(kManufacturerEdit).substr(0, kHeaderFieldLength);
  info.deviceModel = Text(kModelEdit).substr(0, kHeaderFieldLength);
  info.perceptual = Checked(kPerceptualRadio);
  info.relative = Checked(kRelativeRadio);
  info.saturation = Checked(kSaturationRadio);
  info.absolute = Checked(kAbsoluteRadio);
  info.reflective = Checked(kReflectiveCheck);
  info.glossy = Checked(kGlossyCheck);
  return info;
}

// Back leaves the profile untouched; only Next stores the fields.
void HeaderInformationPage::OnCommand(int id) {
  wizard::WizardState& state = TheWizardState();
  if (id == dialogs::kIdBack) {
    if (state.deviceKind == DeviceKind::kOutput) {
      LeadTo(kOutputProfileCreation, "the output profile creation");
    } else {
      LeadTo(kDevicePage, "the device selection page");
    }
    return;
  }
  if (id != dialogs::kIdNext || state.profileUnderCreation == nullptr) return;
  // The header is applied before any page is led to, and the device kind goes over as its plain
  // number, so renumbering DeviceKind would change what this call receives.
  create::ApplyHeaderInfo(Info(), static_cast<int>(state.deviceKind), *state.profileUnderCreation);
  switch (state.deviceKind) {
    case DeviceKind::kInput:
      // Back on the save page tests this choice to find its way to the scanned-target page.
      state.inputChoice = wizard::InputChoice::kScannedTarget;
      LeadTo(kScannedTargetPage, "the scanned-target page");
      break;
    case DeviceKind::kDisplay:
      LeadTo(kDisplayPage, "the display profile page");
      break;
    case DeviceKind::kOutput:
      // The method page comes first; it preselects the file method.
      state.outputChoice = wizard::OutputChoice::kFileMethod;
      LeadTo(kOutputMethodPage, "the output method page");
      break;
  }
}

SavePage::SavePage() : WizardPage(kSavePage) {}

bool SavePage::OnInitDialog() {
  RestoreKept();
  // The name must be taken after the restore, so that Finish is enabled or disabled for the text
  // the field really shows.
  name_.Change(Text(kSaveNameEdit));
  Enable(kFinishButton, name_.FinishEnabled());
  return true;
}

void SavePage::OnEditChange(int id) {
  if (id != kSaveNameEdit) return;
  name_.Change(Text(kSaveNameEdit));
  Enable(kFinishButton, name_.FinishEnabled());
}

void SavePage::OnCommand(int id) {
  const wizard::WizardState& state = TheWizardState();
  if (id == kBrowseButton) {
    name_.Browse();
    // The field has to follow the browsed name, because Finish() reads the field and not name_.
    SetText(kSaveNameEdit, name_.Text());
    Enable(kFinishButton, name_.FinishEnabled());
  } else if (id == kFinishButton) {
    Finish();
  } else if (id == dialogs::kIdBack) {
    switch (state.deviceKind) {
      case DeviceKind::kInput:
        // With another input choice, Back does nothing here.
        if (state.inputChoice == wizard::InputChoice::kScannedTarget)
          LeadTo(kScannedTargetPage, "the scanned-target page");
        break;
      case DeviceKind::kDisplay:
        LeadTo(kDisplayPage, "the display profile page");
        break;
      case DeviceKind::kOutput:
        LeadTo(kSeparationPage, "the separation page");
        break;
    }
  }
}

// Finish shows its own messages. While nothing was written the page stays, with every setting
// of the run, so that the user can correct the name; once the profile is on disk the user is
// told where it went and the chain ends.
void SavePage::Finish() {
  wizard::WizardState& state = TheWizardState();
  if (state.profileUnderCreation == nullptr || Text(kSaveNameEdit).empty()) return;
  create::FinishRequest request;
  request.fileName = Text(kSaveNameEdit);
  request.deviceKind = static_cast<int>(state.deviceKind);
  request.colourFolder = state.colourFolder;
  request.measurementPath = state.lastProfileName;
  if (state.deviceKind == DeviceKind::kOutput) {
    // Set for output devices only. It picks the printer class when it is called, and either class
    // needs the separation settings before CreateProfile runs.
    request.createOutputProfile = [&state](const std::string& path, icc::IccProfile& profile) {
      if (state.precisePrinterProfile) {
        output::PrecisePrinter precise;
        precise.separationSettings = state.separationSettings;
        return precise.CreateProfile(path, profile);
      }
      output::CPrintDCR printer;
      printer.separationSettings = state.separationSettings;
      return printer.CreateProfile(path, profile);
    };
  }
  const create::FinishResult result = create::Finish(*state.profileUnderCreation, request);
  // The four listed failures return before EndDialog, which keeps the page open. Any status
  // without a case of its own counts as saved but not registered, so a new failure status must
  // join the first group or the user would be told that the file exists.
  switch (result.status) {
    case create::FinishStatus::kNoName:
    case create::FinishStatus::kCannotCreate:
    case create::FinishStatus::kOutputFailed:
    case create::FinishStatus::kWriteFailed:
      return;
    case create::FinishStatus::kRegistered:
      platform::ShowMessage(SavedText(result.path, true), platform::Icon::kInformation,
                            platform::Buttons::kOk);
      break;
    default:
      platform::ShowMessage(SavedText(result.path, false), platform::Icon::kInformation,
                            platform::Buttons::kOk);
      break;
  }
  EndDialog(dialogs::kIdOk);
}

// Both wordings begin with the shown path; only the ending depends on the registration.
std::string SavedText(const std::string& path, bool registered) {
  const std::string saved = "The profile was saved as " + platform::ShownPath(path);
  return registered ? saved + " and registered in ColorSys.ccs."
                    : saved + "; it could not be registered in ColorSys.ccs.";
}

}  // namespace create_pages
