#include "app/WyLedListBox.h"

void TLedListBox::ShowLeds(int count) {
  clear();
  addItem(QStringLiteral("All"));
  for (int n = 1; n <= count; ++n) {
    addItem(QStringLiteral("LED%1").arg(n));
  }
  setCurrentRow(0);
}

int TLedListBox::SelectedLed() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}
