#pragma once
// The question the window asks before a command that cannot be undone: "E2P Clear" erases
// the keymap saved in the keyboard's EEPROM, of which the keyboard keeps no other copy.

#include <functional>

class QWidget;

// Asks before a command that cannot be undone; true to go ahead.
using TConfirmation = std::function<bool()>;

// The question as a message box over `parent`: true for Clear, false for Cancel.
bool ConfirmWithMessageBox(QWidget* parent);
