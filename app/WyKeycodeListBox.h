#pragma once
// The keycode list: a list box whose lines can be dragged onto the keyboard drawing, and
// which owns the keys of the list and of its filter box: Down in the filter moves into the
// list, Enter in either chooses the current line for the selected key.

#include <QListWidget>
#include <string>
#include <vector>

class QLineEdit;

class TKeycodeListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TKeycodeListBox(QWidget* parent = nullptr);

  // Replaces the lines with `lines`, UTF-8 text.
  void ShowLines(const std::vector<std::string>& lines);
  // The filter box above the list, whose Down and Enter the list takes; not owned.
  void SetFilterEdit(QLineEdit* filter);

 signals:
  // Enter: the current line, or the first when none is current (right after typing a
  // filter), is now selected and is to be assigned to the selected key.
  void KeycodeChosen();

 protected:
  QStringList mimeTypes() const override;
  // The dragged line's text as TKeyboardView::DropMimeType.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeFirstLineCurrent();
  void ChooseCurrentLine();

  QLineEdit* FFilter = nullptr;
};
