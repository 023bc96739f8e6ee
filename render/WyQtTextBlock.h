#pragma once
// Text laid out in a box the way QPainter::drawText(rect, flags, text) lays it out, kept so
// that one legend is laid out (shaped, broken into lines) once and drawn in every box of the
// same size: many keys of a keyboard show the same legend. Drawing it gives the pixels
// drawText gives. It lays out word-wrapped text aligned left or centred; for what else
// drawText can do (right alignment, single lines, tab expansion, mnemonics, length
// variants, underlined fonts), CanLayOut says no.

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

class QPainter;

class TQtTextBlock {
 public:
  // True when a block of `flags` for `text` in `font` draws as drawText draws it.
  static bool CanLayOut(const QString& text, int flags, Qt::LayoutDirection direction,
                        const QFont& font);

  TQtTextBlock(const QString& text, const QFont& font, QSizeF box, int flags,
               Qt::LayoutDirection direction);
  TQtTextBlock(const TQtTextBlock&) = delete;
  TQtTextBlock& operator=(const TQtTextBlock&) = delete;

  // Draws the text in the box of the block's size at `top_left`, in the painter's pen.
  void Draw(QPainter& painter, QPointF top_left) const;

 private:
  void LayOutLines(QSizeF box);

  QTextLayout FLayout;
  QSizeF FBox;
  int FFlags;
  qreal FWidth = 0;   // the widest line
  qreal FHeight = 0;  // all lines
};
