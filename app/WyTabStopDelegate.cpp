#include "app/WyTabStopDelegate.h"

void TTabStopDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->text = ExpandTabs(option->text, 8);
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
