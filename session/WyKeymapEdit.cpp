#include "session/WyKeymapEdit.h"

#include <algorithm>

#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"

namespace {

TWyKeymapSections StoreOf(const TWyKeymap& keymap) {
  TWyKeymapSections store;
  store.kcxx_to_kcxx = keymap.AliasList();
  store.kcxx_to_kc = keymap.CodeList();
  store.SPLIT_KEYBOARD = keymap.SPLIT_KEYBOARD;
  store.NUM_OF_LAYER = keymap.NUM_OF_LAYER;
  store.MATRIX_ROWS = keymap.MATRIX_ROWS;
  store.MATRIX_COLS = keymap.MATRIX_COLS;
  store.KEYMAP_SIZE = keymap.KEYMAP_SIZE;
  store.NUMPIXELS = keymap.NUMPIXELS;
  store.COMMAND_LINE_MAX = keymap.COMMAND_LINE_MAX;
  store.Keymap = keymap.Keymap;
  return store;
}

TWyKeyList CopyOf(const std::vector<TWyKey>& layout) {
  TWyKeyList keys;
  keys.reserve(layout.size());
  for (const TWyKey& key : layout) {
    keys.push_back(std::make_unique<TWyKey>(key));
  }
  return keys;
}

}  // namespace

TWyKeymapEdit::TWyKeymapEdit(TWyKeymapEditTarget target, TWyKeymapEditKind kind, std::string text)
    : FTarget(target), FKind(kind), FText(std::move(text)), FBefore(Capture()) {}

void TWyKeymapEdit::Finish() {
  FAfter = Capture();
}

bool TWyKeymapEdit::ChangedNothing() const {
  return FKind != ekLoad && FBefore.Layer == FAfter.Layer && FBefore.Row == FAfter.Row &&
         FBefore.View == FAfter.View && FBefore.Rows == FAfter.Rows;
}

void TWyKeymapEdit::Undo() const {
  Restore(FBefore);
}

void TWyKeymapEdit::Redo() const {
  Restore(FAfter);
}

TWyKeymapEdit::TState TWyKeymapEdit::Capture() const {
  TState state;
  const TWyKeymap& keymap = FTarget.Keymap;
  const TWyKeyPainter& painter = FTarget.KeyPainter;
  state.Layer = FTarget.CurrentLayer;
  if (state.Layer >= 0 && state.Layer < static_cast<int32_t>(keymap.Keymap.size())) {
    state.Row = keymap.Keymap[state.Layer];
  }
  for (const auto& key : painter.Objects) {
    state.View.push_back(key->Code);
  }
  if (FKind == ekLayers || FKind == ekReadAll) {
    state.Rows = keymap.Keymap;
  }
  if (FKind == ekLoad) {
    state.Store = StoreOf(keymap);
    std::vector<TWyKey> layout;
    for (const auto& key : painter.Objects) {
      layout.push_back(*key);
    }
    state.Layout = std::move(layout);
    state.Dict = FTarget.KeycodeDictText;
    state.WritableRows = FTarget.WritableRows;
  }
  return state;
}

// Every row that undo or redo changes is the user's edit, as a single row is.
void TWyKeymapEdit::RestoreRows(const TWyKeymapTable& rows) const {
  TWyKeymapTable& table = FTarget.Keymap.Keymap;
  std::vector<bool>& writable = FTarget.WritableRows;
  if (writable.size() < rows.size()) {
    writable.resize(rows.size());
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i >= table.size() || table[i] != rows[i]) {
      writable[i] = true;
    }
  }
  table = rows;
}

void TWyKeymapEdit::Restore(const TState& state) const {
  TWyKeymap& keymap = FTarget.Keymap;
  TWyKeyPainter& painter = FTarget.KeyPainter;
  if (state.Store) {
    keymap.Apply(TWyKeymapSections(*state.Store));
    painter.ApplyKeypos(CopyOf(*state.Layout));
    ApplyDict(FTarget.KeycodeDictText, TStringList(*state.Dict));
    FTarget.WritableRows = *state.WritableRows;
  } else if (state.Rows) {
    RestoreRows(*state.Rows);
  } else if (state.Layer >= 0 && state.Layer < static_cast<int32_t>(keymap.Keymap.size()) &&
             keymap.Keymap[state.Layer].size() == state.Row.size() &&
             keymap.Keymap[state.Layer] != state.Row) {
    keymap.Keymap[state.Layer] = state.Row;
    std::vector<bool>& writable = FTarget.WritableRows;
    if (writable.size() <= static_cast<std::size_t>(state.Layer)) {
      writable.resize(state.Layer + 1);
    }
    writable[state.Layer] = true;  // the user changed the row
  }
  if (state.Layer != FTarget.CurrentLayer) {
    return;
  }
  const std::size_t count = std::min(state.View.size(), painter.Objects.size());
  for (std::size_t i = 0; i < count; ++i) {
    painter.Objects[i]->Code = state.View[i];
  }
}
