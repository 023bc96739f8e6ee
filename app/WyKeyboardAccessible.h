#pragma once
// The keyboard drawing as assistive technology sees it (AT-SPI on Linux, UI Automation on
// Windows, both through Qt's bridge): a list named "Keyboard, layer 1, 96 keys" with one
// item per visible key (TKeyAccessible), in key list order. The view reports its changes
// here; this interface compares them with what it last reported and sends the events a
// screen reader announces: the focus moving to the selected key, a key's new name after
// a code was assigned, a new key list.

#include <QAccessibleWidget>
#include <QString>
#include <map>
#include <vector>

class TKeyboardView;
class TWyKey;

class TKeyboardAccessible : public QAccessibleWidget {
 public:
  explicit TKeyboardAccessible(TKeyboardView* view);
  ~TKeyboardAccessible() override;

  // Makes Qt build this interface for every keyboard view; once is enough.
  static void Install();
  // What changed on `view` since the last report: keys, codes, selection, layer.
  static void ReportChanges(TKeyboardView* view);
  // The selected key takes the accessible focus, when the view has the keyboard focus.
  static void ReportFocus(TKeyboardView* view);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  QString text(QAccessible::Text t) const override;

 private:
  // What the last report told: the visible keys in list order with their names, the
  // selected key's item (-1 for none) and the drawing's own name.
  struct TReported {
    std::vector<const TWyKey*> Keys;
    std::vector<QString> Names;
    int Selected = -1;
    QString Name;
  };

  TKeyboardView* View() const;
  // The key list indexes of the visible keys: item i stands for key VisibleKeys()[i].
  std::vector<int> VisibleKeys() const;
  int SelectedItem() const;
  TReported Current() const;
  void SendChanges();
  void SendFocus();
  void Send(QAccessible::Event type, int item);
  // Forgets the item interfaces; the next query makes them anew for the new key list.
  void DropItems();

  TReported FReported;
  mutable std::map<int, QAccessible::Id> FItems;  // key list index -> its item's interface
};
