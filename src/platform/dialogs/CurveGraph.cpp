/*
 * Draws the grid and handles of a curve's graph, finds the handle under a point, and converts
 * between 16-bit values and heights of 0 to 255. Painting and hit testing share one square, so a
 * handle is caught exactly where it is drawn.
 */
#include "platform/dialogs/CurveGraph.h"

#include <algorithm>

namespace dialogs {
namespace {

// The square of the handle centred at `centre`.
Rect HandleSquare(Point centre) {
  // The extra 1 is the centre pixel: a reach of 2 gives 5 x 5 pixels.
  return Rect{centre.x - kHandleReach, centre.y - kHandleReach, 2 * kHandleReach + 1,
              2 * kHandleReach + 1};
}

}  // namespace

void CurveGraph::PaintGrid(Canvas& canvas, Colour colour, std::span<const Point> crossings) const {
  canvas.SetPen(Pen{colour, 1});
  for (const Point& at : crossings) {
    canvas.Line(Point{at.x, square.y}, Point{at.x, square.Bottom()});
    canvas.Line(Point{square.x, at.y}, Point{square.Right(), at.y});
  }
}

CurveGraph TagGraphIn(const Rect& picture) {
  constexpr int kInset = 8;
  return CurveGraph{Rect{picture.x + kInset, picture.y + kInset, kTagGraphSide, kTagGraphSide}};
}

int HeightOfValue(std::uint16_t value) {
  // 32768 gives 127, and ValueOfHeight(127) gives 32639; a height turned into a value and back is
  // unchanged.
  return value * 255 / 65535;
}

std::uint16_t ValueOfHeight(int height) {
  return static_cast<std::uint16_t>(std::clamp(height, 0, 255) * 65535 / 255);
}

int HitHandle(std::span<const Point> handles, Point at) {
  for (std::size_t k = 0; k < handles.size(); ++k)
    if (HandleSquare(handles[k]).Contains(at.x, at.y)) return static_cast<int>(k);
  return -1;
}

void PaintHandles(Canvas& canvas, Colour colour, HandleLook look, std::span<const Point> handles) {
  canvas.SetPen(Pen{colour, 1});
  for (const Point& at : handles) {
    if (look == HandleLook::kFilled)
      canvas.FillRectangle(HandleSquare(at), colour);
    else
      canvas.Rectangle(HandleSquare(at));
  }
}

}  // namespace dialogs
