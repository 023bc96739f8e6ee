#include "app/WyPaintBox.h"

#include <QMouseEvent>
#include <QPainter>

void TPaintBox::paintEvent(QPaintEvent* /*event*/) {
  if (OnPaint) {
    QPainter painter(this);
    OnPaint(painter);
  }
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) {
    OnMouseDown(event->button(), event->position());
  }
}
