#pragma once
// One change of the keymap the user can undo and redo: a keycode assigned, a layer copied
// into the view, layers rearranged, a layer read from the keyboard, a project loaded. It
// records what the change touched before and after; undo and redo put that back into the
// session. Nothing is sent to the keyboard.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keymap/WyKeymap.h"
#include "keys/WyKey.h"
#include "runtime/WyStringList.h"

class TWyKeyPainter;

// What an edit acts on: the keymap store, the key layout with its codes, the keycode
// dictionary text, the layer on screen and which rows a layer change may write back to the
// keyboard, all owned elsewhere and outliving the edit.
struct TWyKeymapEditTarget {
  TWyKeymap& Keymap;
  TWyKeyPainter& KeyPainter;
  TStringList& KeycodeDictText;
  const int32_t& CurrentLayer;
  std::vector<bool>& WritableRows;
};

enum TWyKeymapEditKind : uint8_t {
  ekAssign,   // a keycode assigned to a key; the view became the layer's row
  ekCopy,     // another layer copied into the view
  ekRead,     // a layer read from the keyboard
  ekLoad,     // a project loaded: store, key layout and dictionary
  ekReadAll,  // every layer read from the keyboard
  ekLayers    // layers rearranged: every row
};

class TWyKeymapEdit {
 public:
  // Records the state before the change.
  TWyKeymapEdit(TWyKeymapEditTarget target, TWyKeymapEditKind kind, std::string text);
  // Records the state after the change.
  void Finish();
  // The change left the layer's row and the view as they were (a project load always
  // counts as a change). A row read or edited to what it held is no change, and so are
  // layers rearranged into the rows they were.
  bool ChangedNothing() const;
  // Puts the state before (Undo) or after (Redo) the change back. A row or view of a
  // layer other than the one on screen goes back into the store only: the view keeps
  // showing the current layer.
  void Undo() const;
  void Redo() const;

  TWyKeymapEditKind Kind() const { return FKind; }
  // What the change did, for the Edit menu: "Assign KC_A".
  const std::string& Text() const { return FText; }

 private:
  // A row that undo or redo changes is the user's edit: a layer change writes it back. A
  // project load comes back with what it replaced, which rows were edited included.
  struct TState {
    int32_t Layer = 0;          // the layer on screen
    std::vector<uint8_t> Row;   // keymap row Layer
    std::vector<uint8_t> View;  // the codes the keys show
    // Every row, for layers rearranged or every layer read.
    std::optional<TWyKeymapTable> Rows;
    // What a project load replaces besides.
    std::optional<TWyKeymapSections> Store;
    std::optional<std::vector<TWyKey>> Layout;
    std::optional<TStringList> Dict;
    std::optional<std::vector<bool>> WritableRows;
  };

  TState Capture() const;
  void Restore(const TState& state) const;
  void RestoreRows(const TWyKeymapTable& rows) const;

  TWyKeymapEditTarget FTarget;
  TWyKeymapEditKind FKind;
  std::string FText;
  TState FBefore;
  TState FAfter;
};
