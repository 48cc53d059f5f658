#pragma once
// A canvas that records what is drawn on it, in order, for tests to read.

#include <string>
#include <vector>

#include "platform/dialogs/Canvas.h"

namespace dialogs {

struct DrawCall {
  enum class Kind { kLine, kPolyline, kRectangle, kFill, kText, kImage };
  Kind kind = Kind::kLine;
  Pen pen;                    // the pen in use (lines, polylines, rectangles)
  std::vector<Point> points;  // lines: from and to; polylines: every point; text, images: at
  Rect rect;                  // rectangles and fills
  Colour colour;              // fills and text
  std::string text;
  int image = 0;
};

class RecordingCanvas : public Canvas {
 public:
  void SetPen(const Pen& pen) override { pen_ = pen; }
  void Line(Point from, Point to) override;
  void Polyline(const std::vector<Point>& points) override;
  void Rectangle(const Rect& rect) override;
  void FillRectangle(const Rect& rect, Colour colour) override;
  void Text(Point at, const std::string& text, Colour colour) override;
  void DrawImage(Point at, int imageId) override;

  std::vector<DrawCall> calls;

  // The calls of one kind, in order.
  std::vector<DrawCall> Calls(DrawCall::Kind kind) const;

 private:
  Pen pen_;
};

}  // namespace dialogs
