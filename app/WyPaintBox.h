#pragma once
// A plain drawing surface: the owner paints it and hears its mouse presses.

#include <QWidget>
#include <functional>

class QPainter;

class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}

  std::function<void(QPainter& painter)> OnPaint;
  std::function<void(Qt::MouseButton button, QPointF position)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};
