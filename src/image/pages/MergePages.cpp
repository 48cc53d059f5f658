/*
 * Takes two measurement text files through comparison and, depending on the result, to a list of
 * patches or to a merged file. Each page is registered under its id, and the handlers move between
 * pages by passing ids to LeadTo. The compare page hands over a result path that the check page
 * reads back, and leaves the two file names in TheComparedFiles for the merge page, so a merge
 * relies on a comparison having run first.
 */
#include "image/pages/MergePages.h"

#include "image/Measurements.h"
#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/ChosenPath.h"
#include "wizard/RunPageOf.h"
#include "wizard/WizardState.h"

namespace image_pages {
namespace {

using namespace resources;

// Names read from the edit fields are cut to this many bytes, so a typed name of 300 keeps its
// first 256.
constexpr std::size_t kLongestName = 256;

// These namespace-scope objects tie a page id to the function that runs the page, so other pages
// need the id and not the class.
const dialogs::PageRegistration kChoiceRegistration{kMergeChoicePage,
                                                    wizard::RunPageOf<MergeChoicePage>};
const dialogs::PageRegistration kCompareRegistration{kComparePage, wizard::RunPageOf<ComparePage>};
const dialogs::PageRegistration kCheckRegistration{kCheckResultPage,
                                                   wizard::RunPageOf<CheckResultPage>};
const dialogs::PageRegistration kMergeRegistration{kMergePage, wizard::RunPageOf<MergePage>};

void ShowInvalidDataFile() {
  platform::ShowMessage(resources::kInvalidSampleDataFile, platform::Icon::kStop,
                        platform::Buttons::kOk);
}

// ComparePage::Next and CheckResultPage::OnInitDialog both take the path from here, which keeps
// writer and reader on the same file as long as colourFolder stays unchanged between them.
std::string ResultPath() {
  return image::ComparisonResultPath(wizard::TheWizardState().colourFolder);
}

}  // namespace

MergeChoicePage::MergeChoicePage() : MeasurementPage(kMergeChoicePage) {}

bool MergeChoicePage::OnInitDialog() {
  CheckRadioButton(kCompareMergeRadio, kHaveMergedRadio, kCompareMergeRadio);
  return true;
}

void MergeChoicePage::OnCommand(int id) {
  if (id == dialogs::kIdBack) {
    LeadTo(kHeaderInformationPage, "the header information page");
  } else if (id == dialogs::kIdNext) {
    if (Checked(kCompareMergeRadio)) {
      LeadTo(kComparePage, "the compare page");
    } else {
      LeadTo(kMeasurementFilePage, "the measurement file page");
    }
  }
}

ComparePage::ComparePage() : MeasurementPage(kComparePage) {}

// Back from the check page: the two files as they were typed, to be checked again.
bool ComparePage::OnInitDialog() {
  RestoreKept();
  return true;
}

void ComparePage::OnCommand(int id) {
  const char* const filter = "Text Format Files(.txt)|*.txt||";
  if (id == kFirstBrowseButton || id == kSecondBrowseButton) {
    // An empty result from the chooser leaves the field as it was typed.
    if (const auto path = wizard::ChoosePath(true, filter))
      SetText(id == kFirstBrowseButton ? kFirstFileEdit : kSecondFileEdit, *path);
  } else if (id == dialogs::kIdNext) {
    Next();
  } else if (id == dialogs::kIdBack) {
    LeadTo(kMergeChoicePage, "the merge page");
  }
}

void ComparePage::Next() {
  const std::string first = Text(kFirstFileEdit).substr(0, kLongestName);
  const std::string second = Text(kSecondFileEdit).substr(0, kLongestName);
  // With either name missing, Next does nothing and the page stays open.
  if (first.empty() || second.empty()) return;
  const std::string& colourFolder = wizard::TheWizardState().colourFolder;
  const int result =
      image::CompareMeasurements(image::SampleIndexPath(colourFolder), first, second, ResultPath());
  // A negative result shows the message and leaves the page open for other names; 1 goes on to
  // merging, and any other result, such as 0, goes to the check list.
  if (result < 0) return ShowInvalidDataFile();
  if (result == 1) {
    // Stored before leading on, because MergePage::Next takes the names from here and not from the
    // edit fields.
    wizard::TheComparedFiles() = {first, second};
    LeadTo(kMergePage, "the merge page");
  } else {
    LeadTo(kCheckResultPage, "the check result page");
  }
}

CheckResultPage::CheckResultPage() : MeasurementPage(kCheckResultPage) {}

bool CheckResultPage::OnInitDialog() {
  for (std::string& line : image::ReadCheckList(ResultPath())) AddItem(kCheckList, std::move(line));
  return true;
}

// Back returns to the compare page, to check the measured again; Next closes the page and,
// as the other last pages do, asks whether to go on with other functions.
void CheckResultPage::OnCommand(int id) {
  if (id == dialogs::kIdBack) {
    LeadTo(kComparePage, "the compare page");
  } else if (id == dialogs::kIdNext) {
    // The page is closed before the question appears; on No, nothing more is started here.
    EndDialog(dialogs::kIdOk);
    if (platform::ShowMessage(resources::kOtherFunctionsQuestion, platform::Icon::kExclamation,
                              platform::Buttons::kYesNo) == platform::Answer::kYes)
      dialogs::HandOn(kStartPage);
  }
}

MergePage::MergePage() : MeasurementPage(kMergePage) {}

bool MergePage::OnInitDialog() {
  SetChecked(kMakeProfileCheck, true);
  return true;
}

void MergePage::OnCommand(int id) {
  if (id == kBrowseButton) {
    if (const auto path = wizard::ChoosePath(false, "Text Format Files(*.txt)||"))
      SetText(kDataFileEdit, *path);
  } else if (id == dialogs::kIdNext) {
    Next();
  } else if (id == dialogs::kIdBack) {
    LeadTo(kComparePage, "the compare page");
  }
}

// A name without ".txt" gets it, unless its file name has another extension (a dot in a
// folder's name is no extension).
void MergePage::Next() {
  std::string name = Text(kDataFileEdit).substr(0, kLongestName);
  if (name.empty()) return;
  if (name.find(".txt") == std::string::npos) {
    // For "/data.v2/chart" the last separator is at 8, so the dot search starts at 9, finds none
    // and the name becomes "/data.v2/chart.txt"; "/data.v2/chart.csv" is refused. The suffix comes
    // after the cut, so a name can reach 260 bytes.
    const std::size_t fileName = name.find_last_of("/\\");
    if (name.find('.', fileName == std::string::npos ? 0 : fileName + 1) != std::string::npos)
      return ShowInvalidDataFile();
    name += ".txt";
  }
  const wizard::ComparedFiles& files = wizard::TheComparedFiles();
  wizard::WizardState& state = wizard::TheWizardState();
  image::MergeMeasurements(image::SampleIndexPath(state.colourFolder), files.first, files.second,
                           name);
  EndDialog(dialogs::kIdOk);
  // The merged file is already requested by now; clearing the check box only skips the separation
  // page.
  if (!Checked(kMakeProfileCheck)) return;
  // Both values are set before LeadTo so that they are in place when the separation page runs.
  state.lastProfileName = name;
  wizard::SeparationPageOrigin() = kMergePage;
  LeadTo(kSeparationPage, "the separation page");
}

}  // namespace image_pages
