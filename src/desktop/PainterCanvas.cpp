#include "desktop/PainterCanvas.h"

#include <QImage>
#include <map>

#include "resources/dialogs/Images.h"

namespace desktop {

QColor ToQColor(dialogs::Colour colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

QImage ResourceImage(int imageId) {
  // Made once per image and kept: the busy window draws one on every tick.
  static std::map<int, QImage> made;
  if (const auto found = made.find(imageId); found != made.end()) return found->second;
  const resources::Image* image = resources::FindImage(imageId);
  if (image == nullptr) return {};
  QImage converted(image->width, image->height, QImage::Format_ARGB32);
  for (int y = 0; y < image->height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(converted.scanLine(y));
    for (int x = 0; x < image->width; ++x) row[x] = image->At(x, y);
  }
  return made[imageId] = converted;
}

PainterCanvas::PainterCanvas(QPainter& painter, const QFont& font) : painter_(painter) {
  painter_.setFont(font);
  painter_.setPen(QPen(Qt::black, 1));
  painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::SetPen(const dialogs::Pen& pen) {
  painter_.setPen(QPen(ToQColor(pen.colour), pen.width < 1 ? 1 : pen.width, Qt::SolidLine,
                       Qt::SquareCap, Qt::MiterJoin));
}

void PainterCanvas::Line(dialogs::Point from, dialogs::Point to) {
  // Lines stop short of their end point; for the straight lines that dialogs draw (frames,
  // separators, axes) that is one pixel back along the line.
  int endX = to.x, endY = to.y;
  if (from.y == to.y && from.x != to.x) endX += from.x < to.x ? -1 : 1;
  if (from.x == to.x && from.y != to.y) endY += from.y < to.y ? -1 : 1;
  painter_.drawLine(from.x, from.y, endX, endY);
}

void PainterCanvas::Polyline(const std::vector<dialogs::Point>& points) {
  QList<QPoint> qPoints;
  qPoints.reserve(static_cast<qsizetype>(points.size()));
  for (const dialogs::Point& p : points) qPoints.append(QPoint(p.x, p.y));
  // Curves are antialiased, so that at a scale above 1 they stay smooth; straight lines and
  // frames keep their crisp pixels.
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.drawPolyline(qPoints.constData(), static_cast<int>(qPoints.size()));
  painter_.restore();
}

void PainterCanvas::Rectangle(const dialogs::Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  // The outline lies inside the rectangle, as the pixels x .. x + width - 1.
  painter_.drawRect(rect.x, rect.y, rect.width - 1, rect.height - 1);
}

void PainterCanvas::FillRectangle(const dialogs::Rect& rect, dialogs::Colour colour) {
  painter_.fillRect(rect.x, rect.y, rect.width, rect.height, ToQColor(colour));
}

void PainterCanvas::Text(dialogs::Point at, const std::string& text, dialogs::Colour colour) {
  const QPen pen = painter_.pen();
  painter_.setPen(ToQColor(colour));
  painter_.drawText(QPoint(at.x, at.y + painter_.fontMetrics().ascent()),
                    QString::fromStdString(text));
  painter_.setPen(pen);
}

void PainterCanvas::DrawImage(dialogs::Point at, int imageId) {
  const QImage image = ResourceImage(imageId);
  if (!image.isNull()) painter_.drawImage(at.x, at.y, image);
}

}  // namespace desktop
