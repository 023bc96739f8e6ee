#include "app/WyKeyboardView.h"

#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/WyKeyboardAccessible.h"
#include "app/WySchemeCanvas.h"
#include "keys/WyKeyPainter.h"
#include "render/WyQtCanvas.h"
#include "runtime/WySysUtils.h"
#include "session/WyKeyNavigation.h"

namespace {

constexpr double Border = 8;  // view pixels kept free around the keys
constexpr int HoverAlpha = 48;

QRectF ToQRectF(const TRectF& rect) {
  return {rect.Left, rect.Top, rect.Width(), rect.Height()};
}

}  // namespace

const QString TKeyboardView::DropMimeType = QStringLiteral("application/x-orvane-keycode-line");

TKeyboardView::TKeyboardView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAcceptDrops(true);
  TKeyboardAccessible::Install();
}

void TKeyboardView::SetKeyPainter(const TWyKeyPainter* painter) {
  FPainter = painter;
  FHoveredKey = -1;
  KeysChanged(FLayer);
}

void TKeyboardView::KeysChanged(int32_t layer) {
  FLayer = layer;
  update();
  TKeyboardAccessible::ReportChanges(this);
}

QTransform TKeyboardView::KeyTransform() const {
  const QRectF keys = FPainter != nullptr ? ToQRectF(FPainter->VisibleKeysBounds()) : QRectF();
  const QRectF area = QRectF(rect()).adjusted(Border, Border, -Border, -Border);
  if (keys.isEmpty() || area.isEmpty()) {
    return {};
  }
  const double scale =
      std::min({area.width() / keys.width(), area.height() / keys.height(), MaxScale});
  QTransform transform;
  transform.translate(area.center().x(), area.center().y());
  transform.scale(scale, scale);
  transform.translate(-keys.center().x(), -keys.center().y());
  return transform;
}

QPointF TKeyboardView::KeyUnits(QPointF position) const {
  return KeyTransform().inverted().map(position);
}

int TKeyboardView::KeyAt(QPointF position) const {
  if (FPainter == nullptr) {
    return -1;
  }
  const QPointF at = KeyUnits(position);
  return KeyIndexAt(*FPainter, static_cast<float>(at.x()), static_cast<float>(at.y()));
}

int TKeyboardView::SelectedIndex() const {
  const TWyKeyList& keys = FPainter->Objects;
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    if (keys[i].get() == FPainter->SelectedKey) {
      return i;
    }
  }
  return -1;
}

QPainterPath TKeyboardView::KeyOutline(const TWyKey& key) const {
  if (!key.Rotated() && !key.SecondRect) {
    QPainterPath outline;
    outline.addRoundedRect(ToQRectF(FPainter->GetKeyRect(key)), TWyKeyPainter::CornerRadius,
                           TWyKeyPainter::CornerRadius);
    return outline;
  }
  // A turned or two-rectangle key: its real shape, rounded as the painter draws it.
  return RoundedOutlinePath(FPainter->KeyOutline(key), TWyKeyPainter::CornerRadius);
}

void TKeyboardView::SetHoveredKey(int index) {
  if (index != FHoveredKey) {
    FHoveredKey = index;
    update();
  }
}

// ---- Painting -----------------------------------------------------------------------------

void TKeyboardView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.save();
  painter.setTransform(KeyTransform(), true);
  emit Paint(painter);
  painter.restore();
  PaintFocusAndHover(painter);
}

void TKeyboardView::DrawKeys(QPainter& painter) const {
  if (FPainter == nullptr) {
    return;
  }
  TQtCanvas canvas(painter);
  TSchemeCanvas shown(canvas, palette());
  FPainter->Draw(shown);
}

void TKeyboardView::PaintFocusAndHover(QPainter& painter) {
  if (FPainter != nullptr && FHoveredKey >= 0 &&
      FHoveredKey < static_cast<int>(FPainter->Objects.size())) {
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlpha(HoverAlpha);
    painter.save();
    painter.setTransform(KeyTransform(), true);
    painter.fillPath(KeyOutline(*FPainter->Objects[FHoveredKey]), tint);
    painter.restore();
  }
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

// The focus frame is part of the drawing. The selected key takes the accessible focus once
// Qt has reported the view itself as focused, which it does after this event.
void TKeyboardView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  QMetaObject::invokeMethod(
      this, [this] { TKeyboardAccessible::ReportFocus(this); }, Qt::QueuedConnection);
}

void TKeyboardView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// ---- Mouse and keys -------------------------------------------------------------------------

// The position goes out to a tenth of a unit, finer than a pixel at any scale the view
// uses, so that the log line the window writes stays short.
void TKeyboardView::mousePressEvent(QMouseEvent* event) {
  const QPointF at = KeyUnits(event->position());
  emit MouseDown({std::round(at.x() * 10) / 10, std::round(at.y() * 10) / 10});
}

void TKeyboardView::mouseMoveEvent(QMouseEvent* event) {
  SetHoveredKey(KeyAt(event->position()));
}

void TKeyboardView::leaveEvent(QEvent* /*event*/) {
  SetHoveredKey(-1);
}

void TKeyboardView::keyPressEvent(QKeyEvent* event) {
  if (FPainter == nullptr) {
    QWidget::keyPressEvent(event);
    return;
  }
  const TWyKeyList& keys = FPainter->Objects;
  int chosen = -1;
  switch (event->key()) {
    case Qt::Key_Left:
      chosen = NearestKey(keys, SelectedIndex(), kdLeft);
      break;
    case Qt::Key_Right:
      chosen = NearestKey(keys, SelectedIndex(), kdRight);
      break;
    case Qt::Key_Up:
      chosen = NearestKey(keys, SelectedIndex(), kdUp);
      break;
    case Qt::Key_Down:
      chosen = NearestKey(keys, SelectedIndex(), kdDown);
      break;
    case Qt::Key_Home:
      chosen = FirstVisibleKey(keys);
      break;
    case Qt::Key_End:
      chosen = LastVisibleKey(keys);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit AssignRequested();
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  if (chosen >= 0) {
    emit KeyChosen(chosen);
  }
}

// ---- Tooltip ---------------------------------------------------------------------------------

bool TKeyboardView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = KeyToolTip(help->pos());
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

QString TKeyboardView::KeyToolTip(QPointF position) const {
  const int index = KeyAt(position);
  if (index < 0) {
    return {};
  }
  const uint8_t code = FPainter->Objects[index]->Code;
  const TWyKeycode* entry = FPainter->FindKeycode(code);
  const std::string number = "0x" + IntToHex(code, 2);
  return QString::fromStdString(entry != nullptr ? entry->KC_XX + " " + number : number);
}

// ---- Drag and drop ----------------------------------------------------------------------------

// A keycode line is taken on entry wherever the pointer is: a drag refused on entry gets
// no further moves, and every way into the drawing crosses a gap between keys. Whether it
// may be dropped is decided key by key as it moves, with the tint showing the key.
void TKeyboardView::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasFormat(DropMimeType)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  SetHoveredKey(KeyAt(event->position()));
}

void TKeyboardView::dragMoveEvent(QDragMoveEvent* event) {
  const int key = KeyAt(event->position());
  SetHoveredKey(key);
  if (key >= 0) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TKeyboardView::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
  SetHoveredKey(-1);
}

void TKeyboardView::dropEvent(QDropEvent* event) {
  SetHoveredKey(-1);
  if (!event->mimeData()->hasFormat(DropMimeType) || KeyAt(event->position()) < 0) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit CodeDropped(KeyUnits(event->position()),
                   QString::fromUtf8(event->mimeData()->data(DropMimeType)));
}
