/*
 * Runs the printer branch of the wizard: the choice of method, the check of a measurement file and
 * the settings of the black curve. The pages hand results on through the shared wizard state,
 * which each handler updates before it leads to the next page. The separation page edits its own
 * copy of the settings and stores it only on Next, so Back drops the edits. It can be reached from
 * two pages, so whoever opens it must first set SeparationPageOrigin for its Back to return
 * correctly.
 */
#include "output/pages/OutputPages.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "output/BlackGeneration.h"
#include "output/PrintDCR.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/ChosenPath.h"
#include "wizard/RunPageOf.h"
#include "wizard/WizardState.h"

namespace output_pages {
namespace {

using namespace resources;
using dialogs::Point;
using wizard::OutputChoice;

constexpr std::size_t kLongestName = 256;
constexpr int kHighestPercent = 100;
constexpr int kHighestLevel = 10;
constexpr dialogs::Colour kGridColour{192, 192, 192};
constexpr dialogs::Colour kCurveColour{0, 0, 255};
// OnEditChange ignores edits in controls that are not listed here.
constexpr int kPercentFields[] = {kStartPointEdit, kMaximalEdit, kUcrStartEdit, kUcrAmountEdit};

const dialogs::PageRegistration kMethodRegistration{kOutputMethodPage,
                                                    wizard::RunPageOf<OutputMethodPage>};
const dialogs::PageRegistration kFileRegistration{kMeasurementFilePage,
                                                  wizard::RunPageOf<MeasurementFilePage>};
const dialogs::PageRegistration kSeparationRegistration{kSeparationPage,
                                                        wizard::RunPageOf<SeparationPage>};

// A whole number, or nothing.
std::optional<long long> WholeNumber(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too long for the type becomes a value just outside the percentage range, so the
  // caller's clamp still works: twenty nines give 101 and end as 100, the same with a minus give
  // -1 and end as 0.
  if (error == std::errc::result_out_of_range) return text[0] == '-' ? -1 : kHighestPercent + 1;
  // Empty text fails in from_chars, and "12a" stops before the end of the text; both count as no
  // number.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

OutputMethodPage::OutputMethodPage() : WizardPage(kOutputMethodPage) {}

bool OutputMethodPage::OnInitDialog() {
  // Anything but a stored scanner choice selects the file method.
  const bool scanner = wizard::TheWizardState().outputChoice == OutputChoice::kScannerMethod;
  CheckRadioButton(kFileMethodRadio, kScannerMethodRadio,
                   scanner ? kScannerMethodRadio : kFileMethodRadio);
  return true;
}

// The scanner method has no pages of its own in this version: it says so and stays, so the
// file method can still be chosen.
void OutputMethodPage::OnCommand(int id) {
  wizard::WizardState& state = wizard::TheWizardState();
  if (id == dialogs::kIdBack) {
    LeadTo(kHeaderInformationPage, "the header information page");
  } else if (id == dialogs::kIdNext) {
    if (Checked(kFileMethodRadio)) {
      state.outputChoice = OutputChoice::kFileMethod;
      LeadTo(kMergeChoicePage, "the measured-sample merge page");
    } else {
      state.outputChoice = OutputChoice::kScannerMethod;
      platform::ShowMessage(wizard::NotAvailableText("the scanner method"),
                            platform::Icon::kInformation, platform::Buttons::kOk);
    }
  }
}

MeasurementFilePage::MeasurementFilePage() : WizardPage(kMeasurementFilePage) {}

bool MeasurementFilePage::OnInitDialog() {
  const std::string& last = wizard::TheWizardState().lastProfileName;
  // A remembered name with an asterisk counts as no file: the field is left alone and Next stays
  // disabled until a file is typed or chosen.
  const bool none = last.find('*') != std::string::npos;
  if (!none) SetText(kMeasurementFileEdit, last);
  Enable(dialogs::kIdNext, !none);
  return true;
}

void MeasurementFilePage::OnEditChange(int id) {
  // Clearing the field enables Next as well; Next() itself turns an empty name away.
  if (id == kMeasurementFileEdit) Enable(dialogs::kIdNext, true);
}

void MeasurementFilePage::OnCommand(int id) {
  if (id == kBrowseButton) {
    if (const auto path = wizard::ChoosePath(true, "Data files(*.txt)|*.txt||")) {
      // A browsed path is remembered at once, before it is checked, while a typed one is stored
      // only after Next() has loaded it.
      wizard::TheWizardState().lastProfileName = *path;
      SetText(kMeasurementFileEdit, *path);
      Enable(dialogs::kIdNext, true);
    }
  } else if (id == dialogs::kIdNext) {
    Next();
  } else if (id == dialogs::kIdBack) {
    LeadTo(kMergeChoicePage, "the measured-sample merge page");
  }
}

// The file must open and read as the printer model's measurements; the profile is made from
// it at Finish.
void MeasurementFilePage::Next() {
  // Longer names are cut to 256 characters, and the cut name is the one opened and stored.
  const std::string name = Text(kMeasurementFileEdit).substr(0, kLongestName);
  if (name.empty()) return;
  platform::File file;
  // The trial open gives a path that cannot be opened its own message before any parsing. The file
  // is closed again because LoadMeasurements takes the path, not the open file.
  if (!file.Open(name, platform::File::Mode::kRead)) {
    platform::ShowMessage(resources::kInvalidSampleDataFile, platform::Icon::kStop,
                          platform::Buttons::kOk);
    return;
  }
  file.Close();
  // This model serves only as a test and ends with the method; just the file name goes on to the
  // later pages.
  output::CPrintDCR printer;
  if (printer.LoadMeasurements(name) != 1) return;
  wizard::TheWizardState().lastProfileName = name;
  wizard::SeparationPageOrigin() = kMeasurementFilePage;
  LeadTo(kSeparationPage, "the separation page");
}

SeparationPage::SeparationPage()
    : WizardPage(kSeparationPage), settings_(wizard::TheWizardState().separationSettings) {}

bool SeparationPage::OnInitDialog() {
  for (int level = 0; level <= kHighestLevel; ++level) AddItem(kLevelBox, std::to_string(level));
  // The entries 0 to 10 were added in order, so a level is also its index in the box. The cast
  // drops a fraction: 2.5 would select 2.
  SetSelection(kLevelBox, static_cast<int>(settings_.levelK));
  SetText(kStartPointEdit, std::to_string(settings_.startPoint));
  SetText(kMaximalEdit, std::to_string(settings_.maximalBlack));
  // One field stands for all three inks and shows the cyan value; the first accepted edit writes
  // the same number to cyan, magenta and yellow.
  SetText(kUcrStartEdit, std::to_string(settings_.ucrStart[0]));
  SetText(kUcrAmountEdit, std::to_string(settings_.ucrAmount[0]));
  SetChecked(kPreciseCheck, wizard::TheWizardState().precisePrinterProfile);
  Recompute();
  return true;
}

// Every field takes a whole percentage: beyond the range it is set back to its end.
void SeparationPage::OnEditChange(int id) {
  if (std::find(std::begin(kPercentFields), std::end(kPercentFields), id) ==
      std::end(kPercentFields))
    return;
  const auto number = WholeNumber(Text(id));
  // Text that is no number, such as a field emptied for retyping, leaves the last accepted value
  // in force.
  if (!number) return;
  const int value = static_cast<int>(std::clamp<long long>(*number, 0, kHighestPercent));
  // The field is rewritten only when the clamp changed the number: 150 becomes 100, while "007"
  // equals 7 and stays as typed.
  if (value != *number) SetText(id, std::to_string(value));
  switch (id) {
    case kStartPointEdit:
      settings_.startPoint = value;
      return Recompute();
    case kMaximalEdit:
      settings_.maximalBlack = value;
      return Recompute();
    case kUcrStartEdit:
      // The curve depends on k, the start point and the maximum, so the under-colour fields need
      // no new curve.
      settings_.ucrStart = {value, value, value};
      return;
    default:
      settings_.ucrAmount = {value, value, value};
      return;
  }
}

void SeparationPage::OnSelectionChange(int id) {
  // A negative selection means no entry is chosen, and the old level stays.
  if (id != kLevelBox || Selection(kLevelBox) < 0) return;
  settings_.levelK = static_cast<float>(Selection(kLevelBox));
  Recompute();
}

// Each change that affects the curve ends here. The new curve must be in curve_ before the graph
// is invalidated, because painting reads only curve_.
void SeparationPage::Recompute() {
  output::BlackGeneration generation = output::MakeBlackGeneration(settings_);
  output::ComputeBlackCurve(generation);
  curve_ = generation.curve;
  Invalidate(kBlackGraph);
}

void SeparationPage::OnCommand(int id) {
  if (id == dialogs::kIdNext) {
    wizard::TheWizardState().separationSettings = settings_;
    wizard::TheWizardState().precisePrinterProfile = Checked(kPreciseCheck);
    LeadTo(kSavePage, "the save page");
  } else if (id == dialogs::kIdBack) {
    // Any origin other than the merge page, including the initial 0, leads back to the measurement
    // file page.
    const int origin = wizard::SeparationPageOrigin() == kMergePage ? kMergePage : kMeasurementFilePage;
    LeadTo(origin, origin == kMergePage ? "the merge page" : "the measurement file page");
  }
}

void SeparationPage::OnPaint(int id, dialogs::Canvas& canvas) {
  if (id == kBlackGraph) return PaintGraph(canvas);
  WizardPage::OnPaint(id, canvas);
}

// Inside the frame: grey lines at the quarters, and the black curve in blue from the
// highlights on the left to the shadows on the right, more black higher.
void SeparationPage::PaintGraph(dialogs::Canvas& canvas) const {
  const dialogs::Rect rect = ControlRect(kBlackGraph);
  // One pixel on each side is left to the frame.
  const int left = rect.x + 1, top = rect.y + 1;
  const int w = rect.width - 2, h = rect.height - 2;
  canvas.FillRectangle(dialogs::Rect{left, top, w, h}, dialogs::kWhite);
  canvas.SetPen(dialogs::Pen{kGridColour, 1});
  for (int k = 1; k < 4; ++k) {
    // Multiplying before dividing spreads the remainder: a width of 102 puts the lines at 25, 51
    // and 76.
    canvas.Line(Point{left + k * w / 4, top}, Point{left + k * w / 4, top + h});
    canvas.Line(Point{left, top + k * h / 4}, Point{left + w, top + k * h / 4});
  }
  canvas.SetPen(dialogs::Pen{kCurveColour, 1});
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    // The table is read backwards: column 0 takes entry 255, and with w = 100 the last column, 99,
    // takes 255 - 252 = 3.
    const int index = 255 - x * 255 / w;
    // Canvas y grows downwards, so entry value 0 is drawn at the top and 255 at the bottom; small
    // entries therefore mean much black.
    points.push_back(Point{left + x, top + curve_[static_cast<std::size_t>(index)] * h / 255});
  }
  canvas.Polyline(points);
}

}  // namespace output_pages
