#include "app/WyKeyAccessible.h"

#include <QCoreApplication>
#include <QWindow>

#include "app/WyKeyboardView.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WySysUtils.h"

TKeyAccessible::TKeyAccessible(TKeyboardView* view, int key_index)
    : FView(view), FKeyIndex(key_index) {}

QString TKeyAccessible::KeyName(const TWyKeyPainter& painter, const TWyKey& key) {
  const QString label = QString::fromStdString(painter.LabelOf(key.Code))
                            .replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  const QString number = QString::fromStdString("0x" + IntToHex(key.Code, 2));
  const TWyKeycode* entry = painter.FindKeycode(key.Code);
  if (entry == nullptr) {
    return label + QStringLiteral(", ") + number +
           QCoreApplication::translate("TKeyAccessible", " (no keycode name)");
  }
  return label + QStringLiteral(", ") + QString::fromStdString(entry->KC_XX) + QStringLiteral(" ") +
         number;
}

const TWyKey* TKeyAccessible::Key() const {
  if (FView == nullptr || FView->KeyPainter() == nullptr) {
    return nullptr;
  }
  const TWyKeyList& keys = FView->KeyPainter()->Objects;
  if (FKeyIndex < 0 || FKeyIndex >= static_cast<int>(keys.size()) || !keys[FKeyIndex]->Visible) {
    return nullptr;
  }
  return keys[FKeyIndex].get();
}

bool TKeyAccessible::isValid() const {
  return Key() != nullptr;
}

// A key is no object of its own: it is drawn by the view.
QObject* TKeyAccessible::object() const {
  return nullptr;
}

QWindow* TKeyAccessible::window() const {
  return FView != nullptr ? FView->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TKeyAccessible::parent() const {
  return FView != nullptr ? QAccessible::queryAccessibleInterface(FView) : nullptr;
}

QAccessibleInterface* TKeyAccessible::child(int /*index*/) const {
  return nullptr;
}

int TKeyAccessible::childCount() const {
  return 0;
}

int TKeyAccessible::indexOfChild(const QAccessibleInterface* /*child*/) const {
  return -1;
}

QAccessibleInterface* TKeyAccessible::childAt(int /*x*/, int /*y*/) const {
  return nullptr;
}

QString TKeyAccessible::text(QAccessible::Text t) const {
  const TWyKey* key = Key();
  if (key == nullptr || t != QAccessible::Name) {
    return {};
  }
  return KeyName(*FView->KeyPainter(), *key);
}

// The name follows the key's code; it is not set from outside.
void TKeyAccessible::setText(QAccessible::Text /*t*/, const QString& /*text*/) {}

// Where the key is drawn, on the screen.
QRect TKeyAccessible::rect() const {
  const TWyKey* key = Key();
  if (key == nullptr) {
    return {};
  }
  const TRectF bounds = FView->KeyPainter()->GetKeyBounds(*key);
  const QRectF in_view = FView->KeyTransform().mapRect(
      QRectF(bounds.Left, bounds.Top, bounds.Width(), bounds.Height()));
  return in_view.toAlignedRect().translated(FView->mapToGlobal(QPoint(0, 0)));
}

// A list item: a screen reader says which key of how many it is and whether it is
// selected, and arrow keys moving through the items are what it expects of a list.
QAccessible::Role TKeyAccessible::role() const {
  return QAccessible::ListItem;
}

QAccessible::State TKeyAccessible::state() const {
  QAccessible::State state;
  const TWyKey* key = Key();
  if (key == nullptr) {
    state.invalid = true;
    return state;
  }
  state.selectable = true;
  state.focusable = true;
  state.selected = FView->KeyPainter()->SelectedKey == key;
  state.focused = state.selected && FView->hasFocus();
  state.invisible = !FView->isVisible();
  return state;
}
