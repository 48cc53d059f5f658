#include "platform/dialogs/DialogUnits.h"

namespace dialogs {
namespace {

// units × numerator / denominator, rounded half away from zero, as Windows' MulDiv.
int ScaleRounded(int units, int numerator, int denominator) {
  const long long product = static_cast<long long>(units) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}

}  // namespace

int AverageCharWidth(int advanceOf52Letters) {
  return (advanceOf52Letters / 26 + 1) / 2;
}

int UnitsToPixelsX(int units, const FontMetrics& metrics) {
  return ScaleRounded(units, metrics.averageCharWidth, 4);
}

int UnitsToPixelsY(int units, const FontMetrics& metrics) {
  return ScaleRounded(units, metrics.charHeight, 8);
}

// The corners are mapped, so that neighbouring controls stay neighbours in pixels.
Rect UnitsToPixels(const Rect& units, const FontMetrics& metrics) {
  const int left = UnitsToPixelsX(units.x, metrics);
  const int top = UnitsToPixelsY(units.y, metrics);
  return Rect{left, top, UnitsToPixelsX(units.Right(), metrics) - left,
              UnitsToPixelsY(units.Bottom(), metrics) - top};
}

}  // namespace dialogs
