#pragma once
// The key painter's colours as the window shows them. In a light scheme they pass unchanged.
// In a dark one the drawing lies on the palette's dark window colour, where the painter's
// black, red and blue would vanish: black becomes the palette's text colour, and every other
// colour keeps its hue and is lightened towards that text colour until it stands out from the
// window colour by at least OutlineContrast (outlines) or TextContrast (legends), WCAG 2.1's
// contrast ratio with room for the blending of antialiased edges.

#include <QColor>
#include <QPalette>
#include <map>

#include "keys/WyCanvas.h"

class TSchemeCanvas : public TWyCanvas {
 public:
  // Draws on `canvas` with the colours of `palette`'s scheme.
  TSchemeCanvas(TWyCanvas& canvas, const QPalette& palette);

  static constexpr double OutlineContrast = 4.5;  // WCAG asks 3:1 of lines
  static constexpr double TextContrast = 7;       // WCAG asks 4.5:1 of text

  // WCAG 2.1's contrast ratio of two colours, 1 to 21.
  static double Contrast(QColor a, QColor b);
  // `color` as the window shows it on `palette` for a contrast of at least `contrast`.
  static TAlphaColor Shown(TAlphaColor color, const QPalette& palette, double contrast);

  void SetStrokeColor(TAlphaColor color) override;
  void DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners, float opacity,
                TCornerType corner_type) override;
  void SetFillColor(TAlphaColor color) override;
  void FillText(const TRectF& rect, std::string_view text, bool word_wrap, float opacity,
                bool right_to_left, TTextAlign horizontal, TTextAlign vertical) override;
  void DrawPolygon(const std::vector<TPointF>& points, float radius, float opacity) override;
  void SetRotation(float angle, TPointF origin) override;

 private:
  // Shown, worked out once per colour and canvas: the painter asks for the same few colours
  // for every key.
  TAlphaColor ShownOnce(std::map<TAlphaColor, TAlphaColor>& known, TAlphaColor color,
                        double contrast);

  TWyCanvas& FCanvas;
  QPalette FPalette;
  std::map<TAlphaColor, TAlphaColor> FStrokeColors;  // asked for -> shown
  std::map<TAlphaColor, TAlphaColor> FFillColors;
};
