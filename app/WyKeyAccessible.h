#pragma once
// One key of the keyboard drawing as assistive technology sees it: an item of the drawing's
// list, named as the key reads plus its code ("Q, KC_Q 0x71"), selected when it is the
// selected key and focused when it is while the drawing has the keyboard focus.

#include <QAccessibleInterface>
#include <QPointer>

class TKeyboardView;
class TWyKey;
class TWyKeyPainter;

class TKeyAccessible : public QAccessibleInterface {
 public:
  // Key `key_index` of the view's key list.
  TKeyAccessible(TKeyboardView* view, int key_index);

  // "Q, KC_Q 0x71": the label the key shows (lines joined by a blank), its code's name and
  // number; a code the catalog lacks is said to have no name.
  static QString KeyName(const TWyKeyPainter& painter, const TWyKey& key);

  int KeyIndex() const { return FKeyIndex; }

  bool isValid() const override;
  QObject* object() const override;
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

 private:
  // The key, or none once the view or its key list no longer has it.
  const TWyKey* Key() const;

  QPointer<TKeyboardView> FView;
  int FKeyIndex;
};
