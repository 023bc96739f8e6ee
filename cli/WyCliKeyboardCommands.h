#pragma once
// orvane-cli's commands that talk to the keyboard: info, pull, push, diff, led, check and
// eeprom.

#include "cli/WyCliCommand.h"

// The keyboard's version, layer count and LED colour.
void Info(TCliContext& c);
// Reads the chosen layers into a project and writes it. The session takes only a whole
// layer of the project's size: a reply of another length, or more layers than the project
// has, names the keyboard as another one.
void Pull(TCliContext& c);
// Writes the project's layers, then reads each back and compares. With c.Args.Changed it
// reads each layer first and writes only those the keyboard does not hold already.
void Push(TCliContext& c);
// Compares two keymaps, each a project file or the keyboard on a port (c.Args.File and
// c.Args.Other): per layer the keys whose codes differ. c.ExitStatus becomes 1 when they
// differ; an error that keeps them from being compared raises ECliError with status 2.
void Diff(TCliContext& c);
// Sets the colour of every LED or of one. LED lines are not answered, so the LED? reply is
// what shows that the colour arrived. It reports one colour: for every LED it must be the
// colour sent.
void Led(TCliContext& c);
// The rules of WyCliCheck, tried on the keyboard the project describes.
void Check(TCliContext& c);
// Saves, loads or clears the keyboard's EEPROM.
void Eeprom(TCliContext& c);
