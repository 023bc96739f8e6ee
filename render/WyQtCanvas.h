#pragma once
// The key painter's canvas on a QPainter: outlines in the stroke colour, text in the fill
// colour, coordinates in the painted surface's own units.

#include "keys/WyCanvas.h"

#include <QColor>

class QPainter;

class TQtCanvas : public TWyCanvas {
 public:
  explicit TQtCanvas(QPainter& painter);
  void SetStrokeColor(TAlphaColor color) override;
  void DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners, float opacity,
                TCornerType corner_type) override;
  void SetFillColor(TAlphaColor color) override;
  void FillText(const TRectF& rect, std::string_view text, bool word_wrap, float opacity,
                bool right_to_left, TTextAlign horizontal, TTextAlign vertical) override;
  void DrawPolygon(const std::vector<TPointF>& points, float opacity) override;
  void SetRotation(float angle, TPointF origin) override;

 private:
  QPainter& FPainter;
  QColor FStrokeColor;
  QColor FFillColor;
  bool FTurned = false;  // a rotation is in force: the painter's state before it is saved
};
