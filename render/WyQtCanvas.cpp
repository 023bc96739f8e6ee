#include "render/WyQtCanvas.h"

#include <QPainter>
#include <QPainterPath>

#include "keys/WyKeyShape.h"
#include "render/WyQtTextBlock.h"

namespace {

QColor ToQColor(TAlphaColor color) {
  return QColor::fromRgba(color);
}

QRectF ToQRectF(const TRectF& rect) {
  return QRectF(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom));
}

// A rectangle whose corners in `corners` are rounded with the given radii, the others square.
QPainterPath RoundedRectPath(const QRectF& r, qreal rx, qreal ry, TCorners corners) {
  QPainterPath path;
  const qreal w = 2 * rx;
  const qreal h = 2 * ry;
  if (corners & crTopLeft) {
    path.arcMoveTo(r.left(), r.top(), w, h, 180);
    path.arcTo(r.left(), r.top(), w, h, 180, -90);
  } else {
    path.moveTo(r.topLeft());
  }
  if (corners & crTopRight) {
    path.arcTo(r.right() - w, r.top(), w, h, 90, -90);
  } else {
    path.lineTo(r.topRight());
  }
  if (corners & crBottomRight) {
    path.arcTo(r.right() - w, r.bottom() - h, w, h, 0, -90);
  } else {
    path.lineTo(r.bottomRight());
  }
  if (corners & crBottomLeft) {
    path.arcTo(r.left(), r.bottom() - h, w, h, 270, -90);
  } else {
    path.lineTo(r.bottomLeft());
  }
  path.closeSubpath();
  return path;
}

int AlignFlags(TTextAlign horizontal, TTextAlign vertical) {
  int flags = 0;
  switch (horizontal) {
    case TTextAlign::taCenter:
      flags |= Qt::AlignHCenter;
      break;
    case TTextAlign::taLeading:
      flags |= Qt::AlignLeft;
      break;
    case TTextAlign::taTrailing:
      flags |= Qt::AlignRight;
      break;
  }
  switch (vertical) {
    case TTextAlign::taCenter:
      flags |= Qt::AlignVCenter;
      break;
    case TTextAlign::taLeading:
      flags |= Qt::AlignTop;
      break;
    case TTextAlign::taTrailing:
      flags |= Qt::AlignBottom;
      break;
  }
  return flags;
}

}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter)
    : FPainter(painter), FStrokeColor(Qt::black), FFillColor(Qt::black) {
  FPainter.setRenderHint(QPainter::Antialiasing);
  FPainter.setRenderHint(QPainter::TextAntialiasing);
}

TQtCanvas::~TQtCanvas() = default;

void TQtCanvas::SetStrokeColor(TAlphaColor color) {
  FStrokeColor = ToQColor(color);
}

void TQtCanvas::SetFillColor(TAlphaColor color) {
  FFillColor = ToQColor(color);
}

// Only round corners are drawn; the other corner shapes are not used by the painter.
void TQtCanvas::DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners,
                         float opacity, TCornerType /*corner_type*/) {
  FPainter.setOpacity(opacity);
  FPainter.setPen(QPen(FStrokeColor, 1));
  FPainter.setBrush(Qt::NoBrush);
  const QRectF r = ToQRectF(rect);
  if (corners == AllCorners) {
    FPainter.drawRoundedRect(r, radius_x, radius_y, Qt::AbsoluteSize);
  } else {
    FPainter.drawPath(RoundedRectPath(r, radius_x, radius_y, corners));
  }
}

void TQtCanvas::FillText(const TRectF& rect, std::string_view text, bool word_wrap, float opacity,
                         bool right_to_left, TTextAlign horizontal, TTextAlign vertical) {
  QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  qtext.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  int flags = AlignFlags(horizontal, vertical);
  if (word_wrap) {
    flags |= Qt::TextWordWrap;
  }
  FPainter.setOpacity(opacity);
  FPainter.setPen(FFillColor);
  const Qt::LayoutDirection direction = right_to_left ? Qt::RightToLeft : Qt::LeftToRight;
  FPainter.setLayoutDirection(direction);
  const QRectF box = ToQRectF(rect);
  if (TQtTextBlock::CanLayOut(qtext, flags, direction, FPainter.font())) {
    TextBlock(qtext, box.size(), flags, direction).Draw(FPainter, box.topLeft());
  } else {
    FPainter.drawText(box, flags, qtext);
  }
}

// The text laid out for a box of that size, laid out now if this canvas has not yet done so
// in the painter's font.
const TQtTextBlock& TQtCanvas::TextBlock(const QString& text, QSizeF box, int flags,
                                         Qt::LayoutDirection direction) {
  if (FPainter.font() != FTextFont) {
    FTextBlocks.clear();
    FTextFont = FPainter.font();
  }
  std::unique_ptr<TQtTextBlock>& block =
      FTextBlocks[{text, box.width(), box.height(), flags, direction}];
  if (!block)
    block = std::make_unique<TQtTextBlock>(text, FPainter.font(), box, flags, direction);
  return *block;
}

QPainterPath RoundedOutlinePath(const std::vector<TPointF>& points, float radius) {
  // A quarter circle as a cubic curve: its control points this far towards the corner.
  constexpr qreal Kappa = 0.5523;
  const auto point = [](TPointF p) { return QPointF(p.X, p.Y); };
  QPainterPath path;
  for (const TWyRoundedCorner& corner : RoundedCorners(points, radius)) {
    const QPointF from = point(corner.From), at = point(corner.At), to = point(corner.To);
    if (path.elementCount() == 0)
      path.moveTo(from);
    else
      path.lineTo(from);
    if (corner.Radius > 0)
      path.cubicTo(from + (at - from) * Kappa, to + (at - to) * Kappa, to);
  }
  path.closeSubpath();
  return path;
}

void TQtCanvas::DrawPolygon(const std::vector<TPointF>& points, float radius, float opacity) {
  FPainter.setOpacity(opacity);
  FPainter.setPen(QPen(FStrokeColor, 1));
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawPath(RoundedOutlinePath(points, radius));
}

void TQtCanvas::SetRotation(float angle, TPointF origin) {
  if (FTurned) {
    FPainter.restore();
    FTurned = false;
  }
  if (angle != 0) {
    FPainter.save();
    FPainter.translate(origin.X, origin.Y);
    FPainter.rotate(angle);
    FPainter.translate(-origin.X, -origin.Y);
    FTurned = true;
  }
}
