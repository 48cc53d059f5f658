#pragma once
// What a dialog draws on when it paints a picture or its own surface: pens, lines, polylines,
// rectangles, text, icons and pictures, in pixels of the dialog's client area. Each front end
// gives its own canvas (a painter on the desktop, a recording in tests).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs/DialogTemplate.h"

namespace dialogs {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Colour&) const = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Pen {
  Colour colour = kBlack;
  int width = 1;
  bool operator==(const Pen&) const = default;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SetPen(const Pen& pen) = 0;
  // A line from `from` to `to`, the end point not drawn (as Windows draws lines).
  virtual void Line(Point from, Point to) = 0;
  virtual void Polyline(const std::vector<Point>& points) = 0;
  // The outline of `rect` with the current pen.
  virtual void Rectangle(const Rect& rect) = 0;
  virtual void FillRectangle(const Rect& rect, Colour colour) = 0;
  // Text in the dialog font, its top-left corner at `at`.
  virtual void Text(Point at, const std::string& text, Colour colour) = 0;
  // A bitmap or icon resource (see Pictures.h), its top-left corner at `at`.
  virtual void DrawImage(Point at, int imageId) = 0;
};

}  // namespace dialogs
