#pragma once
// A curve's graph in a picture: the square it covers, the grid lines across it and the square
// handles of its control points, with the handle a press takes. Each picture keeps its own
// size, scale and colours; this holds what they draw alike.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dialogs/Canvas.h"

namespace dialogs {

// A handle's square reaches this far each side of its centre.
inline constexpr int kHandleReach = 2;

enum class HandleLook { kFilled, kOutlined };

struct CurveGraph {
  // Every pixel the graph covers; value 0 lies on its bottom row.
  Rect square;

  int BottomRow() const { return square.y + square.height - 1; }
  // For each crossing a vertical line through its x and a horizontal one through its y, each
  // across the whole square.
  void PaintGrid(Canvas& canvas, Colour colour, std::span<const Point> crossings) const;
  // A 256-entry curve: entry i in column i x (width - 1) / 255, `height(value)` above the
  // bottom row.
  template <class Height>
  std::vector<Point> CurvePoints(std::span<const std::uint16_t, 256> curve, Height height) const {
    std::vector<Point> points;
    points.reserve(curve.size());
    for (int i = 0; i < 256; ++i)
      points.push_back(Point{square.x + i * (square.width - 1) / 255,
                             BottomRow() - height(curve[static_cast<std::size_t>(i)])});
    return points;
  }
};

// The tag editors' graph: 256 x 256 pixels, eight in from its picture's top-left corner. On it
// a 16-bit value's height above the bottom row is value x 255 / 65535, truncated, and a height
// stands for the value (height limited to 0 ... 255) x 65535 / 255.
inline constexpr int kTagGraphSide = 256;
CurveGraph TagGraphIn(const Rect& picture);
int HeightOfValue(std::uint16_t value);
std::uint16_t ValueOfHeight(int height);

// The first handle whose square holds `at`, or -1.
int HitHandle(std::span<const Point> handles, Point at);
void PaintHandles(Canvas& canvas, Colour colour, HandleLook look, std::span<const Point> handles);

}  // namespace dialogs
