/*
 * Turns each drawing call into a DrawCall appended to one list, so the list order is the drawing
 * order. Each entry copies the current pen, and a later SetPen leaves earlier entries unchanged.
 * Fields that a kind does not use stay empty or zero.
 */
#include "platform/dialogs/RecordingCanvas.h"

namespace dialogs {

void RecordingCanvas::Line(Point from, Point to) {
  calls.push_back(DrawCall{DrawCall::Kind::kLine, pen_, {from, to}, {}, {}, {}, 0});
}

void RecordingCanvas::Polyline(const std::vector<Point>& points) {
  calls.push_back(DrawCall{DrawCall::Kind::kPolyline, pen_, points, {}, {}, {}, 0});
}

void RecordingCanvas::Rectangle(const Rect& rect) {
  calls.push_back(DrawCall{DrawCall::Kind::kRectangle, pen_, {}, rect, {}, {}, 0});
}

void RecordingCanvas::FillRectangle(const Rect& rect, Colour colour) {
  calls.push_back(DrawCall{DrawCall::Kind::kFill, pen_, {}, rect, colour, {}, 0});
}

void RecordingCanvas::Text(Point at, const std::string& text, Colour colour) {
  calls.push_back(DrawCall{DrawCall::Kind::kText, pen_, {at}, {}, colour, text, 0});
}

void RecordingCanvas::DrawImage(Point at, int imageId) {
  calls.push_back(DrawCall{DrawCall::Kind::kImage, pen_, {at}, {}, {}, {}, imageId});
}

// Returns copies, which stay valid when more is drawn; the result is empty when nothing of that
// kind was recorded.
std::vector<DrawCall> RecordingCanvas::Calls(DrawCall::Kind kind) const {
  std::vector<DrawCall> found;
  for (const DrawCall& call : calls)
    if (call.kind == kind) found.push_back(call);
  return found;
}

}  // namespace dialogs
