#include "session/WyKeymapView.h"

#include <algorithm>
#include <utility>

#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyLines.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"
#include "session/WyProjectFile.h"

TWyKeymapView::TWyKeymapView(TWyLines& log, TWyKeymapViewListener& listener)
    : FListener(listener),
      FKeymap(std::make_unique<TWyKeymap>()),
      FKeyPainter(std::make_unique<TWyKeyPainter>()) {
  FKeymap->MemoLog = &log;
}

TWyKeymapView::~TWyKeymapView() = default;

void TWyKeymapView::LoadEmbeddedData(const std::string& exe_dir) {
  FKeymap->LoadSource(exe_dir);
  FDefaultRows = FKeymap->Keymap;
  FKeycodeDictText.SetText(TResourceStream("RC_keycode_dict_txt").Text());
  FKeyPainter->LoadKeyPos(TResourceStream("RC_keypos_csv"));
  FKeyPainter->LoadKeyCode(FKeycodeDictText);
}

// ---- Rows that may be written back ---------------------------------------------------------

bool TWyKeymapView::RowWritable(int32_t layer) const {
  return layer >= 0 && layer < static_cast<int32_t>(FWritableRows.size()) && FWritableRows[layer];
}

void TWyKeymapView::SetRowWritable(int32_t layer, bool writable) {
  if (FWritableRows.size() <= static_cast<std::size_t>(layer)) {
    FWritableRows.resize(layer + 1);
  }
  FWritableRows[layer] = writable;
}

void TWyKeymapView::ForgetEdits() {
  FWritableRows.assign(FWritableRows.size(), false);
}

// ---- Showing and committing ----------------------------------------------------------------

uint8_t& TWyKeymapView::KeymapCell(int32_t layer, int32_t index) {
  auto& table = FKeymap->Keymap;
  if (layer < 0 || layer >= static_cast<int32_t>(table.size()) || index < 0 ||
      index >= static_cast<int32_t>(table[layer].size())) {
    throw EArgumentOutOfRangeException();
  }
  return table[layer][index];
}

TWyKey& TWyKeymapView::KeyAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(FKeyPainter->Objects.size())) {
    throw EArgumentOutOfRangeException();
  }
  return *FKeyPainter->Objects[index];
}

void TWyKeymapView::SelectShownLayer(int32_t layer) {
  FCurrentLayer = layer;
  ShowCurrentLayer();
  FListener.KeysChanged();
}

void TWyKeymapView::ShowCurrentLayer() {
  ShowLayer(FCurrentLayer);
}

void TWyKeymapView::ShowLayer(int32_t layer) {
  for (int32_t i = 0; i < FKeymap->KEYMAP_SIZE; ++i) {
    KeyAt(i).Code = KeymapCell(layer, i);
  }
}

void TWyKeymapView::CommitCurrentLayer() {
  for (int32_t i = 0; i < FKeymap->KEYMAP_SIZE; ++i) {
    KeymapCell(FCurrentLayer, i) = KeyAt(i).Code;
  }
}

TWyKmsLine TWyKeymapView::ViewKmsLine() const {
  return {FKeyPainter->GetKms(), FKeymap->COMMAND_LINE_MAX};
}

TWyKmsLine TWyKeymapView::RowKmsLine(int32_t layer) const {
  std::string text;
  for (int32_t i = 0; i < FKeymap->KEYMAP_SIZE; ++i) {
    text += IntToHex(FKeymap->Keymap.at(layer).at(i), 2);
  }
  return {text, FKeymap->COMMAND_LINE_MAX};
}

std::vector<std::string> TWyKeymapView::FilterKeycodes(std::string_view filter) const {
  const std::string upper = UpperCase(filter);
  std::vector<std::string> lines;
  for (const std::string& line : FKeycodeDictText) {
    if (upper.empty() || UpperCase(line).find(upper) != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

const TWyKey* TWyKeymapView::SelectKeyAt(float x, float y) {
  return FKeyPainter->HitCheck(x, y) ? FKeyPainter->SelectedKey : nullptr;
}

bool TWyKeymapView::SelectKey(int index) {
  if (index < 0 || index >= static_cast<int>(FKeyPainter->Objects.size())) {
    return false;
  }
  FKeyPainter->SelectedKey = FKeyPainter->Objects[index].get();
  return true;
}

// ---- Edits the user can undo ---------------------------------------------------------------

void TWyKeymapView::CopyLayerIntoView(int32_t layer) {
  RecordEdit(ekCopy,
             WyFormat(WyTr("WyKeymapView", "Copy layer %1 into the view"), {std::to_string(layer)}),
             [&] { ShowLayer(layer); });
  FListener.KeysChanged();
}

void TWyKeymapView::AssignKeycode(const std::string& list_line, bool writable) {
  if (FKeyPainter->SelectedKey == nullptr) {
    return;
  }
  const uint8_t code = KeycodeOfListLine(list_line);
  const std::vector<std::string> fields = SplitCommaText(list_line);
  RecordEdit(ekAssign, WyFormat(WyTr("WyKeymapView", "Assign %1"), {fields[0]}), [&] {
    FKeyPainter->SelectedKey->Code = code;
    CommitCurrentLayer();
    if (writable) {
      SetRowWritable(FCurrentLayer, true);
    }
  });
  FListener.KeysChanged();
}

void TWyKeymapView::ReadLayerText(const std::string& text) {
  std::string name = WyFormat(WyTr("WyKeymapView", "Read layer %1 from the keyboard"),
                              {std::to_string(FCurrentLayer)});
  RecordEdit(ekRead, std::move(name), [&] {
    FKeyPainter->SetKms(text);
    CommitCurrentLayer();
    SetRowWritable(FCurrentLayer, false);  // the row is what the keyboard holds
  });
  FListener.KeysChanged();
}

void TWyKeymapView::ReadKeyboardRows(const std::vector<std::string>& texts) {
  RecordEdit(ekReadAll, WyTr("WyKeymapView", "Read keyboard"), [&] {
    for (std::size_t layer = 0; layer < texts.size(); ++layer) {
      const auto row = static_cast<int32_t>(layer);
      for (int32_t i = 0; i < FKeymap->KEYMAP_SIZE; ++i) {
        KeymapCell(row, i) = TryHexToByte(std::string_view(texts[layer]).substr(2 * i, 2)).value();
      }
      SetRowWritable(row, false);  // the row is what the keyboard holds
    }
    ShowCurrentLayer();
  });
  FListener.KeysChanged();
}

void TWyKeymapView::ChangeLayers(const TWyLayerChange& change, bool writable) {
  TWyKeymapTable rows = FKeymap->Keymap;
  const std::vector<int32_t> changed = ApplyLayerChange(rows, change, FDefaultRows);
  RecordEdit(ekLayers, LayerChangeText(change), [&] {
    FKeymap->Keymap = std::move(rows);
    for (const int32_t layer : changed) {
      if (writable) {
        SetRowWritable(layer, true);
      }
    }
    // A view that shows another layer's codes ("Copy From") keeps them unless its row moved.
    if (std::find(changed.begin(), changed.end(), FCurrentLayer) != changed.end()) {
      ShowCurrentLayer();
    }
  });
  FListener.KeysChanged();
}

void TWyKeymapView::ApplyProject(TWyProject&& project, const std::string& source,
                                 std::string text) {
  const int32_t cells = project.Keymap.KEYMAP_SIZE;
  const auto layers = static_cast<int32_t>(project.Keymap.Keymap.size());
  const auto keys = static_cast<int32_t>(project.Keys.size());
  if (cells > 0 && (FCurrentLayer >= layers || keys < cells)) {
    throw WithDetail(
        EArgumentOutOfRangeException(),
        WyFormat(WyTr("WyKeymapView",
                      "%1: %2 layers and %3 keys, but the view shows layer %4 of %5 keys"),
                 {source, std::to_string(layers), std::to_string(keys),
                  std::to_string(FCurrentLayer), std::to_string(cells)}));
  }
  RecordEdit(ekLoad, std::move(text), [&] {
    FKeymap->Apply(std::move(project.Keymap));
    FKeyPainter->ApplyKeypos(std::move(project.Keys));
    ApplyDict(FKeycodeDictText, std::move(project.Dict));
    FWritableRows.assign(FKeymap->Keymap.size(), false);  // sent only by "KMS" or an edit
    ShowCurrentLayer();
  });
}

TWyKeymapEditTarget TWyKeymapView::EditTarget() {
  return {*FKeymap, *FKeyPainter, FKeycodeDictText, FCurrentLayer, FWritableRows};
}

// The edit reaches the listener only when the change went through and changed something;
// a change that failed half-way is reported as an error and is no edit.
template <class TChange>
void TWyKeymapView::RecordEdit(TWyKeymapEditKind kind, std::string text, TChange&& change) {
  auto edit = std::make_shared<TWyKeymapEdit>(EditTarget(), kind, std::move(text));
  change();
  edit->Finish();
  if (!edit->ChangedNothing()) {
    FListener.EditMade(std::move(edit));
  }
}

// ---- Files ---------------------------------------------------------------------------------

void TWyKeymapView::SaveProject(const std::string& file_name) const {
  TIniFile ini(file_name);
  WriteProject(ini, *FKeymap, *FKeyPainter, FKeycodeDictText);
  ini.UpdateFile();
}

void TWyKeymapView::SaveAndLoadKeymapFile(const std::string& file_name) {
  FKeymap->SaveToFile(file_name);
  FKeymap->LoadFromFile(file_name);
}

void TWyKeymapView::SaveKeyPositions(const std::string& file_name) const {
  TIniFile ini(file_name);
  FKeyPainter->KeyposSaveToIni(ini);
  ini.UpdateFile();
}

void TWyKeymapView::LoadKeyPositions(const std::string& file_name) {
  TIniFile ini(file_name);
  FKeyPainter->KeyposLoadFromIni(ini);
  ShowCurrentLayer();
}

void TWyKeymapView::SaveKeycodeDict(const std::string& file_name) const {
  TIniFile ini(file_name);
  DictSaveToIni(ini, FKeycodeDictText);
  ini.UpdateFile();
}

uint8_t KeycodeOfListLine(const std::string& list_line) {
  const std::vector<std::string> fields = SplitCommaText(list_line);
  if (fields.size() < 2) {
    throw EArgumentOutOfRangeException();
  }
  std::string code = fields[1];
  for (std::size_t at = code.find("0x"); at != std::string::npos; at = code.find("0x", at)) {
    code.replace(at, 2, 1, '$');
  }
  return static_cast<uint8_t>(StrToInt(code));
}
