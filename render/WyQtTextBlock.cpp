#include "render/WyQtTextBlock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// Left and right alignment seen from the text's direction, as drawText takes them.
int VisualFlags(int flags, Qt::LayoutDirection direction) {
  if (direction != Qt::RightToLeft || (flags & Qt::AlignAbsolute))
    return flags;
  if (flags & Qt::AlignLeft)
    return (flags & ~Qt::AlignLeft) | Qt::AlignRight;
  if (flags & Qt::AlignRight)
    return (flags & ~Qt::AlignRight) | Qt::AlignLeft;
  return flags;
}

// The text drawText lays out: a line feed breaks the line, a carriage return or a tab is a
// blank.
QString LayoutText(QString text) {
  for (QChar& c : text) {
    if (c == u'\n')
      c = QChar::LineSeparator;
    else if (c == u'\r' || c == u'\t')
      c = u' ';
  }
  return text;
}

}  // namespace

bool TQtTextBlock::CanLayOut(const QString& text, int flags, Qt::LayoutDirection direction,
                             const QFont& font) {
  constexpr int Unsupported = Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic |
                              Qt::TextHideMnemonic | Qt::TextWrapAnywhere | Qt::TextDontPrint |
                              Qt::TextIncludeTrailingSpaces | Qt::TextJustificationForced |
                              Qt::TextForceLeftToRight | Qt::TextForceRightToLeft |
                              Qt::TextLongestVariant | Qt::AlignJustify;
  const bool decorated = font.underline() || font.overline() || font.strikeOut();
  return !text.isEmpty() && (flags & Qt::TextWordWrap) && (flags & Unsupported) == 0 &&
         (VisualFlags(flags, direction) & Qt::AlignRight) == 0 && !decorated &&
         !text.contains(QChar(0x9C));
}

TQtTextBlock::TQtTextBlock(const QString& text, const QFont& font, QSizeF box, int flags,
                           Qt::LayoutDirection direction)
    : FLayout(LayoutText(text), font), FBox(box), FFlags(VisualFlags(flags, direction)) {
  QTextOption option;
  option.setTextDirection(direction);
  option.setAlignment(Qt::AlignLeft);  // the block aligns the lines itself
  FLayout.setTextOption(option);
  FLayout.setCacheEnabled(true);
  LayOutLines(box);
}

// Lines as drawText makes them: each on a whole pixel below the one before, and no more
// than fill the box unless the text may overflow it.
void TQtTextBlock::LayOutLines(QSizeF box) {
  const qreal leading = QFontMetricsF(FLayout.font()).leading();
  FHeight = -leading;
  FLayout.beginLayout();
  for (QTextLine line = FLayout.createLine(); line.isValid(); line = FLayout.createLine()) {
    line.setLineWidth(std::max<qreal>(0, box.width()));
    FHeight = std::ceil(FHeight + leading);
    line.setPosition(QPointF(0, FHeight));
    FHeight += line.ascent() + line.descent();  // without the rounding up of height()
    FWidth = std::max(FWidth, line.naturalTextWidth());
    if (!(FFlags & Qt::TextDontClip) && FHeight >= box.height())
      break;
  }
  FLayout.endLayout();
}

void TQtTextBlock::Draw(QPainter& painter, QPointF top_left) const {
  const QRectF box(top_left, FBox);
  qreal y = 0;
  if (FFlags & Qt::AlignBottom)
    y = FBox.height() - FHeight;
  else if (FFlags & Qt::AlignVCenter)
    y = (FBox.height() - FHeight) / 2;
  const bool centred = (FFlags & Qt::AlignHCenter) != 0;
  const qreal x = centred ? (FBox.width() - FWidth) / 2 : 0;
  const bool clip = !(FFlags & Qt::TextDontClip) &&
                    !box.contains(QRectF(box.x() + x, box.y() + y, FWidth, FHeight));
  if (clip) {
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
  }
  for (int i = 0; i < FLayout.lineCount(); ++i) {
    const QTextLine line = FLayout.lineAt(i);
    const qreal line_x = centred ? (FBox.width() - line.horizontalAdvance()) / 2 : 0;
    line.draw(&painter, QPointF(box.x() + line_x, box.y() + y));
  }
  if (clip)
    painter.restore();
}
