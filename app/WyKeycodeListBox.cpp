#include "app/WyKeycodeListBox.h"

#include <QMimeData>

#include "app/WyKeyboardView.h"

TKeycodeListBox::TKeycodeListBox(QWidget* parent) : QListWidget(parent) {
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
}

QStringList TKeycodeListBox::mimeTypes() const {
  return {TKeyboardView::DropMimeType};
}

QMimeData* TKeycodeListBox::mimeData(const QList<QListWidgetItem*>& items) const {
  if (items.isEmpty()) {
    return nullptr;
  }
  auto* data = new QMimeData;
  data->setData(TKeyboardView::DropMimeType, items.first()->text().toUtf8());
  return data;
}
