#pragma once
// The keyboard drawing: shows the key painter's keys as large as the widget allows and owns
// what the user does on it (clicks, arrow keys, the hover tint, the key tooltip, keycode
// lines dragged in). What that means for the keymap it reports to the window by signals.
//
// The key painter draws and hit-tests in its own units; the view maps between those and
// its own coordinates with one transform (KeyTransform).
//
// Screen readers see the drawing as a list of its keys (app/WyKeyboardAccessible.h).

#include <QTransform>
#include <QWidget>
#include <cstdint>

class QPainter;
class QPainterPath;
class TWyKey;
class TWyKeyPainter;

class TKeyboardView : public QWidget {
  Q_OBJECT

 public:
  explicit TKeyboardView(QWidget* parent = nullptr);

  // The keys to show; not owned. Until set the view is empty.
  void SetKeyPainter(const TWyKeyPainter* painter);
  const TWyKeyPainter* KeyPainter() const { return FPainter; }
  // The keys' codes, the selected key, the key list or the layer on screen (`layer`)
  // changed: repaints and tells assistive technology what changed.
  void KeysChanged(int32_t layer);
  int32_t Layer() const { return FLayer; }

  // Painter units to the view's coordinates: the visible keys centred and as large as the
  // view allows, at most MaxScale.
  QTransform KeyTransform() const;
  // The visible key under `position` (view coordinates), -1 for none.
  int KeyAt(QPointF position) const;
  // The keys on `painter`, which works in painter units, in the colours of the view's
  // palette (app/WySchemeCanvas.h); nothing until a key painter is set.
  void DrawKeys(QPainter& painter) const;

  // What may be dropped: the text of one keycode list line.
  static const QString DropMimeType;
  // The largest magnification: keys beyond twice their size only waste the space.
  static constexpr double MaxScale = 2;

 signals:
  // The drawing needs painting; `painter` works in painter units.
  void Paint(QPainter& painter);
  // A mouse button was pressed at `position`, in painter units to a tenth.
  void MouseDown(QPointF position);
  // The arrow keys, Home or End chose key `index` of the layout.
  void KeyChosen(int index);
  // Enter: the keycode list's current line is to be assigned to the selected key.
  void AssignRequested();
  // A keycode list line was dropped on a key at `position`, in painter units.
  void CodeDropped(QPointF position, const QString& line);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The view's point `position` in painter units.
  QPointF KeyUnits(QPointF position) const;
  int SelectedIndex() const;
  // The outline of `key` in painter units.
  QPainterPath KeyOutline(const TWyKey& key) const;
  // The tint over the key under the pointer and the focus frame around the drawing.
  void PaintFocusAndHover(QPainter& painter);
  // "KC_A 0x04": the name and number of the code the key under `position` shows.
  QString KeyToolTip(QPointF position) const;
  void SetHoveredKey(int index);

  const TWyKeyPainter* FPainter = nullptr;
  int32_t FLayer = 0;
  int FHoveredKey = -1;  // the key under the pointer or under a drag
};
