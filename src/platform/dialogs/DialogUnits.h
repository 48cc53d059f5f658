#pragma once
// Dialog units to pixels, as Windows maps them: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its character height. The
// average width is that of the 52 letters "A" to "Z" and "a" to "z", rounded as Windows does.

#include "platform/dialogs/DialogTemplate.h"

namespace dialogs {

struct FontMetrics {
  int averageCharWidth = 0;  // pixels
  int charHeight = 0;        // pixels
};

// The metrics of the dialog font ("MS Shell Dlg" 8 pt at 96 dots per inch) that the recording
// front end uses and that a desktop front end matches with its sans font.
inline constexpr FontMetrics kDialogFontMetrics{6, 13};

// The average character width from the summed advance of the 52 letters, rounded.
int AverageCharWidth(int advanceOf52Letters);

int UnitsToPixelsX(int units, const FontMetrics& metrics);
int UnitsToPixelsY(int units, const FontMetrics& metrics);
Rect UnitsToPixels(const Rect& units, const FontMetrics& metrics);

}  // namespace dialogs
