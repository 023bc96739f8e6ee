#pragma once
// The key painter's canvas on a QPainter: outlines in the stroke colour, text in the fill
// colour, coordinates in the painted surface's own units. Each drawing sets the pen, brush,
// opacity and layout direction it needs and leaves them set (saving and restoring the
// painter's whole state around each key cost more than its outline): whoever draws on
// afterwards saves the painter before the canvas draws and restores it after.

#include "keys/WyCanvas.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>
#include <tuple>

class QPainter;
class QPainterPath;
class TQtTextBlock;

// The closed outline through `points` with its corners rounded by `radius`, as the canvas
// strokes it.
QPainterPath RoundedOutlinePath(const std::vector<TPointF>& points, float radius);

class TQtCanvas : public TWyCanvas {
 public:
  explicit TQtCanvas(QPainter& painter);
  ~TQtCanvas() override;
  void SetStrokeColor(TAlphaColor color) override;
  void DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners, float opacity,
                TCornerType corner_type) override;
  void SetFillColor(TAlphaColor color) override;
  void FillText(const TRectF& rect, std::string_view text, bool word_wrap, float opacity,
                bool right_to_left, TTextAlign horizontal, TTextAlign vertical) override;
  void DrawPolygon(const std::vector<TPointF>& points, float radius, float opacity) override;
  void SetRotation(float angle, TPointF origin) override;

 private:
  // Text, box size, flags and direction of a text laid out in FTextFont.
  using TTextKey = std::tuple<QString, qreal, qreal, int, int>;

  const TQtTextBlock& TextBlock(const QString& text, QSizeF box, int flags,
                                Qt::LayoutDirection direction);

  QPainter& FPainter;
  QColor FStrokeColor;
  QColor FFillColor;
  bool FTurned = false;  // a rotation is in force: the painter's state before it is saved
  std::map<TTextKey, std::unique_ptr<TQtTextBlock>> FTextBlocks;  // laid out on this canvas
  QFont FTextFont;
};
