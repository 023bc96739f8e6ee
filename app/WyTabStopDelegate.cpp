#include "app/WyTabStopDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {
constexpr int TabWidth = 8;  // characters between tab stops
}  // namespace

void TTabStopDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->text = ExpandTabs(option->text, TabWidth);
}

// With uniform item sizes the list asks once, for its first row, and gives every row that
// size: one row high and as wide as the longest line, so the list scrolls to every line's end.
QSize TTabStopDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  qsizetype characters = 0;
  const QAbstractItemModel* model = index.model();
  for (int row = 0; model != nullptr && row < model->rowCount(index.parent()); ++row) {
    const QString text = model->index(row, index.column(), index.parent()).data().toString();
    characters = std::max(characters, ExpandTabs(text, TabWidth).size());
  }
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
  // The list's font is fixed-pitch: every character is as wide as a blank (in fractions of a
  // pixel, which add up over a line).
  const auto width = static_cast<int>(
      std::ceil(QFontMetricsF(option.font).horizontalAdvance(QLatin1Char(' ')) * characters));
  return QSize(width + 2 * margin, option.fontMetrics.height() + 2);
}

QString ExpandTabs(const QString& text, int tab_width) {
  QString expanded;
  for (const QChar c : text) {
    if (c == QLatin1Char('\t')) {
      expanded += QString(tab_width - expanded.size() % tab_width, QLatin1Char(' '));
    } else {
      expanded += c;
    }
  }
  return expanded;
}
