#pragma once
// The list of LEDs to colour: "All", then "LED1" to the last LED of both halves.

#include <QListWidget>

class TLedListBox : public QListWidget {
 public:
  explicit TLedListBox(QWidget* parent = nullptr) : QListWidget(parent) {}

  // Lists "All" and `count` LEDs; "All" is current.
  void ShowLeds(int count);
  // The row of the selected entry (0 for "All"), -1 for none. The selected entry, not the
  // current one: a deselected list has a current row still.
  int SelectedLed() const;
};
