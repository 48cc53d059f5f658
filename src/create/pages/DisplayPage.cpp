/*
 * Runs the wizard page on which the user describes a display: phosphors, white point, ambient
 * light and tone curves. Input flows into settings_; curves_ is derived from it and feeds the
 * graph, while model_ and preview_ are brought up to date when the page opens and when the preview
 * button is pressed. Events arrive through OnCommand, OnEditChange, OnSelectionChange and the
 * mouse handlers. Next checks the texts of the fields, adds the display tags to the profile under
 * creation and moves on to the save page.
 */
#include "create/pages/DisplayPage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "create/DisplayProfile.h"
#include "create/pages/AmbientLightDialog.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/dialogs/CurveGraph.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/WizardState.h"

namespace create_pages {
namespace {

using namespace resources;
using create::Chromaticity;
using dialogs::Colour;
using dialogs::Point;

// "Custom..." is appended after the presets, so its index equals their number. OnInitDialog has to
// fill the boxes in that order.
constexpr int kCustomPhosphors = static_cast<int>(create::kPhosphorPresets.size());
constexpr int kCustomWhite = static_cast<int>(create::kWhitePointPresets.size());
constexpr int kCustomAmbient = 3;
constexpr int kAllChannels = 3;  // "Same with 3 channel" in box 2265

// Each run builds a new page object, so the settings reach the next visit through KeptData and not
// through the members.
const dialogs::PageRegistration kRegistration{kDisplayPage, [] { return DisplayPage().DoModal(); }};

// Ties an edit field to the number it shows: colour selects one of the four chromaticities in the
// settings, coordinate its x or y.
struct ChromaticityField {
  int id;
  Chromaticity create::DisplaySettings::*colour;
  float Chromaticity::*coordinate;
};
constexpr ChromaticityField kPhosphorFields[] = {
    {kRedXEdit, &create::DisplaySettings::red, &Chromaticity::x},
    {kRedYEdit, &create::DisplaySettings::red, &Chromaticity::y},
    {kGreenXEdit, &create::DisplaySettings::green, &Chromaticity::x},
    {kGreenYEdit, &create::DisplaySettings::green, &Chromaticity::y},
    {kBlueXEdit, &create::DisplaySettings::blue, &Chromaticity::x},
    {kBlueYEdit, &create::DisplaySettings::blue, &Chromaticity::y},
};
constexpr ChromaticityField kWhiteFields[] = {
    {kWhiteXEdit, &create::DisplaySettings::white, &Chromaticity::x},
    {kWhiteYEdit, &create::DisplaySettings::white, &Chromaticity::y},
};
// Index 0 to 2 is the channel in both arrays and in settings_.gamma; the fourth radio stands for
// all three.
constexpr int kGammaFields[3] = {kRedGammaEdit, kGreenGammaEdit, kBlueGammaEdit};
constexpr int kChannelRadios[4] = {kRedRadio, kGreenRadio, kBlueRadio, kIdenticalRadio};
constexpr Colour kChannelColours[3] = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
constexpr Colour kGridColour{192, 192, 192};

std::string Formatted(const char* format, float value) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return text;
}

// A number filling the whole text (spaces around it allowed), or nothing.
std::optional<float> Number(const std::string& text) {
  // strtof skips leading spaces itself, so " 2.20 " reads as 2.2. "2.2x" gives nothing, and
  // neither does an empty text, where end stays at start.
  const char* start = text.c_str();
  char* end = nullptr;
  const float value = std::strtof(start, &end);
  if (end == start) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end != '\0') return std::nullopt;
  return value;
}

bool Within(std::optional<float> value, float maximum) {
  // strtof also accepts "nan" and "inf". NaN fails both comparisons and an infinity one of them,
  // so they are refused here.
  return value && *value >= 0.0f && *value <= maximum;
}

const ChromaticityField* FindField(int id) {
  for (const auto& field : kPhosphorFields)
    if (field.id == id) return &field;
  for (const auto& field : kWhiteFields)
    if (field.id == id) return &field;
  return nullptr;
}

}  // namespace

DisplayPage::DisplayPage() : WizardPage(kDisplayPage) {}

bool DisplayPage::OnInitDialog() {
  for (const auto& preset : create::kPhosphorPresets)
    AddItem(kPhosphorBox, std::string(preset.name));
  AddItem(kPhosphorBox, "Custom...");
  for (const auto& preset : create::kWhitePointPresets)
    AddItem(kWhitePointBox, std::string(preset.name));
  AddItem(kWhitePointBox, "Custom...");
  for (const char* light : {"Low", "Medium", "High", "Custom..."}) AddItem(kAmbientBox, light);
  for (const char* channel : {"Red", "Green", "Blue", "Same with 3 channel"})
    AddItem(kPointChannelBox, channel);
  SetSelection(kPhosphorBox, static_cast<int>(create::kDefaultPhosphors));
  SetSelection(kWhitePointBox, static_cast<int>(create::kDefaultWhitePoint));
  SetSelection(kAmbientBox, 1);
  ShowChromaticities();
  ShowGammas();
  SetChecked(kGammaRadio, true);
  CheckRadioButton(kRedRadio, kIdenticalRadio, kIdenticalRadio);
  Enable(kPreviewButton, false);
  Enable(kPointChannelBox, false);
  // Back from the save page, or to the page again: the settings as the user left them.
  if (const std::any* kept = RestoreKept()) {
    // The pointer form of any_cast gives null for another type instead of throwing, and the
    // defaults then stay.
    if (const auto* settings = std::any_cast<create::DisplaySettings>(kept)) settings_ = *settings;
    curves_ = settings_.ToneCurves();
  }

  // Without the model there is nothing to preview or to write, so the page closes as cancelled.
  if (!model_.Create()) {
    EndDialog(dialogs::kIdCancel);
    return false;
  }
  model_.LoadReference(wizard::RunColourFolder());
  model_.ReadSettings(settings_);
  preview_ = model_.Preview();
  return true;
}

// The stored type must stay the one that OnInitDialog asks any_cast for, or the kept settings
// would be ignored.
std::any DisplayPage::KeptData() const {
  return settings_;
}

void DisplayPage::ShowChromaticities() {
  // The two tables differ in length, 6 and 2, so the loop carries their starts and finds the
  // matching end by comparison.
  for (const auto* fields : {std::begin(kPhosphorFields), std::begin(kWhiteFields)}) {
    const auto* end =
        fields == std::begin(kPhosphorFields) ? std::end(kPhosphorFields) : std::end(kWhiteFields);
    for (const auto* field = fields; field != end; ++field)
      SetText(field->id, Formatted("%6.4f", settings_.*(field->colour).*(field->coordinate)));
  }
}

void DisplayPage::ShowGammas() {
  // Padded to five characters: 2.2 appears as " 2.20", whose leading space Number accepts.
  for (int c = 0; c < 3; ++c) SetText(kGammaFields[c], Formatted("%5.2f", settings_.gamma[c]));
}

void DisplayPage::OnCommand(int id) {
  switch (id) {
    // Back skips the checks of Next, so a half-typed number does not hold the user here.
    case dialogs::kIdBack:
      LeadTo(kHeaderInformationPage, "the header information page");
      break;
    case dialogs::kIdNext:
      Next();
      break;
    case kPreviewButton:
      Preview();
      break;
    case kGammaRadio:
      GammaMode();
      break;
    case kPointRadio:
      PointMode();
      break;
    case kRedRadio:
    case kGreenRadio:
    case kBlueRadio:
    case kIdenticalRadio:
      ChannelChosen(id);
      break;
    default:
      break;
  }
}

void DisplayPage::OnEditChange(int id) {
  if (FindField(id) != nullptr) ChromaticityTyped(id);
  for (int field : kGammaFields)
    if (field == id) GammaTyped(id);
}

// A typed chromaticity makes the settings custom.
void DisplayPage::ChromaticityTyped(int id) {
  // Dereferenced unchecked: the id must come from one of the two tables, which OnEditChange makes
  // sure of.
  const ChromaticityField& field = *FindField(id);
  // Text that is not a number leaves the previous value in settings_, so field and setting can
  // differ until the text is corrected.
  if (const auto value = Number(Text(id))) settings_.*(field.colour).*(field.coordinate) = *value;
  const bool white = field.colour == &create::DisplaySettings::white;
  const int box = white ? kWhitePointBox : kPhosphorBox;
  const int custom = white ? kCustomWhite : kCustomPhosphors;
  if (Selection(box) != custom) SetSelection(box, custom);
  Enable(kPreviewButton, true);
}

void DisplayPage::GammaTyped(int id) {
  const auto value = Number(Text(id));
  const bool identical = Checked(kIdenticalRadio);
  for (int c = 0; c < 3; ++c) {
    // While the identical radio is set, the red field leads: typing 1.8 there writes 1.8 to all
    // three gammas and fields. Typing in green or blue changes that channel alone.
    if (kGammaFields[c] == id || (identical && id == kRedGammaEdit)) {
      if (value) settings_.gamma[static_cast<std::size_t>(c)] = *value;
      if (kGammaFields[c] != id) SetText(kGammaFields[c], Text(id));
    }
  }
  Enable(kPreviewButton, true);
  CurvesChanged();
}

void DisplayPage::OnSelectionChange(int id) {
  const int chosen = Selection(id);
  // The upper bound leaves out "Custom...", which keeps the current numbers, and the lower one a
  // box without a selection.
  if (id == kPhosphorBox && chosen >= 0 && chosen < kCustomPhosphors) {
    settings_.SetPhosphors(create::kPhosphorPresets[static_cast<std::size_t>(chosen)]);
    ShowChromaticities();
    Enable(kPreviewButton, true);
  } else if (id == kWhitePointBox && chosen >= 0 && chosen < kCustomWhite) {
    settings_.white = create::kWhitePointPresets[static_cast<std::size_t>(chosen)].white;
    ShowChromaticities();
    Enable(kPreviewButton, true);
  } else if (id == kAmbientBox) {
    ChooseAmbientLight();
  } else if (id == kPointChannelBox) {
    Invalidate(kCurveGraph);
  }
}

void DisplayPage::ChooseAmbientLight() {
  const int chosen = Selection(kAmbientBox);
  if (chosen == kCustomAmbient) {
    AmbientLightDialog dialog;
    if (dialog.DoModal() == dialogs::kIdOk)
      settings_.whiteLuminance = create::CustomAmbientLuminance(dialog.Value());
  } else if (chosen >= 0) {
    // The box index is cast directly, so the first three items must stand in the order of the
    // AmbientLight values.
    settings_.whiteLuminance = create::AmbientLuminance(static_cast<create::AmbientLight>(chosen));
  }
  Enable(kPreviewButton, true);
}

void DisplayPage::GammaMode() {
  settings_.curveMode = create::kGammaMode;
  for (int radio : kChannelRadios) Enable(radio, true);
  CheckRadioButton(kRedRadio, kIdenticalRadio, kIdenticalRadio);
  Enable(kPointChannelBox, false);
  // Coming back from point mode therefore gives green and blue the gamma of red, whatever they
  // held before.
  ChannelChosen(kIdenticalRadio);
}

void DisplayPage::ChannelChosen(int radio) {
  const bool identical = radio == kIdenticalRadio;
  for (int c = 0; c < 3; ++c) Enable(kGammaFields[c], identical || kChannelRadios[c] == radio);
  if (identical) {
    for (int c = 1; c < 3; ++c) SetText(kGammaFields[c], Text(kRedGammaEdit));
    // Taken from settings_ and not from the text, so an unreadable red field still leaves three
    // equal gammas.
    const float red = settings_.gamma[0];
    settings_.gamma = {red, red, red};
  }
  CurvesChanged();
}

void DisplayPage::PointMode() {
  settings_.EnterPointMode();
  for (int radio : kChannelRadios) Enable(radio, false);
  for (int field : kGammaFields) Enable(field, false);
  Enable(kPointChannelBox, true);
  // Selected before CurvesChanged, because in point mode the graph takes its channel from this
  // box.
  SetSelection(kPointChannelBox, 0);
  CurvesChanged();
}

// Needed after a change to gammas, points or curve mode: the graph and its handles are drawn from
// curves_ and would otherwise show the old state.
void DisplayPage::CurvesChanged() {
  curves_ = settings_.ToneCurves();
  Invalidate(kCurveGraph);
}

// Reports the first problem found: chromaticities, then gammas, then a y of zero. It reads the
// texts because one that is not a number never reached settings_.
std::optional<DisplayPage::Problem> DisplayPage::Invalid() const {
  for (const auto* fields : {std::begin(kPhosphorFields), std::begin(kWhiteFields)}) {
    const auto* end =
        fields == std::begin(kPhosphorFields) ? std::end(kPhosphorFields) : std::end(kWhiteFields);
    for (const auto* field = fields; field != end; ++field)
      if (!Within(Number(Text(field->id)), 1.0f))
        return Problem{"Please enter a number between 0 and 1.", field->id};
  }
  for (int field : kGammaFields)
    if (!Within(Number(Text(field)), create::kMaxGamma))
      return Problem{"Please enter a number between 0 and 10.", field};
  // The colours divide by each y.
  if (!settings_.Valid()) {
    // A y of 0 passes the range check above but would be a zero divisor. The loop finds the field
    // to name; red y is the fallback when none of the four is at or below 0.
    int field = kRedYEdit;
    for (int y : {kRedYEdit, kGreenYEdit, kBlueYEdit, kWhiteYEdit}) {
      const auto value = Number(Text(y));
      if (value && *value <= 0.0f) {
        field = y;
        break;
      }
    }
    return Problem{"Please enter a chromaticity y above 0.", field};
  }
  return std::nullopt;
}

void DisplayPage::Preview() {
  // Stays off until the next edit, since the same settings would give the same picture.
  Enable(kPreviewButton, false);
  model_.ReadSettings(settings_);
  preview_ = model_.Preview();
  Invalidate(kPreviewPicture);
}

void DisplayPage::Next() {
  // A bad number is named and its field takes the keyboard, to be corrected.
  if (const auto problem = Invalid()) {
    platform::ShowMessage(problem->reason, platform::Icon::kExclamation, platform::Buttons::kOk);
    SetFocus(problem->field);
    return;
  }
  wizard::WizardState& state = wizard::TheWizardState();
  // Reached only when the checks have passed. With no profile to write to, or with tags that
  // cannot be added, the page ends as cancelled instead of moving on.
  if (state.profileUnderCreation == nullptr ||
      !create::AddDisplayTags(*state.profileUnderCreation, model_, settings_)) {
    EndDialog(dialogs::kIdCancel);
    return;
  }
  LeadTo(kSavePage, "the save page");
}

// The result is 0, 1 or 2 and can index curves_ directly. The box entry for all channels and the
// identical radio both fall back to 0, red.
int DisplayPage::ShownChannel() const {
  if (settings_.curveMode == create::kPointMode) {
    const int chosen = Selection(kPointChannelBox);
    return chosen >= 0 && chosen < kAllChannels ? chosen : 0;
  }
  for (int c = 0; c < 3; ++c)
    if (Checked(kChannelRadios[c])) return c;
  return 0;
}

bool DisplayPage::EditsAllChannels() const {
  return Selection(kPointChannelBox) == kAllChannels;
}

// Handles stand at the quarters of the width. Multiplying before dividing keeps the rounding below
// one pixel: at a width of 101, handles 1 and 3 lie 25 and 75 from the left. y grows downwards,
// hence bottom minus height.
dialogs::Point DisplayPage::Graph::Handle(int k, std::uint16_t value) const {
  return Point{left + k * width / 4, bottom - create::HandleHeight(value, side)};
}

dialogs::CurveGraph DisplayPage::Graph::Drawn() const {
  return dialogs::CurveGraph{dialogs::Rect{left, bottom - side, width + 1, side + 1}};
}

// Heights come from the curve at the control positions, not from settings_.points, so the handles
// sit on the line that is drawn.
std::array<Point, 5> DisplayPage::Graph::Handles(const create::ToneCurve& curve) const {
  std::array<Point, 5> handles;
  for (std::size_t k = 0; k < handles.size(); ++k)
    handles[k] =
        Handle(static_cast<int>(k), curve[static_cast<std::size_t>(create::kControlPositions[k])]);
  return handles;
}

// The largest square whose five handles all lie whole inside the picture, centred in it:
// the top-right handle is as reachable as the others, whatever shape the font gives the
// picture.
DisplayPage::Graph DisplayPage::GraphGeometry() const {
  const dialogs::Rect rect = ControlRect(kCurveGraph);
  // A picture too small for the handles gives 0 instead of a negative size. With a reach of 4, a
  // 200 x 150 picture gives min(191, 140) = 140.
  const int width = std::max(0, std::min(rect.width - 2 * dialogs::kHandleReach - 1,
                                         rect.height - 2 * dialogs::kHandleReach - 2));
  const int top = rect.y + (rect.height - width - 1) / 2;
  return Graph{rect.x + (rect.width - width) / 2, top + width + 1, width + 1, width};
}

void DisplayPage::OnPaint(int id, dialogs::Canvas& canvas) {
  if (id == kCurveGraph) return PaintGraph(canvas);
  if (id == kPreviewPicture) return PaintPreview(canvas);
  WizardPage::OnPaint(id, canvas);
}

// Grey lines at the quarters, the shown curve in its channel's colour (black when the three
// curves are one), and in point mode the five handles.
void DisplayPage::PaintGraph(dialogs::Canvas& canvas) const {
  const dialogs::Rect rect = ControlRect(kCurveGraph);
  const Graph graph = GraphGeometry();
  const dialogs::CurveGraph drawn = graph.Drawn();
  canvas.FillRectangle(rect, dialogs::kWhite);
  Point crossings[3];
  for (int k = 1; k < 4; ++k)
    crossings[k - 1] = {graph.left + k * graph.width / 4, graph.bottom - k * graph.side / 4};
  drawn.PaintGrid(canvas, kGridColour, crossings);
  const int channel = ShownChannel();
  const create::ToneCurve& curve = curves_[static_cast<std::size_t>(channel)];
  // The curves themselves are compared, not the radio, so three channels set separately to one
  // gamma are drawn black as well.
  const bool identical = curves_[0] == curves_[1] && curves_[1] == curves_[2];
  canvas.SetPen(dialogs::Pen{identical ? dialogs::kBlack : kChannelColours[channel], 1});
  canvas.Polyline(drawn.CurvePoints(
      curve, [&](std::uint16_t value) { return create::HandleHeight(value, graph.side); }));
  // Handles come last, to lie on top of the curve, and only in the mode in which they can be
  // dragged.
  if (settings_.curveMode != create::kPointMode) return;
  dialogs::PaintHandles(canvas, dialogs::kBlack, dialogs::HandleLook::kOutlined,
                        graph.Handles(curve));
}

// 24 × 13 equal cells; a cell without a patch keeps the background.
void DisplayPage::PaintPreview(dialogs::Canvas& canvas) const {
  const dialogs::Rect rect = ControlRect(kPreviewPicture);
  canvas.FillRectangle(rect, Colour{128, 128, 128});
  for (std::size_t patch = 0; patch < preview_.size(); ++patch) {
    const create::PreviewCell cell = create::PreviewCellOf(static_cast<int>(patch));
    // A cell's right edge uses the formula of its neighbour's left edge, so rounding leaves no
    // gaps: at width 100, column 4 spans 16 to 20 and column 5 spans 20 to 25.
    const int left = rect.x + cell.column * rect.width / create::kPreviewColumns;
    const int right = rect.x + (cell.column + 1) * rect.width / create::kPreviewColumns;
    const int top = rect.y + cell.row * rect.height / create::kPreviewRows;
    const int bottom = rect.y + (cell.row + 1) * rect.height / create::kPreviewRows;
    const create::PreviewColour& colour = preview_[patch];
    canvas.FillRectangle(dialogs::Rect{left, top, right - left, bottom - top},
                         Colour{colour.red, colour.green, colour.blue});
  }
}

void DisplayPage::OnMouseDown(int id, Point at) {
  if (id != kCurveGraph || settings_.curveMode != create::kPointMode) return;
  const create::ToneCurve& curve = curves_[static_cast<std::size_t>(ShownChannel())];
  const int hit = dialogs::HitHandle(GraphGeometry().Handles(curve), at);
  if (hit < 0) return;
  // From here a non-negative draggedHandle_ marks a drag in progress, without which OnMouseMove
  // and OnMouseUp do nothing. The capture keeps mouse events coming when the pointer leaves the
  // graph.
  draggedHandle_ = hit;
  SetCapture(kCurveGraph);
  SetCursor(dialogs::CursorShape::kSizeNorthSouth);
}

void DisplayPage::OnMouseMove(int /*id*/, Point at) {
  if (draggedHandle_ >= 0) Drag(at);
}

void DisplayPage::OnMouseUp(int /*id*/, Point at) {
  if (draggedHandle_ < 0) return;
  // The release position still counts. Drag uses draggedHandle_ as an index, so the reset to -1
  // has to come after it.
  Drag(at);
  draggedHandle_ = -1;
  ReleaseCapture();
  SetCursor(dialogs::CursorShape::kArrow);
  Enable(kPreviewButton, true);
}

void DisplayPage::Drag(Point at) {
  const Graph graph = GraphGeometry();
  // Only the pointer's height above the bottom edge counts, so a handle moves up and down but not
  // sideways.
  const std::uint16_t value = create::DraggedControlValue(graph.bottom - at.y, graph.side);
  const auto k = static_cast<std::size_t>(draggedHandle_);
  // The graph shows red in this case, yet the value goes to handle k of all three channels; their
  // other handles keep their own values.
  if (EditsAllChannels()) {
    for (auto& points : settings_.points) points[k] = value;
  } else {
    settings_.points[static_cast<std::size_t>(ShownChannel())][k] = value;
  }
  CurvesChanged();
}

}  // namespace create_pages
