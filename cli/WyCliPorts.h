#pragma once
// orvane-cli's commands about the serial ports: ports, doctor and udev-rule.

#include "cli/WyCliCommand.h"

// The port list as the window shows it, or as JSON.
void ListPorts(TCliContext& c);
// Why the port given (or every port) cannot be opened.
void Doctor(TCliContext& c);
// The rule line for the keyboard on the given port, or one line for each USB keyboard in the
// port list (keyboards with the same ids share a line).
void UdevRule(TCliContext& c);
