#include "app/WySchemeCanvas.h"

#include <algorithm>
#include <cmath>

#include "app/WyAppearance.h"

namespace {

constexpr int MixSteps = 64;

// WCAG 2.1's relative luminance of an sRGB colour.
double Luminance(QColor color) {
  const auto channel = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

// `from` moved the part `t` of the way to `to`.
QColor Mix(QColor from, QColor to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
                          from.alphaF());
}

}  // namespace

TSchemeCanvas::TSchemeCanvas(TWyCanvas& canvas, const QPalette& palette)
    : FCanvas(canvas), FPalette(palette) {}

double TSchemeCanvas::Contrast(QColor a, QColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TAlphaColor TSchemeCanvas::Shown(TAlphaColor color, const QPalette& palette, double contrast) {
  if (!TAppearance::IsDarkPalette(palette))
    return color;
  const QColor asked = QColor::fromRgba(color);
  const QColor text = palette.color(QPalette::WindowText);
  if (asked.hsvSaturation() == 0) {
    QColor ink = text;
    ink.setAlpha(asked.alpha());
    return ink.rgba();
  }
  const QColor window = palette.color(QPalette::Window);
  for (int step = 0; step < MixSteps; ++step) {
    const QColor shown = Mix(asked, text, static_cast<double>(step) / MixSteps);
    if (Contrast(shown, window) >= contrast)
      return shown.rgba();
  }
  return Mix(asked, text, 1).rgba();
}

TAlphaColor TSchemeCanvas::ShownOnce(std::map<TAlphaColor, TAlphaColor>& known, TAlphaColor color,
                                     double contrast) {
  const auto found = known.find(color);
  if (found != known.end())
    return found->second;
  return known[color] = Shown(color, FPalette, contrast);
}

void TSchemeCanvas::SetStrokeColor(TAlphaColor color) {
  FCanvas.SetStrokeColor(ShownOnce(FStrokeColors, color, OutlineContrast));
}

void TSchemeCanvas::DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners,
                             float opacity, TCornerType corner_type) {
  FCanvas.DrawRect(rect, radius_x, radius_y, corners, opacity, corner_type);
}

void TSchemeCanvas::SetFillColor(TAlphaColor color) {
  FCanvas.SetFillColor(ShownOnce(FFillColors, color, TextContrast));
}

void TSchemeCanvas::FillText(const TRectF& rect, std::string_view text, bool word_wrap,
                             float opacity, bool right_to_left, TTextAlign horizontal,
                             TTextAlign vertical) {
  FCanvas.FillText(rect, text, word_wrap, opacity, right_to_left, horizontal, vertical);
}

void TSchemeCanvas::DrawPolygon(const std::vector<TPointF>& points, float radius, float opacity) {
  FCanvas.DrawPolygon(points, radius, opacity);
}

void TSchemeCanvas::SetRotation(float angle, TPointF origin) {
  FCanvas.SetRotation(angle, origin);
}
