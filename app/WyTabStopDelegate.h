#pragma once
// Shows list items with their tabs expanded to stops every eight characters, so the
// columns of the keycode dictionary line up in a fixed-pitch font. The items' own text is
// left as it is.

#include <QStyledItemDelegate>

class TTabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Every row alike, for a list with uniform item sizes: one line of fixed-pitch text as
  // wide as the longest line, sized by character count instead of by the style's full item
  // layout (sizing each row was a good part of the start-up).
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// `text` with every tab replaced by the blanks up to the next multiple of `tab_width`.
QString ExpandTabs(const QString& text, int tab_width);
