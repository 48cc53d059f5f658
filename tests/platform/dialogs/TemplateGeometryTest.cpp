// Every template's controls lie inside its dialog, do not overlap (a group box frames others),
// and have room for their texts with the dialog font (4 units a character on average).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/dialogs/DialogUnits.h"
#include "resources/dialogs/DialogTemplates.h"

namespace dialogs {
namespace {

constexpr int kUnitsPerChar = 4;
constexpr int kUnitsPerLine = 8;
// Room the box of a radio button or check box takes before its text.
constexpr int kBoxUnits = 12;

int ShownLength(const std::string& text) {
  int length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') continue;  // the mnemonic's marker is not drawn
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++length;  // UTF-8 lead bytes
  }
  return length;
}

// Lines the text needs when wrapped at spaces into `width` units.
int WrappedLines(const std::string& text, int width) {
  const int perLine = width / kUnitsPerChar;
  int lines = 1, used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const int word = ShownLength(text.substr(at, end - at));
    if (used > 0 && used + 1 + word > perLine) {
      ++lines;
      used = word;
    } else {
      used += (used > 0 ? 1 : 0) + word;
    }
    at = end + 1;
  }
  return lines;
}

TEST(TemplateGeometryTest, ControlsFitTheirDialogsAndEachOther) {
  ASSERT_FALSE(resources::AllDialogTemplates().empty());
  std::set<int> dialogIds;
  for (const DialogTemplate& dialog : resources::AllDialogTemplates()) {
    SCOPED_TRACE("dialog " + std::to_string(dialog.id));
    EXPECT_TRUE(dialogIds.insert(dialog.id).second) << "two templates share the id";
    EXPECT_FALSE(dialog.title.empty());
    const Rect client{0, 0, dialog.width, dialog.height};
    std::set<int> controlIds;
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
      const ControlTemplate& control = dialog.controls[i];
      SCOPED_TRACE("control " + std::to_string(i) + " \"" + control.text + "\"");
      if (control.id != kIdStatic) {
        EXPECT_TRUE(controlIds.insert(control.id).second);
      }
      const Rect& r = control.rect;
      EXPECT_TRUE(r.width > 0 && r.height > 0);
      EXPECT_TRUE(r.x >= client.x && r.y >= client.y && r.Right() <= client.Right() &&
                  r.Bottom() <= client.Bottom())
          << "outside the dialog";
      for (std::size_t j = i + 1; j < dialog.controls.size(); ++j) {
        const ControlTemplate& other = dialog.controls[j];
        if (control.kind == ControlKind::kGroupBox || other.kind == ControlKind::kGroupBox)
          continue;
        EXPECT_FALSE(r.Overlaps(other.rect))
            << "overlaps control " << j << " \"" << other.text << "\"";
      }
      const bool boxed =
          control.kind == ControlKind::kRadioButton || control.kind == ControlKind::kCheckBox;
      const int room = r.width - (boxed ? kBoxUnits : 0);
      if (boxed || control.kind == ControlKind::kPushButton) {
        EXPECT_LE(ShownLength(control.text) * kUnitsPerChar, room) << "text clipped";
      }
      if (control.kind == ControlKind::kStaticText && !control.text.empty()) {
        EXPECT_LE(WrappedLines(control.text, room) * kUnitsPerLine, r.height) << "text clipped";
      }
    }
  }
}

TEST(TemplateGeometryTest, EveryTemplateIsFoundByItsId) {
  for (const DialogTemplate& dialog : resources::AllDialogTemplates())
    EXPECT_EQ(resources::FindDialogTemplate(dialog.id), &dialog);
  EXPECT_EQ(resources::FindDialogTemplate(1), nullptr);
  EXPECT_EQ(resources::FindDialogTemplate(2115)->title, "Welcom to the Tintara");
  EXPECT_EQ(resources::FindDialogTemplate(2142)->width, 267);
  EXPECT_EQ(resources::FindDialogTemplate(2138)->height, 57);
}

// Windows' mapping worked by hand for the 6 × 13 dialog font and a few others.
TEST(DialogUnitsTest, MapsAsWindowsDoes) {
  EXPECT_EQ(AverageCharWidth(311), 6);  // 311 / 26 = 11, (11 + 1) / 2
  EXPECT_EQ(AverageCharWidth(260), 5);  // 10 → 5
  EXPECT_EQ(AverageCharWidth(286), 6);  // 11 → 6
  const FontMetrics font = kDialogFontMetrics;
  EXPECT_EQ(UnitsToPixelsX(300, font), 450);
  EXPECT_EQ(UnitsToPixelsY(172, font), 280);  // 279.5 rounds up
  EXPECT_EQ(UnitsToPixelsX(243, font), 365);  // 364.5
  EXPECT_EQ(UnitsToPixelsY(151, font), 245);  // 245.375
  EXPECT_EQ(UnitsToPixelsX(-3, font), -5);    // −4.5, away from zero
  // Corners map, so the size is the difference of mapped edges: 7 + 86 = 93 → 140 − 11.
  EXPECT_EQ(UnitsToPixels(Rect{7, 7, 86, 132}, font), (Rect{11, 11, 129, 215}));
  EXPECT_EQ(UnitsToPixelsX(300, FontMetrics{7, 16}), 525);
  EXPECT_EQ(UnitsToPixelsY(172, FontMetrics{7, 16}), 344);
}

}  // namespace
}  // namespace dialogs
