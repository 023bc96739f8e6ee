#pragma once
// The keyboard orvane-sim and the demo play: the built-in one, the one a firmware folder's
// headers describe, or the one a project file holds.

#include <string>

#include "tools/WyKeyboardSim.h"

// The keyboard of firmware folder `firmware` (config.h, keycode.h, keymap.h; each one missing
// is the built-in one) or of project file `project`; both empty: the built-in keyboard.
// Raises Exception whose detail names the file and what is wrong with it.
TWySimKeyboard ReadSimKeyboard(const std::string& firmware, const std::string& project);
