#include "app/WyKeyboardAccessible.h"

#include <QAccessibleEvent>
#include <QCoreApplication>
#include <utility>

#include "app/WyKeyAccessible.h"
#include "app/WyKeyboardView.h"
#include "keys/WyKeyPainter.h"

namespace {

QAccessibleInterface* KeyboardFactory(const QString& /*class_name*/, QObject* object) {
  if (auto* view = qobject_cast<TKeyboardView*>(object)) {
    return new TKeyboardAccessible(view);
  }
  return nullptr;
}

// The view's interface while a screen reader (or a test) listens; none otherwise, so
// that nothing is computed for nobody.
TKeyboardAccessible* ListeningInterface(TKeyboardView* view) {
  if (!QAccessible::isActive()) {
    return nullptr;
  }
  return dynamic_cast<TKeyboardAccessible*>(QAccessible::queryAccessibleInterface(view));
}

}  // namespace

TKeyboardAccessible::TKeyboardAccessible(TKeyboardView* view)
    : QAccessibleWidget(view, QAccessible::List), FReported(Current()) {}

TKeyboardAccessible::~TKeyboardAccessible() {
  DropItems();
}

void TKeyboardAccessible::Install() {
  static const bool installed = [] {
    QAccessible::installFactory(KeyboardFactory);
    return true;
  }();
  (void)installed;
}

void TKeyboardAccessible::ReportChanges(TKeyboardView* view) {
  if (TKeyboardAccessible* accessible = ListeningInterface(view)) {
    accessible->SendChanges();
  }
}

void TKeyboardAccessible::ReportFocus(TKeyboardView* view) {
  TKeyboardAccessible* accessible = ListeningInterface(view);
  if (accessible != nullptr && accessible->SelectedItem() >= 0) {
    accessible->SendFocus();
  }
}

TKeyboardView* TKeyboardAccessible::View() const {
  return static_cast<TKeyboardView*>(widget());
}

std::vector<int> TKeyboardAccessible::VisibleKeys() const {
  std::vector<int> visible;
  if (const TWyKeyPainter* painter = View()->KeyPainter()) {
    for (int i = 0; i < static_cast<int>(painter->Objects.size()); ++i) {
      if (painter->Objects[i]->Visible) {
        visible.push_back(i);
      }
    }
  }
  return visible;
}

int TKeyboardAccessible::SelectedItem() const {
  const TWyKeyPainter* painter = View()->KeyPainter();
  if (painter == nullptr || painter->SelectedKey == nullptr) {
    return -1;
  }
  const std::vector<int> visible = VisibleKeys();
  for (int item = 0; item < static_cast<int>(visible.size()); ++item) {
    if (painter->Objects[visible[item]].get() == painter->SelectedKey) {
      return item;
    }
  }
  return -1;  // an invisible key, selected by a click on its place
}

int TKeyboardAccessible::childCount() const {
  return static_cast<int>(VisibleKeys().size());
}

QAccessibleInterface* TKeyboardAccessible::child(int index) const {
  const std::vector<int> visible = VisibleKeys();
  if (index < 0 || index >= static_cast<int>(visible.size())) {
    return nullptr;
  }
  const int key_index = visible[index];
  if (const auto known = FItems.find(key_index); known != FItems.end()) {
    if (QAccessibleInterface* item = QAccessible::accessibleInterface(known->second)) {
      return item;
    }
  }
  auto* item = new TKeyAccessible(View(), key_index);
  FItems[key_index] = QAccessible::registerAccessibleInterface(item);
  return item;
}

int TKeyboardAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* item = dynamic_cast<const TKeyAccessible*>(child);
  if (item == nullptr || item->parent() != this) {
    return -1;
  }
  const std::vector<int> visible = VisibleKeys();
  for (int index = 0; index < static_cast<int>(visible.size()); ++index) {
    if (visible[index] == item->KeyIndex()) {
      return index;
    }
  }
  return -1;
}

// The key under a point of the screen.
QAccessibleInterface* TKeyboardAccessible::childAt(int x, int y) const {
  const int key_index = View()->KeyAt(View()->mapFromGlobal(QPoint(x, y)));
  const std::vector<int> visible = VisibleKeys();
  for (int index = 0; index < static_cast<int>(visible.size()); ++index) {
    if (visible[index] == key_index) {
      return child(index);
    }
  }
  return nullptr;
}

QAccessibleInterface* TKeyboardAccessible::focusChild() const {
  const int selected = SelectedItem();
  if (View()->hasFocus() && selected >= 0) {
    return child(selected);
  }
  return QAccessibleWidget::focusChild();
}

QString TKeyboardAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) {
    const int keys = childCount();
    return (keys == 1
                ? QCoreApplication::translate("TKeyboardAccessible", "Keyboard, layer %1, %2 key")
                : QCoreApplication::translate("TKeyboardAccessible", "Keyboard, layer %1, %2 keys"))
        .arg(View()->Layer())
        .arg(keys);
  }
  if (t == QAccessible::Description) {
    return QCoreApplication::translate(
        "TKeyboardAccessible",
        "Arrow keys, Home and End choose a key; Enter assigns the keycode list's current line "
        "to it");
  }
  return QAccessibleWidget::text(t);
}

TKeyboardAccessible::TReported TKeyboardAccessible::Current() const {
  TReported now;
  if (const TWyKeyPainter* painter = View()->KeyPainter()) {
    for (const int key_index : VisibleKeys()) {
      const TWyKey& key = *painter->Objects[key_index];
      now.Keys.push_back(&key);
      now.Names.push_back(TKeyAccessible::KeyName(*painter, key));
    }
  }
  now.Selected = SelectedItem();
  now.Name = text(QAccessible::Name);
  return now;
}

// A new key list is announced as such; otherwise each key whose name changed. A moved
// selection moves the focus with it while the view has the keyboard focus.
void TKeyboardAccessible::SendChanges() {
  const TReported before = std::exchange(FReported, Current());
  const bool new_keys = FReported.Keys != before.Keys;
  if (new_keys) {
    DropItems();
    QAccessibleEvent reorder(View(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  } else {
    for (int item = 0; item < static_cast<int>(FReported.Names.size()); ++item) {
      if (FReported.Names[item] != before.Names[item]) {
        Send(QAccessible::NameChanged, item);
      }
    }
  }
  if (FReported.Name != before.Name) {
    QAccessibleEvent renamed(View(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
  if (new_keys || FReported.Selected != before.Selected) {
    if (!new_keys && before.Selected >= 0) {
      Send(QAccessible::SelectionRemove, before.Selected);
    }
    if (FReported.Selected >= 0) {
      Send(QAccessible::Selection, FReported.Selected);
    }
    SendFocus();
  }
}

// The selected key, or the view itself when none is selected.
void TKeyboardAccessible::SendFocus() {
  if (!View()->hasFocus()) {
    return;
  }
  QAccessibleEvent focus(View(), QAccessible::Focus);
  focus.setChild(SelectedItem());
  QAccessible::updateAccessibility(&focus);
}

void TKeyboardAccessible::Send(QAccessible::Event type, int item) {
  QAccessibleEvent event(View(), type);
  event.setChild(item);
  QAccessible::updateAccessibility(&event);
}

void TKeyboardAccessible::DropItems() {
  for (const auto& [key_index, id] : FItems) {
    if (QAccessible::accessibleInterface(id) != nullptr) {
      QAccessible::deleteAccessibleInterface(id);
    }
  }
  FItems.clear();
}
