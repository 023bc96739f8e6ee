#pragma once
// The keymap as a firmware keymap header (keymap.h), in the shape the header import reads:
// the keymap's own aliases, a check of the layer count and size against config.h, and the
// keymap array with one line per matrix row.

#include <string>

class TWyKeymap;

// Every layer of `keymap`. A code is written by a name of the store's name lists that the
// import turns back into that code (the keymap's own aliases first, then the keycode
// header's names); a code without a name gets a define of its own, KC_0x<hex>.
std::string KeymapHeaderText(const TWyKeymap& keymap);

// Writes KeymapHeaderText(keymap) to `file_name`, replacing it only once the whole text is
// written. Raises EInOutError naming the file and the system's reason.
void SaveKeymapHeader(const TWyKeymap& keymap, const std::string& file_name);
// Writes `text` as file `file_name`, which it replaces only once fully written. Raises
// EInOutError "cannot write <file>: <the system's reason>".
void SaveTextFile(const std::string& file_name, const std::string& text);
