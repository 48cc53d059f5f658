#pragma once
// A dialog template: what a dialog resource holds. Its id, title, size and controls are in
// dialog units; a front end turns them into pixels with the dialog font's metrics (see
// DialogUnits.h) and draws any template the same way.

#include <cstdint>
#include <string>
#include <vector>

namespace dialogs {

enum class ControlKind {
  kStaticText,
  kPicture,  // a bitmap, an icon, an etched frame, or a surface the dialog paints
  kGroupBox,
  kPushButton,
  kRadioButton,
  kCheckBox,
  kEdit,
  kComboBox,
  kListBox,
  kTreeView,
  kSpin,
  kTrackbar,
  kProgressBar,
};

// Style bits of a control; they combine.
enum ControlStyle : std::uint32_t {
  kNoStyle = 0,
  kDisabled = 1u << 0,
  kHidden = 1u << 1,
  kGroup = 1u << 2,  // the first control of a group (radio buttons group up to the next one)
  kTabStop = 1u << 3,
  kReadOnly = 1u << 4,
  kNumber = 1u << 5,  // an edit field that takes digits only
  kSort = 1u << 6,    // a list or combo box that keeps its items sorted
  kMultiLine = 1u << 7,
  kDefaultButton = 1u << 8,  // the push button that Enter presses
  kCentreText = 1u << 9,
  kRightText = 1u << 10,
  kDropDownList = 1u << 11,  // a combo box whose text cannot be typed
  kVertical = 1u << 12,      // a vertical trackbar or scroll direction
  kSunken = 1u << 13,        // a picture or text drawn in a sunken frame
  kFixedPitch = 1u << 14,    // a text or list in a font whose characters are all one width
};

// A rectangle: in dialog units in a template, in pixels elsewhere.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool Contains(int px, int py) const {
    return px >= x && px < Right() && py >= y && py < Bottom();
  }
  bool Overlaps(const Rect& other) const {
    return x < other.Right() && other.x < Right() && y < other.Bottom() && other.y < Bottom();
  }
  bool operator==(const Rect&) const = default;
};

// The conventional command ids of dialog buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 9;
// The wizard buttons.
inline constexpr int kIdBack = 12323;
inline constexpr int kIdNext = 12324;
// Controls whose id does not matter (labels, frames).
inline constexpr int kIdStatic = -1;

struct ControlTemplate {
  int id = kIdStatic;
  ControlKind kind = ControlKind::kStaticText;
  std::string text;
  Rect rect;
  std::uint32_t style = kNoStyle;
  // The bitmap or icon resource a picture shows; 0 for none.
  int image = 0;

  bool Has(ControlStyle bit) const { return (style & bit) != 0; }
};

struct DialogTemplate {
  int id = 0;
  std::string title;
  int width = 0;  // dialog units
  int height = 0;
  std::string fontName = "MS Shell Dlg";
  int fontPoints = 8;
  std::vector<ControlTemplate> controls;

  // The control with `id`, or nullptr (the first one for kIdStatic).
  const ControlTemplate* Find(int controlId) const;
  // A wizard page: it has Back or Next. The wizard's window shows such pages; another dialog
  // that a page leads to opens a window of its own.
  bool IsWizardPage() const { return Find(kIdBack) != nullptr || Find(kIdNext) != nullptr; }
};

}  // namespace dialogs
