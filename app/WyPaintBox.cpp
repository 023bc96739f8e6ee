#include "app/WyPaintBox.h"

#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

const QString TPaintBox::DropMimeType = QStringLiteral("application/x-orvane-keycode-line");

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAcceptDrops(true);
}

bool TPaintBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && OnToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = OnToolTip(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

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

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) {
    OnMouseMove(event->position());
  }
}

void TPaintBox::leaveEvent(QEvent* /*event*/) {
  if (OnMouseMove) {
    OnMouseMove(std::nullopt);
  }
}

void TPaintBox::keyPressEvent(QKeyEvent* event) {
  if (!OnKeyDown || !OnKeyDown(*event)) {
    QWidget::keyPressEvent(event);
  }
}

// The focus frame is part of the drawing.
void TPaintBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TPaintBox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TPaintBox::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void TPaintBox::dragMoveEvent(QDragMoveEvent* event) {
  const bool allowed =
      event->mimeData()->hasFormat(DropMimeType) && CanDrop && CanDrop(event->position());
  event->setAccepted(allowed);
  if (allowed) {
    event->acceptProposedAction();
  }
}

void TPaintBox::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasFormat(DropMimeType) || !OnDrop) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  OnDrop(event->position(), QString::fromUtf8(event->mimeData()->data(DropMimeType)));
}
