#pragma once
// Layers rearranged in the keymap's rows: two swapped, one moved to another position (the
// ones between shift), one copied onto another, one cleared to KC_NONE, one reset to the
// firmware's default row. The codes move as they are; nothing else of the keymap changes.

#include <cstdint>
#include <string>
#include <vector>

#include "keymap/WyKeymap.h"

enum class TWyLayerChangeKind : uint8_t { Swap, Move, Copy, Clear, Reset };

struct TWyLayerChange {
  TWyLayerChangeKind Kind = TWyLayerChangeKind::Clear;
  int32_t Layer = 0;  // swap: the one, move and copy: from, clear and reset: the layer
  int32_t Other = 0;  // swap: the other, move and copy: to; not used by clear and reset
};

// The change a command word names ("swap", "move", "copy", "clear", "reset") with its
// layers; raises Exception naming the word or the missing layer.
TWyLayerChange LayerChangeOf(const std::string& word, const std::vector<int32_t>& layers);

// What the change does, for the Edit menu and the command line: "Swap layers 1 and 2".
std::string LayerChangeText(const TWyLayerChange& change);

// Applies `change` to `rows`; `defaults` are the firmware's default rows, read by a reset
// only. Returns the rows whose codes changed, in ascending order. Raises Exception, and
// leaves `rows` as they were, for a layer `rows` (or, for a reset, `defaults`) does not
// have or a default row of another length.
std::vector<int32_t> ApplyLayerChange(TWyKeymapTable& rows, const TWyLayerChange& change,
                                      const TWyKeymapTable& defaults);
