/*
 * Lets a user reshape a 256-entry curve by dragging five handles. The handle outputs live in
 * values_, and Recompute turns them into table256_, the caller's own array, which both the graph
 * and the output field read. A drag runs through OnMouseDown, OnMouseMove and OnMouseUp, with
 * draggedPoint_ holding the handle's number from 1 and 0 standing for no drag. Save copies the
 * table into the caller's vector and sets a result code, while Undo computes the table again from
 * savedValues_.
 */
#include "viewer/CurveEditor.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "icc/CurveTable.h"
#include "platform/dialogs/CurveGraph.h"
#include "resources/dialogs/ViewerIds.h"

namespace viewer {
namespace {

using namespace resources;

constexpr dialogs::Colour kGridColour{200, 200, 200};
constexpr dialogs::Colour kCurveColour{20, 60, 240};
constexpr dialogs::Colour kPointColour{220, 30, 30};

CurveType TypeOfCount(std::uint32_t count) {
  return count == 0   ? CurveType::kIdentity
         : count == 1 ? CurveType::kGamma
         : count == 2 ? CurveType::kTwoPoints
                      : CurveType::kPoints;
}

}  // namespace

CurveEditor::CurveEditor(std::uint16_t (&table256)[256], std::vector<std::uint16_t>& curveData,
                         std::uint32_t count, int& result)
    : Dialog(kCurveEditor),
      table256_(table256),
      curveData_(curveData),
      count_(count),
      result_(result),
      type_(TypeOfCount(count)) {}

void CurveEditor::NameTagType(icc::Signature type) {
  SetTitle(icc::NameType(Title(), "'curv'", type));
}

dialogs::Rect CurveEditor::GraphArea() const {
  return dialogs::TagGraphIn(ControlRect(kTagGraph)).square;
}

// The graph gives each input level one pixel column, so the input is itself the x offset. Heights
// are subtracted from the bottom row because y grows downwards.
dialogs::Point CurveEditor::ControlPoint(int k) const {
  const dialogs::CurveGraph graph{GraphArea()};
  return {graph.square.x + kControlInputs[k],
          graph.BottomRow() - dialogs::HeightOfValue(values_[k])};
}

std::array<dialogs::Point, kControlPoints> CurveEditor::ControlPoints() const {
  std::array<dialogs::Point, kControlPoints> points;
  for (int k = 0; k < kControlPoints; ++k) points[static_cast<std::size_t>(k)] = ControlPoint(k);
  return points;
}

bool CurveEditor::OnInitDialog() {
  // The handles start on the curve itself: each takes the table's value at its input, for instance
  // handle 2 takes table256_[128]. The saved copy gives Undo a starting state before the first
  // Save.
  for (int k = 0; k < kControlPoints; ++k)
    values_[k] = savedValues_[k] = table256_[kControlInputs[k]];
  const int radio = type_ == CurveType::kIdentity    ? kIdentityRadio
                    : type_ == CurveType::kGamma     ? kGammaRadio
                    : type_ == CurveType::kTwoPoints ? kTwoPointRadio
                                                     : kPointsRadio;
  CheckRadioButton(kIdentityRadio, kPointsRadio, radio);
  // The radio buttons only display the type; it changes through Edit, not by a click on them.
  for (int id : {kIdentityRadio, kTwoPointRadio, kGammaRadio, kPointsRadio}) Enable(id, false);
  SetText(kItemsField, std::to_string(count_));
  char text[32];
  if (type_ == CurveType::kGamma) {
    // A single entry is a gamma in 1/256 steps: 563 / 256 = 2.199 is shown as 2.20.
    std::snprintf(text, sizeof text, "%5.2f", curveData_[0] / 256.0);
    SetText(kGammaField, text);
  } else if (type_ == CurveType::kTwoPoints) {
    SetText(kFirstPointField, std::to_string(curveData_[0]));
    SetText(kSecondPointField, std::to_string(curveData_[1]));
  }
  SetRange(kInputSpin, 0, 255);
  SetText(kInputField, "0");
  ShowOutput("0");
  const bool points = type_ == CurveType::kPoints;
  for (int id : {kInputField, kInputSpin, kOutputField}) Enable(id, points);
  Enable(kUndoButton, false);
  // A curve only shown can still be read level by level, whatever its type.
  if (readOnly_) {
    // With Edit disabled, editing_ stays false and OnMouseMove returns before it can touch the
    // table.
    for (int id : {kEditButton, kSaveButton}) Enable(id, false);
    for (int id : {kInputField, kInputSpin, kOutputField}) Enable(id, true);
  }
  return true;
}

// Once edited, the fields describe the curve Save writes: 256 points, no gamma.
void CurveEditor::ShowSavedCurve() {
  SetText(kItemsField, std::to_string(kSavedEntries));
  for (int field : {kGammaField, kFirstPointField, kSecondPointField}) SetText(field, "");
}

// An input outside 0 .. 255 has no output.
void CurveEditor::ShowOutput(const std::string& input) {
  int level = -1;
  // Only one to three digits reach stoi, so it can neither throw nor overflow. "300" is parsed and
  // then refused by the range test below, while "-1" and an empty field keep level at -1.
  if (!input.empty() && input.size() <= 3 &&
      input.find_first_not_of("0123456789") == std::string::npos)
    level = std::stoi(input);
  SetText(kOutputField, level >= 0 && level <= 255 ? std::to_string(table256_[level]) : "");
}

void CurveEditor::OnEditChange(int id) {
  if (id != kInputField) return;
  const std::string input = Text(kInputField);
  ShowOutput(input);
}

void CurveEditor::OnPositionChange(int id) {
  if (id != kInputSpin) return;
  const std::string input = std::to_string(Position(kInputSpin));
  SetText(kInputField, input);
  // Called directly, so the output does not depend on SetText raising an edit notification.
  ShowOutput(input);
}

void CurveEditor::OnCommand(int id) {
  if (id == kEditButton) {
    // Edit by itself leaves the table and the handles unchanged. The curve becomes the polynomial
    // at the first drag, which is also what enables Save and Undo.
    editing_ = true;
    type_ = CurveType::kPoints;
    ShowSavedCurve();
    CheckRadioButton(kIdentityRadio, kPointsRadio, kPointsRadio);
    for (int control : {kInputField, kInputSpin, kOutputField}) Enable(control, true);
    Invalidate(kTagGraph);
  } else if (id == kSaveButton) {
    Enable(kSaveButton, false);
    Enable(kUndoButton, false);
    // assign resizes the caller's vector to 256 whatever it held before, matching kSavedEntries,
    // the count the caller then writes to the tag.
    curveData_.assign(std::begin(table256_), std::end(table256_));
    std::copy(values_, values_ + kControlPoints, savedValues_);
    ShowSavedCurve();
    result_ = Checked(kThreeChannelBox) ? kSavedThreeCurves : kSavedOneCurve;
  } else if (id == kUndoButton) {
    Enable(kUndoButton, false);
    Enable(kSaveButton, false);
    std::copy(savedValues_, savedValues_ + kControlPoints, values_);
    Recompute(savedValues_);
    // Dragging needs another press of Edit after an Undo.
    editing_ = false;
    Invalidate(kTagGraph);
  }
}

// Rewrites all 256 table entries, since moving one handle changes the polynomial between all of
// them. The output field is refreshed last because its level may now have another value.
void CurveEditor::Recompute(const std::uint16_t (&values)[kControlPoints]) {
  double x[kControlPoints], y[kControlPoints];
  for (int k = 0; k < kControlPoints; ++k) {
    x[k] = kControlInputs[k];
    y[k] = values[k];
  }
  icc::FivePointCurve(x, y, table256_);
  ShowOutput(Text(kInputField));
}

// The square around each point, tested from the first point on.
int CurveEditor::HitPoint(dialogs::Point at) const {
  // Adding 1 turns a handle's index from 0 into 1 .. 5 and a miss into 0.
  return dialogs::HitHandle(ControlPoints(), at) + 1;
}

void CurveEditor::OnMouseDown(int id, dialogs::Point at) {
  if (id != kTagGraph) return;
  const int hit = HitPoint(at);
  if (hit == 0) return;
  draggedPoint_ = hit;
  SetCursor(dialogs::CursorShape::kSizeNorthSouth);
  // Capture keeps the moves and the release coming when the pointer leaves the graph during a
  // drag.
  SetCapture(kTagGraph);
}

void CurveEditor::OnMouseMove(int /*id*/, dialogs::Point at) {
  if (!editing_) return;
  if (draggedPoint_ == 0) {
    SetCursor(HitPoint(at) != 0 ? dialogs::CursorShape::kSizeNorthSouth
                                : dialogs::CursorShape::kArrow);
    return;
  }
  const int bottom = dialogs::CurveGraph{GraphArea()}.BottomRow();
  // Only the vertical position is used, so a handle keeps its input. draggedPoint_ counts from 1,
  // hence the - 1.
  values_[draggedPoint_ - 1] = dialogs::ValueOfHeight(bottom - at.y);
  Recompute(values_);
  Invalidate(kTagGraph);
  Enable(kSaveButton, true);
  Enable(kUndoButton, true);
}

void CurveEditor::OnMouseUp(int /*id*/, dialogs::Point /*at*/) {
  // A release without a drag must not release a capture that was not taken here.
  if (draggedPoint_ == 0) return;
  draggedPoint_ = 0;
  ReleaseCapture();
}

// The frame with a quarter grid, the curve (65535 at the top) and, for a curve of points,
// the five control points.
void CurveEditor::OnPaint(int id, dialogs::Canvas& canvas) {
  if (id != kTagGraph) return;
  const dialogs::CurveGraph graph{GraphArea()};
  canvas.FillRectangle(graph.square, dialogs::kWhite);
  dialogs::Point crossings[3];
  for (int i = 1; i < 4; ++i) crossings[i - 1] = {graph.square.x + 64 * i, graph.square.y + 64 * i};
  graph.PaintGrid(canvas, kGridColour, crossings);
  canvas.SetPen(dialogs::Pen{dialogs::kBlack, 1});
  canvas.Rectangle(graph.square);
  canvas.SetPen(dialogs::Pen{kCurveColour, 1});
  canvas.Polyline(graph.CurvePoints(table256_, dialogs::HeightOfValue));
  // Handles go on last, over the curve. Edit sets type_ to kPoints, so a gamma or identity curve
  // gains its handles at that moment.
  if (type_ != CurveType::kPoints) return;
  dialogs::PaintHandles(canvas, kPointColour, dialogs::HandleLook::kFilled, ControlPoints());
}

}  // namespace viewer
