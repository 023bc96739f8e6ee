#include "app/WyConfirmation.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

// The question is the window's: its texts keep the window's translation context.
bool ConfirmWithMessageBox(QWidget* parent) {
  QMessageBox box(
      QMessageBox::Warning, QStringLiteral("Orvane"),
      QCoreApplication::translate("TForm1", "Erase the keymap saved in the keyboard's EEPROM?"),
      QMessageBox::Cancel, parent);
  box.setInformativeText(QCoreApplication::translate(
      "TForm1",
      "The keyboard keeps no other copy. Save it to a project file first if "
      "you may want it back."));
  const QPushButton* clear =
      box.addButton(QCoreApplication::translate("TForm1", "Clear"), QMessageBox::DestructiveRole);
  box.setDefaultButton(QMessageBox::Cancel);
  box.exec();
  return box.clickedButton() == clear;
}
