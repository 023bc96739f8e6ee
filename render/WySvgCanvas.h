#pragma once
// The key painter's canvas as an SVG 1.1 document of our own: outlines become rectangles,
// paths and polygons, and text is broken into lines by Qt's text layout in the picture's
// font, placed as QPainter places text in a rectangle (cut off at its edges when it does
// not fit), and written one <text> per line. One unit is one point, as on a PDF page.

#include <QFont>
#include <string>
#include <string_view>

#include "keys/WyCanvas.h"

class TWySvgCanvas : public TWyCanvas {
 public:
  // A picture `width` by `height` units; everything drawn is moved by `origin`. Text is
  // set in `font` at one pixel per point.
  TWySvgCanvas(int width, int height, TPointF origin, const QFont& font);
  void SetStrokeColor(TAlphaColor color) override;
  void DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners, float opacity,
                TCornerType corner_type) override;
  void SetFillColor(TAlphaColor color) override;
  void FillText(const TRectF& rect, std::string_view text, bool word_wrap, float opacity,
                bool right_to_left, TTextAlign horizontal, TTextAlign vertical) override;
  void DrawPolygon(const std::vector<TPointF>& points, float radius, float opacity) override;
  void SetRotation(float angle, TPointF origin) override;

  // The SVG file with everything drawn so far, titled `title` (UTF-8).
  std::string Document(std::string_view title) const;

 private:
  std::string StrokeAttributes(float opacity) const;
  // Opens a group whose drawing shows only inside `rect`.
  void BeginClip(const TRectF& rect);
  void AddTextLine(float x, float baseline, std::string_view anchor, bool right_to_left,
                   float opacity, const QString& line);

  int FWidth;
  int FHeight;
  TPointF FOrigin;
  QFont FFont;
  TAlphaColor FStrokeColor = claBlack;
  TAlphaColor FFillColor = claBlack;
  std::string FBody;     // the drawn elements
  bool FTurned = false;  // a rotation group is open in FBody
  int FClipCount = 0;    // clip paths so far, which number their ids
};
