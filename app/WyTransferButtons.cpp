#include "app/WyTransferButtons.h"

#include <QCoreApplication>
#include <QPushButton>

// The captions keep the window's translation context.
void TTransferButtons::Show(bool connected, bool running) {
  const bool reading = running && FReading;
  FRead.setText(reading ? QCoreApplication::translate("TForm1", "Cancel")
                        : QCoreApplication::translate("TForm1", "Read all"));
  FWrite.setText(running && !reading ? QCoreApplication::translate("TForm1", "Cancel")
                                     : QCoreApplication::translate("TForm1", "Write all"));
  FRead.setEnabled(connected && (!running || reading));
  FWrite.setEnabled(connected && (!running || !reading));
}
