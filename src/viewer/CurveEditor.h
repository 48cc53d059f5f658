#pragma once
// The curve editor: a 'curv' tag's curve on a 256 × 256 graph with five control points at the
// inputs 0, 64, 128, 192 and 255. After Edit the points are dragged up and down and the curve
// becomes the Lagrange polynomial through them; Save puts the curve as drawn, its 256 values,
// into the tag's entries and sets the result to 100, or 200 for all three channels.

#include <array>
#include <cstdint>
#include <vector>

#include "icc/IccSignature.h"
#include "platform/dialogs/Dialog.h"

namespace viewer {

inline constexpr int kSavedOneCurve = 100;
inline constexpr int kSavedThreeCurves = 200;
inline constexpr int kControlPoints = 5;
inline constexpr int kControlInputs[kControlPoints] = {0, 64, 128, 192, 255};
inline constexpr int kSavedEntries = 256;

// The curve types, from the tag's entry count or Edit.
enum class CurveType : std::int32_t { kIdentity = 1, kGamma = 2, kTwoPoints = 3, kPoints = 4 };

class CurveEditor : public dialogs::Dialog {
 public:
  // `curveData` receives the saved curve; `result` is left alone unless Save is pressed.
  CurveEditor(std::uint16_t (&table256)[256], std::vector<std::uint16_t>& curveData,
              std::uint32_t count, int& result);

  // The graph's 256 × 256 area in the dialog's pixels.
  dialogs::Rect GraphArea() const;
  // Where control point k (0 .. 4) is drawn.
  dialogs::Point ControlPoint(int k) const;
  CurveType Type() const { return type_; }
  // Shows the curve only: no Edit, no Save (a curve the editor cannot write back).
  void SetReadOnly() { readOnly_ = true; }
  // Names the shown tag's type in the title, which otherwise names 'curv'.
  void NameTagType(icc::Signature type);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  void OnEditChange(int id) override;
  void OnPositionChange(int id) override;
  void OnPaint(int id, dialogs::Canvas& canvas) override;
  void OnMouseDown(int id, dialogs::Point at) override;
  void OnMouseMove(int id, dialogs::Point at) override;
  void OnMouseUp(int id, dialogs::Point at) override;

 private:
  std::array<dialogs::Point, kControlPoints> ControlPoints() const;
  int HitPoint(dialogs::Point at) const;  // 1 .. 5, or 0
  void Recompute(const std::uint16_t (&values)[kControlPoints]);
  void ShowOutput(const std::string& input);
  void ShowSavedCurve();

  std::uint16_t (&table256_)[256];
  std::vector<std::uint16_t>& curveData_;
  std::uint32_t count_;
  int& result_;
  CurveType type_;
  std::uint16_t values_[kControlPoints] = {};
  std::uint16_t savedValues_[kControlPoints] = {};
  int draggedPoint_ = 0;
  bool editing_ = false;
  bool readOnly_ = false;
};

}  // namespace viewer
