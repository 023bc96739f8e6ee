#pragma once
// The keycode list: a list box whose lines can be dragged onto the keyboard drawing.

#include <QListWidget>

class TKeycodeListBox : public QListWidget {
 public:
  explicit TKeycodeListBox(QWidget* parent = nullptr);

 protected:
  QStringList mimeTypes() const override;
  // The dragged line's text as TKeyboardView::DropMimeType.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};
