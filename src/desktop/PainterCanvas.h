#pragma once
// A dialog's Canvas on a QPainter: what a page paints on a picture or on its own surface.
// Coordinates are pixels of the dialog's client area; the painter is set up for them.

#include <QFont>
#include <QPainter>

#include "platform/dialogs/Canvas.h"

namespace desktop {

class PainterCanvas : public dialogs::Canvas {
 public:
  PainterCanvas(QPainter& painter, const QFont& font);

  void SetPen(const dialogs::Pen& pen) override;
  void Line(dialogs::Point from, dialogs::Point to) override;
  void Polyline(const std::vector<dialogs::Point>& points) override;
  void Rectangle(const dialogs::Rect& rect) override;
  void FillRectangle(const dialogs::Rect& rect, dialogs::Colour colour) override;
  void Text(dialogs::Point at, const std::string& text, dialogs::Colour colour) override;
  void DrawImage(dialogs::Point at, int imageId) override;

 private:
  QPainter& painter_;
};

QColor ToQColor(dialogs::Colour colour);
// The bitmap or icon resource `imageId`, or a null image when there is none.
QImage ResourceImage(int imageId);

}  // namespace desktop
