#include "render/WySvgCanvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "keys/WyKeyShape.h"

namespace {

// A coordinate or size: at most three decimals, no trailing zeros, a dot whatever the locale.
std::string Number(double value) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string text(buffer, error == std::errc() ? end : buffer);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
      text.pop_back();
  }
  return text == "-0" || text.empty() ? "0" : text;
}

std::string Point(TPointF point) {
  return Number(point.X) + "," + Number(point.Y);
}

// The x, y, width and height attributes of `rect`, whichever way round its sides are given.
std::string RectAttributes(const TRectF& rect) {
  return " x=\"" + Number(std::min(rect.Left, rect.Right)) + "\" y=\"" +
         Number(std::min(rect.Top, rect.Bottom)) + "\" width=\"" + Number(std::abs(rect.Width())) +
         "\" height=\"" + Number(std::abs(rect.Height())) + "\"";
}

// `text` as XML character data or attribute value: markup characters and quotes as entities,
// and the characters XML does not allow at all (most control characters) left out.
std::string XmlText(const QString& text) {
  QString xml;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'&') {
      xml += QStringLiteral("&amp;");
    } else if (u == u'<') {
      xml += QStringLiteral("&lt;");
    } else if (u == u'>') {
      xml += QStringLiteral("&gt;");
    } else if (u == u'"') {
      xml += QStringLiteral("&quot;");
    } else if (u == u'\'') {
      xml += QStringLiteral("&apos;");
    } else if ((u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r') && u != 0xFFFE &&
               u != 0xFFFF) {
      xml += c;
    }
  }
  return xml.toStdString();
}

// "#RRGGBB" of an ARGB colour.
std::string ColorText(TAlphaColor color) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text = "#";
  for (int shift = 20; shift >= 0; shift -= 4)
    text += Digits[(color >> shift) & 0xF];
  return text;
}

// ` name="…"` for an opacity below 1, nothing for a full one.
std::string OpacityAttribute(std::string_view name, double opacity) {
  return opacity < 1 ? " " + std::string(name) + "=\"" + Number(std::max(0.0, opacity)) + "\"" : "";
}

double Alpha(TAlphaColor color) {
  return (color >> 24) / 255.0;
}

// `font` as measured at 72 dots per inch: one pixel per point, as the picture's units are.
QFont AtOnePixelPerPoint(const QFont& font) {
  QImage device(1, 1, QImage::Format_Mono);
  device.setDotsPerMeterX(2835);  // 72 dpi
  device.setDotsPerMeterY(2835);
  return QFont(font, &device);
}

// The text as QPainter reads text to draw in a rectangle: CR LF and LF start a new line, a
// lone CR is a blank.
QString LayoutText(std::string_view text) {
  QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  qtext.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  qtext.replace(u'\n', QChar::LineSeparator);
  qtext.replace(u'\r', u' ');
  return qtext;
}

// Breaks the layout's text into lines of `width` and stacks them as QPainter does in a
// rectangle: the font's leading between lines, every line on a whole unit, and no further
// line once `room` is filled. Returns the height the lines take.
qreal StackLines(QTextLayout& layout, qreal width, qreal room) {
  const qreal leading = QFontMetricsF(layout.font()).leading();
  qreal height = -leading;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max<qreal>(0, width));
    height = std::ceil(height + leading);
    line.setPosition(QPointF(0, height));
    height += line.ascent() + line.descent();
    if (height >= room)
      break;
  }
  layout.endLayout();
  return height;
}

// The width of the layout's widest line.
qreal WidestLine(const QTextLayout& layout) {
  qreal width = 0;
  for (int i = 0; i < layout.lineCount(); ++i)
    width = std::max(width, layout.lineAt(i).naturalTextWidth());
  return width;
}

// The text of `line` without the blanks and the line break at its end.
QString LineText(const QTextLayout& layout, const QTextLine& line) {
  QString text = layout.text().mid(line.textStart(), line.textLength());
  qsizetype length = text.size();
  while (length > 0 && text.at(length - 1).isSpace())
    --length;
  text.truncate(length);
  return text;
}

// Where on the horizontal `horizontal` puts text in `rect` and the SVG anchor that puts it
// there. Leading and trailing are the reading direction's start and end, as SVG's anchors are.
std::pair<float, std::string_view> Anchor(const TRectF& rect, TTextAlign horizontal,
                                          bool right_to_left) {
  switch (horizontal) {
    case TTextAlign::taLeading:
      return {right_to_left ? rect.Right : rect.Left, "start"};
    case TTextAlign::taTrailing:
      return {right_to_left ? rect.Left : rect.Right, "end"};
    case TTextAlign::taCenter:
      break;
  }
  return {(rect.Left + rect.Right) / 2, "middle"};
}

// How far down in `rect` text of `height` starts.
qreal VerticalOffset(const TRectF& rect, TTextAlign vertical, qreal height) {
  switch (vertical) {
    case TTextAlign::taLeading:
      return 0;
    case TTextAlign::taTrailing:
      return rect.Height() - height;
    case TTextAlign::taCenter:
      break;
  }
  return (rect.Height() - height) / 2;
}

// The font as SVG presentation attributes, with the generic sans-serif behind the family
// for viewers that lack it.
std::string FontAttributes(const QFont& font) {
  const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
  std::string attributes = " font-family=\"" + XmlText(font.family()) + ", sans-serif\"" +
                           " font-size=\"" + Number(size) + "\"" + " font-weight=\"" +
                           std::to_string(font.weight()) + "\"";
  if (font.style() != QFont::StyleNormal)
    attributes +=
        font.style() == QFont::StyleItalic ? " font-style=\"italic\"" : " font-style=\"oblique\"";
  return attributes;
}

}  // namespace

TWySvgCanvas::TWySvgCanvas(int width, int height, TPointF origin, const QFont& font)
    : FWidth(width), FHeight(height), FOrigin(origin), FFont(AtOnePixelPerPoint(font)) {}

void TWySvgCanvas::SetStrokeColor(TAlphaColor color) {
  FStrokeColor = color;
}

void TWySvgCanvas::SetFillColor(TAlphaColor color) {
  FFillColor = color;
}

std::string TWySvgCanvas::StrokeAttributes(float opacity) const {
  return " stroke=\"" + ColorText(FStrokeColor) + "\"" +
         OpacityAttribute("stroke-opacity", Alpha(FStrokeColor)) +
         OpacityAttribute("opacity", opacity);
}

// Only round corners are drawn; the other corner shapes are not used by the painter.
void TWySvgCanvas::DrawRect(const TRectF& rect, float radius_x, float radius_y, TCorners corners,
                            float opacity, TCornerType /*corner_type*/) {
  if (corners == AllCorners) {
    FBody += "<rect" + RectAttributes(rect) + " rx=\"" + Number(radius_x) + "\" ry=\"" +
             Number(radius_y) + "\"" + StrokeAttributes(opacity) + "/>\n";
    return;
  }
  const float left = std::min(rect.Left, rect.Right);
  const float top = std::min(rect.Top, rect.Bottom);
  const float right = std::max(rect.Left, rect.Right);
  const float bottom = std::max(rect.Top, rect.Bottom);
  // Clockwise from the top-left: each corner, and the points where its arc starts and ends.
  struct TCorner {
    TCorners Bit;
    TPointF At, ArcFrom, ArcTo;
  };
  const TCorner outline[] = {
      {crTopLeft, {left, top}, {left, top + radius_y}, {left + radius_x, top}},
      {crTopRight, {right, top}, {right - radius_x, top}, {right, top + radius_y}},
      {crBottomRight, {right, bottom}, {right, bottom - radius_y}, {right - radius_x, bottom}},
      {crBottomLeft, {left, bottom}, {left + radius_x, bottom}, {left, bottom - radius_y}},
  };
  const std::string arc = " A" + Number(radius_x) + "," + Number(radius_y) + " 0 0 1 ";
  std::string path;
  for (const TCorner& corner : outline) {
    path += path.empty() ? "M" : " L";
    path += (corners & corner.Bit) ? Point(corner.ArcFrom) + arc + Point(corner.ArcTo)
                                   : Point(corner.At);
  }
  FBody += "<path d=\"" + path + " Z\"" + StrokeAttributes(opacity) + "/>\n";
}

void TWySvgCanvas::DrawPolygon(const std::vector<TPointF>& points, float radius, float opacity) {
  std::string path;
  for (const TWyRoundedCorner& corner : RoundedCorners(points, radius)) {
    path += (path.empty() ? "M" : " L") + Point(corner.From);
    if (corner.Radius > 0) {
      path += " A" + Number(corner.Radius) + "," + Number(corner.Radius) + " 0 0 " +
              (corner.Clockwise ? "1 " : "0 ") + Point(corner.To);
    }
  }
  FBody += "<path d=\"" + path + " Z\"" + StrokeAttributes(opacity) + "/>\n";
}

void TWySvgCanvas::FillText(const TRectF& rect, std::string_view text, bool word_wrap,
                            float opacity, bool right_to_left, TTextAlign horizontal,
                            TTextAlign vertical) {
  QTextLayout layout(LayoutText(text), FFont);
  QTextOption option;
  option.setWrapMode(word_wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
  option.setTextDirection(right_to_left ? Qt::RightToLeft : Qt::LeftToRight);
  layout.setTextOption(option);
  const qreal height = StackLines(layout, rect.Width(), rect.Height());
  const qreal top = rect.Top + VerticalOffset(rect, vertical, height);
  const auto [x, anchor] = Anchor(rect, horizontal, right_to_left);
  // Text that does not fit its rectangle is cut off at the rectangle's edges, as QPainter
  // cuts it.
  const bool clipped = height > rect.Height() || WidestLine(layout) > rect.Width();
  if (clipped)
    BeginClip(rect);
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const QString line_text = LineText(layout, line);
    if (!line_text.isEmpty())
      AddTextLine(x, static_cast<float>(top + line.y() + line.ascent()), anchor, right_to_left,
                  opacity, line_text);
  }
  if (clipped)
    FBody += "</g>\n";
}

void TWySvgCanvas::BeginClip(const TRectF& rect) {
  const std::string id = "clip" + std::to_string(++FClipCount);
  FBody += "<clipPath id=\"" + id + "\"><rect" + RectAttributes(rect) +
           "/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
}

void TWySvgCanvas::AddTextLine(float x, float baseline, std::string_view anchor, bool right_to_left,
                               float opacity, const QString& line) {
  FBody += "<text x=\"" + Number(x) + "\" y=\"" + Number(baseline) + "\" text-anchor=\"" +
           std::string(anchor) + "\"" + (right_to_left ? " direction=\"rtl\"" : "") + " fill=\"" +
           ColorText(FFillColor) + "\"" + OpacityAttribute("fill-opacity", Alpha(FFillColor)) +
           OpacityAttribute("opacity", opacity) + " xml:space=\"preserve\">" + XmlText(line) +
           "</text>\n";
}

void TWySvgCanvas::SetRotation(float angle, TPointF origin) {
  if (FTurned) {
    FBody += "</g>\n";
    FTurned = false;
  }
  if (angle != 0) {
    FBody += "<g transform=\"rotate(" + Number(angle) + " " + Number(origin.X) + " " +
             Number(origin.Y) + ")\">\n";
    FTurned = true;
  }
}

std::string TWySvgCanvas::Document(std::string_view title) const {
  const std::string width = std::to_string(FWidth);
  const std::string height = std::to_string(FHeight);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         width + "pt\" height=\"" + height + "pt\" viewBox=\"0 0 " + width + " " + height +
         "\">\n<title>" +
         XmlText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()))) +
         "</title>\n<g transform=\"translate(" + Point(FOrigin) +
         ")\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\" "
         "stroke-linejoin=\"bevel\"" +
         FontAttributes(FFont) + ">\n" + FBody + (FTurned ? "</g>\n" : "") + "</g>\n</svg>\n";
}
