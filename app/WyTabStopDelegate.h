#pragma once
// Shows list items with their tabs expanded to stops every eight characters, so the
// columns of the keycode dictionary line up in a fixed-pitch font. The items' own text is
// left as it is.

#include <QStyledItemDelegate>

class TTabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// `text` with every tab replaced by the blanks up to the next multiple of `tab_width`.
QString ExpandTabs(const QString& text, int tab_width);
