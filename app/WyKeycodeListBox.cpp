#include "app/WyKeycodeListBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>

#include "app/WyKeyboardView.h"
#include "app/WyQtText.h"

namespace {

bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A line as a screen reader says it: its columns apart by commas, not by tabs it would
// read out or run together ("KC_NONE\t\t0x00 A" is "KC_NONE, 0x00 A").
QString SpokenLine(const QString& line) {
  static const QRegularExpression columns(QStringLiteral("\\t+"));
  return QString(line).replace(columns, QStringLiteral(", "));
}

}  // namespace

TKeycodeListBox::TKeycodeListBox(QWidget* parent) : QListWidget(parent) {
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
}

void TKeycodeListBox::ShowLines(const std::vector<std::string>& lines) {
  clear();
  QStringList items;
  for (const std::string& line : lines) {
    items << Q(line);
  }
  addItems(items);
  for (int row = 0; row < count(); ++row) {
    item(row)->setData(Qt::AccessibleTextRole, SpokenLine(item(row)->text()));
  }
}

void TKeycodeListBox::SetFilterEdit(QLineEdit* filter) {
  FFilter = filter;
  FFilter->installEventFilter(this);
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

void TKeycodeListBox::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(event->key())) {
    ChooseCurrentLine();
    return;
  }
  QListWidget::keyPressEvent(event);
}

bool TKeycodeListBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FFilter || event->type() != QEvent::KeyPress) {
    return QListWidget::eventFilter(watched, event);
  }
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Down selects the first line before the list takes the focus (which would make the line
  // current without selecting it), so that Enter on the drawing assigns it as well.
  if (key == Qt::Key_Down) {
    MakeFirstLineCurrent();
    setFocus(Qt::TabFocusReason);
    return true;
  }
  if (IsEnter(key)) {
    ChooseCurrentLine();
    return true;
  }
  return QListWidget::eventFilter(watched, event);
}

void TKeycodeListBox::MakeFirstLineCurrent() {
  if (currentRow() < 0 && count() > 0) {
    setCurrentRow(0);
  }
}

void TKeycodeListBox::ChooseCurrentLine() {
  MakeFirstLineCurrent();
  if (QListWidgetItem* item = currentItem()) {
    item->setSelected(true);
    emit KeycodeChosen();
  }
}
