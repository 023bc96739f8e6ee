#pragma once
// The editing view of a keyboard session: the keymap store, the key layout whose codes show
// the layer on screen, the keycode dictionary text, which rows may be written back to the
// keyboard, and the changes the user can undo. It shows a row on the keys, commits the keys
// into the row, assigns keycodes and applies projects, each change recorded as an edit.
// Nothing here talks to the keyboard; the session decides when a row was read from it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/WyStringList.h"
#include "session/WyKeymapEdit.h"
#include "session/WyKmsLine.h"
#include "session/WyLayerChange.h"

class TWyKey;
class TWyKeyPainter;
class TWyKeymap;
class TWyLines;
struct TWyProject;

// What the window must show when the view changes.
class TWyKeymapViewListener {
 public:
  virtual ~TWyKeymapViewListener() = default;
  // The key layout shows other codes: repaint the drawing.
  virtual void KeysChanged() {}
  // The keymap changed in a way the user can undo: `edit` has been applied.
  virtual void EditMade(std::shared_ptr<TWyKeymapEdit> /*edit*/) {}
};

class TWyKeymapView {
 public:
  // `log` receives the keymap store's log lines; neither is owned.
  TWyKeymapView(TWyLines& log, TWyKeymapViewListener& listener);
  ~TWyKeymapView();
  TWyKeymapView(const TWyKeymapView&) = delete;
  TWyKeymapView& operator=(const TWyKeymapView&) = delete;

  TWyKeymap& Keymap() { return *FKeymap; }
  const TWyKeymap& Keymap() const { return *FKeymap; }
  TWyKeyPainter& KeyPainter() { return *FKeyPainter; }
  const TWyKeyPainter& KeyPainter() const { return *FKeyPainter; }
  TStringList& KeycodeDictText() { return FKeycodeDictText; }
  const TStringList& KeycodeDictText() const { return FKeycodeDictText; }
  int32_t CurrentLayer() const { return FCurrentLayer; }
  // `layer` becomes the layer on screen; the keys keep their codes.
  void SetCurrentLayer(int32_t layer) { FCurrentLayer = layer; }

  // Imports the embedded firmware headers, dictionary and key layout.
  void LoadEmbeddedData(const std::string& exe_dir);

  // ---- Rows that may be written back
  // The user edited row `layer` (assigned, dropped, undid or redid a change of it) since it
  // was last read from or written to the keyboard.
  bool RowWritable(int32_t layer) const;
  void SetRowWritable(int32_t layer, bool writable);
  // The keyboard's layers now come from elsewhere (its EEPROM, another link): no edit is
  // written back over them.
  void ForgetEdits();

  // ---- Showing and committing
  // `layer` becomes the layer on screen and the view shows it.
  void SelectShownLayer(int32_t layer);
  void ShowCurrentLayer();
  // Shows keymap row `layer` on the keys.
  void ShowLayer(int32_t layer);
  // The keys' codes become keymap row CurrentLayer.
  void CommitCurrentLayer();
  // The KMS line of the keys on screen.
  TWyKmsLine ViewKmsLine() const;
  // The KMS line of keymap row `layer`, whatever the keys show.
  TWyKmsLine RowKmsLine(int32_t layer) const;
  // The dictionary lines that contain `filter` (letter case ignored); all when empty.
  std::vector<std::string> FilterKeycodes(std::string_view filter) const;
  // Selects the key at (x, y) of the key painter's units; the key, or none.
  const TWyKey* SelectKeyAt(float x, float y);
  // Selects key `index` of the layout; false (and nothing selected) for an index it does
  // not have.
  bool SelectKey(int index);

  // ---- Edits the user can undo
  // "Copy From": shows keymap row `layer` on the keys; the rows stay as they are.
  void CopyLayerIntoView(int32_t layer);
  // Assigns the code of a keycode list line to the selected key and commits the view;
  // nothing when no key is selected. `writable`: the row becomes writable by it.
  void AssignKeycode(const std::string& list_line, bool writable);
  // Reads a whole layer text into the keys and commits them: the row is what the keyboard
  // holds, so it is not written back.
  void ReadLayerText(const std::string& text);
  // Reads the whole keyboard's layer texts (layer 0 first) into the rows as one edit; the
  // keys show the layer on screen. The rows are what the keyboard holds.
  void ReadKeyboardRows(const std::vector<std::string>& texts);
  // Rearranges the layers (session/WyLayerChange.h) in the store only; the view shows the
  // current layer's new row. `writable`: every row whose codes change becomes writable.
  // Raises, and changes nothing, for a layer the keymap or the default keymap does not have.
  void ChangeLayers(const TWyLayerChange& change, bool writable);
  // The firmware's default rows, which a reset puts back: those of the headers imported last.
  void SetDefaultRows(TWyKeymapTable rows) { FDefaultRows = std::move(rows); }
  // Applies `project` read from `source` as one undoable step named `text`; refuses a
  // project that would leave the current layer or the keys unshowable.
  void ApplyProject(TWyProject&& project, const std::string& source, std::string text);

  // ---- Files
  // Writes the whole working state; a failed save leaves the old file as it was.
  void SaveProject(const std::string& file_name) const;
  // The hidden test buttons: the keymap sections written and read back, the key positions
  // written or read (and the view shown again), the dictionary written.
  void SaveAndLoadKeymapFile(const std::string& file_name);
  void SaveKeyPositions(const std::string& file_name) const;
  void LoadKeyPositions(const std::string& file_name);
  void SaveKeycodeDict(const std::string& file_name) const;

 private:
  // Runs `change` as one edit the user can undo.
  template <class TChange>
  void RecordEdit(TWyKeymapEditKind kind, std::string text, TChange&& change);
  TWyKeymapEditTarget EditTarget();
  uint8_t& KeymapCell(int32_t layer, int32_t index);
  TWyKey& KeyAt(int32_t index);

  TWyKeymapViewListener& FListener;
  std::unique_ptr<TWyKeymap> FKeymap;
  std::unique_ptr<TWyKeyPainter> FKeyPainter;
  TStringList FKeycodeDictText;
  int32_t FCurrentLayer = 0;
  std::vector<bool> FWritableRows;  // see RowWritable
  TWyKeymapTable FDefaultRows;      // see SetDefaultRows
};

// The code of a keycode list line: its second field, "0x" read as hexadecimal.
uint8_t KeycodeOfListLine(const std::string& list_line);
