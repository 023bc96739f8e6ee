#pragma once
// A plain drawing surface: the owner paints it and hears its mouse presses, the pointer's
// moves, keys pressed while it has the focus, tooltip requests and drops.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* parent = nullptr);

  std::function<void(QPainter& painter)> OnPaint;
  std::function<void(Qt::MouseButton button, QPointF position)> OnMouseDown;
  // The pointer moved to `position`; nothing when it left the surface.
  std::function<void(std::optional<QPointF> position)> OnMouseMove;
  // A key pressed while the surface has the focus; true when it was used.
  std::function<bool(const QKeyEvent& event)> OnKeyDown;
  // The tooltip for `position`; empty for none.
  std::function<QString(QPointF position)> OnToolTip;
  // Whether data of DropMimeType may be dropped at `position`, and the drop itself.
  std::function<bool(QPointF position)> CanDrop;
  std::function<void(QPointF position, const QString& text)> OnDrop;
  // What may be dropped: the text of one keycode list line.
  static const QString DropMimeType;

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
  void dropEvent(QDropEvent* event) override;
};
