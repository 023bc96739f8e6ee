#include "keymap/WyKeymap.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyLines.h"
#include "runtime/WyRegex.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

// Patterns of the header import; the name is group 2, the value group 3.
const TWyRegex& SplitKeyboardPattern() {
  static const TWyRegex re("(#define)[\t ]+(SPLIT_KEYBOARD)[\t ]+([[:word:]]+)");
  return re;
}
const TWyRegex& NumOfLayerPattern() {
  static const TWyRegex re("(#define)[\t ]+(NUM_OF_LAYER)[\t ]+([[:digit:]]+)");
  return re;
}
const TWyRegex& MatrixRowsPattern() {
  static const TWyRegex re("(#define)[\t ]+(MATRIX_ROWS)[\t ]+([[:digit:]]+)");
  return re;
}
const TWyRegex& MatrixColsPattern() {
  static const TWyRegex re("(#define)[\t ]+(MATRIX_COLS)[\t ]+([[:digit:]]+)");
  return re;
}
const TWyRegex& NumPixelsPattern() {
  static const TWyRegex re("(#define)[\t ]+(NUMPIXELS)[\t ]+([[:digit:]]+)");
  return re;
}
const TWyRegex& CommandLineMaxPattern() {
  static const TWyRegex re("(#define)[\t ]+(COMMAND_LINE_MAX)[\t ]+([[:digit:]]+)");
  return re;
}
const TWyRegex& KeycodeAliasPattern() {
  static const TWyRegex re("(#define)[\t ]+(KC_[[:word:]]+)[\t ]+([[:alpha:]]+[[:word:]]*){1}");
  return re;
}
const TWyRegex& KeymapAliasPattern() {
  static const TWyRegex re("(#define)[\t ]+([[:word:]]+)[\t ]+([[:alpha:]]+[[:word:]]*){1}");
  return re;
}
const TWyRegex& HexCodePattern() {
  static const TWyRegex re("(#define)[\t ]+(KC_[[:word:]]+)[\t ]+0x([[:xdigit:]]+)");
  return re;
}
const TWyRegex& DecimalCodePattern() {
  static const TWyRegex re("(#define)[\t ]+(KC_[[:word:]]+)[\t ]+([[:digit:]]+)");
  return re;
}

constexpr std::string_view KeymapArrayOpening = "uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE] = {";
constexpr std::string_view KeymapArrayClosing = "};";

const char* const AliasSection = "kcxx_to_kcxx";
const char* const CodeSection = "kcxx_to_kc";
const char* const KeymapSection = "keymap";

TStringList ResourceLines(std::string_view name) {
  TStringList lines;
  lines.SetText(TResourceStream(name).Text());
  return lines;
}

TStringList TextLines(std::string_view text) {
  TStringList lines;
  lines.SetText(text);
  return lines;
}

// Group 3 of the first line that matches, or nothing.
std::optional<std::string> FirstValue(const TStringList& lines, const TWyRegex& pattern) {
  for (const std::string& line : lines) {
    if (auto groups = pattern.Match(line)) {
      return (*groups)[3];
    }
  }
  return std::nullopt;
}

// The header's object-like defines whose value is one word, name to word; a later
// define of a name wins. A trailing comment may follow the word.
std::map<std::string, std::string> WordDefines(const TStringList& lines) {
  static const TWyRegex define(
      "^[\t ]*#define[\t ]+([[:word:]]+)[\t ]+([[:word:]]+)[\t ]*(//.*|/\\*.*)?$");
  std::map<std::string, std::string> defines;
  for (const std::string& line : lines) {
    if (auto groups = define.Match(line))
      defines[(*groups)[1]] = (*groups)[2];
  }
  return defines;
}

// Whether the SPLIT_KEYBOARD word stands for 0: "0" itself, or a word the same header
// defines as 0, directly or through other such words (as "#define no 0"). Any other word
// may come from a header not seen here and counts as split.
bool SplitWordIsZero(const TStringList& lines, std::string word) {
  const std::map<std::string, std::string> defines = WordDefines(lines);
  for (std::size_t hops = 0; hops <= defines.size(); ++hops) {
    if (word == "0")
      return true;
    const auto found = defines.find(word);
    if (found == defines.end())
      return false;
    word = found->second;
  }
  return false;  // the words define each other in a circle
}

std::string HexToDecimalText(const std::string& digits) {
  return std::to_string(StrToInt("0x" + digits));
}

using TEntryMaker = std::string (*)(const std::vector<std::string>& groups);

std::string EntryAsWritten(const std::vector<std::string>& groups) {
  return groups[2] + "=" + groups[3];
}

std::string EntryFromHex(const std::vector<std::string>& groups) {
  try {
    return groups[2] + "=" + HexToDecimalText(groups[3]);
  } catch (Exception& e) {
    e.SetDetail(WyFormat(WyTr("WyKeymap", "#define %1 0x%2: the value does not fit 32 bits"),
                         {groups[2], groups[3]}));
    throw;
  }
}

// One pass of the define scan: walks `lines` from the last line to the first, appends an
// entry to `list` for every matching line and removes that line, so no later pass sees it.
void ScanDefines(std::vector<std::string>& lines, const TWyRegex& pattern, TEntryMaker make_entry,
                 TStringList& list) {
  std::vector<std::string> kept;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (auto groups = pattern.Match(*it)) {
      list.Add(make_entry(*groups));
    } else {
      kept.push_back(std::move(*it));
    }
  }
  std::reverse(kept.begin(), kept.end());
  lines = std::move(kept);
}

// Every pattern of the define scan starts with "#define": other lines are never matched, so
// the passes walk only the lines that hold it.
void ScanAllDefines(const TStringList& header, const TWyRegex& alias_pattern, TStringList& aliases,
                    TStringList& codes) {
  std::vector<std::string> lines;
  for (const std::string& line : header) {
    if (line.find("#define") != std::string::npos) {
      lines.push_back(line);
    }
  }
  ScanDefines(lines, alias_pattern, EntryAsWritten, aliases);
  ScanDefines(lines, HexCodePattern(), EntryFromHex, codes);
  ScanDefines(lines, DecimalCodePattern(), EntryAsWritten, codes);
}

// A name list looked up as TStringList::Value does (the first entry of a name wins, letter
// case ignored), through a hash: the keymap array looks up every token in two lists.
class TNameIndex {
 public:
  explicit TNameIndex(const TStringList& list) {
    for (const std::string& line : list) {
      if (const auto equals = line.find('='); equals != std::string::npos) {
        FValues.emplace(UpperCase(std::string_view(line).substr(0, equals)),
                        line.substr(equals + 1));
      }
    }
  }

  const std::string* Value(const std::string& name) const {
    const auto found = FValues.find(UpperCase(name));
    return found == FValues.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<std::string, std::string> FValues;
};

// A body line of the keymap array without separators, brackets and line continuations.
std::string StripArrayLine(const std::string& line) {
  std::string text;
  for (char c : line) {
    if (c != '\\' && c != ',' && c != '{' && c != '}' && c != ';') {
      text.push_back(c);
    }
  }
  return Trim(text);
}

// The tokens of the keymap array's body, in line order.
std::vector<std::string> KeymapArrayTokens(const TStringList& lines) {
  std::vector<std::string> tokens;
  bool in_body = false;
  for (const std::string& line : lines) {
    if (line.find(KeymapArrayOpening) != std::string::npos) {
      in_body = true;
      continue;
    }
    if (!in_body) {
      continue;
    }
    if (line.find(KeymapArrayClosing) != std::string::npos) {
      break;
    }
    std::string text = StripArrayLine(line);
    if (text.empty()) {
      continue;
    }
    for (std::string& token : SplitCommaText(text)) {
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

std::string LayerLogLine(const std::vector<uint8_t>& row, int32_t cells) {
  std::string line;
  for (int32_t i = 0; i < cells; ++i) {
    line += std::to_string(row[i]) + " ";
  }
  return line;
}

// "<layer>-<cell>", written in place: a project holds one such key for every cell.
std::string CellKey(int32_t layer, int32_t cell) {
  constexpr std::size_t IntegerDigits = 11;  // a sign and ten digits
  char text[2 * IntegerDigits + 1];
  char* dash = std::to_chars(text, text + IntegerDigits, layer).ptr;
  *dash = '-';
  char* end = std::to_chars(dash + 1, std::end(text), cell).ptr;
  return std::string(text, end);
}

// A count read from the front of `text` as CellKey writes it: decimal digits, no sign, no
// leading zero; below `limit`. Nothing when `text` does not start with one.
std::optional<int32_t> TakeCellNumber(std::string_view& text, int32_t limit) {
  std::size_t digits = 0;
  int64_t value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && value < limit) {
    value = value * 10 + (text[digits] - '0');
    ++digits;
  }
  if (digits == 0 || value >= limit || (digits > 1 && text[0] == '0'))
    return std::nullopt;
  text.remove_prefix(digits);
  return static_cast<int32_t>(value);
}

// The layer and cell of a key that CellKey writes for a layer below `layers` and a cell
// below `cells`; nothing for any other key.
std::optional<std::pair<int32_t, int32_t>> ParseCellKey(std::string_view key, int32_t layers,
                                                        int32_t cells) {
  const auto layer = TakeCellNumber(key, layers);
  if (!layer || !key.starts_with('-'))
    return std::nullopt;
  key.remove_prefix(1);
  const auto cell = TakeCellNumber(key, cells);
  if (!cell || !key.empty())
    return std::nullopt;
  return std::pair{*layer, *cell};
}

void WriteList(TIniFile& ini, const char* section, const TStringList& list) {
  ini.WriteInteger(section, "Count", list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    ini.WriteString(section, std::to_string(i), list[i]);
  }
}

TStringList ReadList(const TIniFile& ini, const char* section) {
  const int32_t count = ReadCount(
      ini, section, 0,
      {KEYMAP_MAX_LIST_COUNT, std::string(section) + " Count = ", "", WyTr("WyKeymap", "entries")});
  TStringList list;
  for (int32_t i = 0; i < count; ++i) {
    std::string entry = ini.ReadString(section, std::to_string(i), "");
    if (!entry.empty()) {
      list.Add(std::move(entry));
    }
  }
  return list;
}

// What is wrong with a table of `layers` rows of `cells` cells, in the user's language.
std::string KeymapSizeProblem(int64_t layers, int64_t cells) {
  if (layers < 0 || layers > KEYMAP_MAX_LAYERS)
    return WyFormat(WyTr("WyKeymap", "expected 0 to %1 layers"),
                    {std::to_string(KEYMAP_MAX_LAYERS)});
  if (cells < 0 || cells > KEYMAP_MAX_LAYER_CELLS)
    return WyFormat(WyTr("WyKeymap", "expected 0 to %1 cells per layer"),
                    {std::to_string(KEYMAP_MAX_LAYER_CELLS)});
  return WyFormat(WyTr("WyKeymap", "at most %1 cells in all layers together"),
                  {std::to_string(KEYMAP_MAX_CELLS)});
}

// The size check of a table read from `ini`; the detail names the offending entry.
void CheckIniKeymapSize(const TIniFile& ini, int32_t layers, int32_t cells) {
  try {
    TWyKeymap::CheckKeymapSize(layers, cells);
  } catch (Exception& e) {
    const bool layers_wrong = layers < 0 || layers > KEYMAP_MAX_LAYERS;
    const bool cells_wrong = !layers_wrong && (cells < 0 || cells > KEYMAP_MAX_LAYER_CELLS);
    std::string where;
    if (layers_wrong)
      where = ini.Where(KeymapSection, "NUM_OF_LAYER");
    else if (cells_wrong)
      where = ini.Where(KeymapSection, "KEYMAP_SIZE");
    else
      where = WyFormat(WyTr("WyKeymap", "NUM_OF_LAYER=%1 and %2"),
                       {std::to_string(layers), ini.Where(KeymapSection, "KEYMAP_SIZE")});
    e.SetDetail(where + ": " + KeymapSizeProblem(layers, cells));
    throw;
  }
}

// A value the built-in keyboard's files leave out: written when it differs from the built-in
// one, or when the file names it already (it may hold another keyboard's value).
void WriteUnlessBuiltIn(TIniFile& ini, const char* key, int32_t value, int32_t built_in) {
  if (value != built_in || ini.ValueExists(KeymapSection, key))
    ini.WriteInteger(KeymapSection, key, value);
}

// A value of the keymap section from 0 to `most`; missing, it is the built-in one. `expected`
// words the detail: %1 where the value is, %2 `most`.
int32_t ReadLimit(const TIniFile& ini, const char* key, int32_t built_in, int32_t most,
                  const std::string& expected) {
  const int32_t value = ini.ReadInteger(KeymapSection, key, built_in);
  if (value < 0 || value > most) {
    throw WithDetail(ERangeError(WyFormat(WyTr("WyKeymap", "%1 = %2 is out of range"),
                                          {key, std::to_string(value)})),
                     WyFormat(expected, {ini.Where(KeymapSection, key), std::to_string(most)}));
  }
  return value;
}

// The keymap size that the configuration header's geometry makes, as a sum.
std::string GeometryText(int32_t rows, int32_t cols, bool split, int64_t size) {
  return WyFormat(
      split ? WyTr("WyKeymap", "MATRIX_ROWS %1 x MATRIX_COLS %2 x 2 halves = KEYMAP_SIZE %3")
            : std::string("MATRIX_ROWS %1 x MATRIX_COLS %2 = KEYMAP_SIZE %3"),
      {std::to_string(rows), std::to_string(cols), std::to_string(size)});
}

// Runs `step` of the header import; an error's detail starts with the header's name.
template <class TStep>
void InHeader(const char* header, TStep&& step) {
  try {
    step();
  } catch (Exception& e) {
    e.SetDetail(std::string(header) + ": " +
                (e.Detail().empty() ? WyTr("WyKeymap", "cannot be imported") : e.Detail()));
    throw;
  }
}

}  // namespace

void TWyKeymap::LoadSource(const std::string& /*path*/) {
  InHeader("config.h", [&] { LoadConfig(ResourceLines("RC_config_h")); });
  InHeader("keycode.h", [&] { LoadKeycodeDefines(ResourceLines("RC_keycode_h")); });
  InHeader("keymap.h", [&] {
    LoadKeymapDefines(ResourceLines("RC_keymap_h"));
    LoadKeymapArray(ResourceLines("RC_keymap_h"));
  });
}

void TWyKeymap::LoadSourceText(std::string_view config_h, std::string_view keycode_h,
                               std::string_view keymap_h) {
  InHeader("config.h", [&] { LoadConfig(TextLines(config_h)); });
  InHeader("keycode.h", [&] { LoadKeycodeDefines(TextLines(keycode_h)); });
  InHeader("keymap.h", [&] {
    LoadKeymapDefines(TextLines(keymap_h));
    LoadKeymapArray(TextLines(keymap_h));
  });
}

const TWyConfigDefaults& TWyKeymap::BuiltInConfig() {
  static const TWyConfigDefaults defaults = [] {
    TWyKeymap keymap;
    keymap.LoadConfig(ResourceLines("RC_config_h"));
    return TWyConfigDefaults{keymap.NUMPIXELS, keymap.COMMAND_LINE_MAX};
  }();
  return defaults;
}

void TWyKeymap::CheckKeymapSize(int64_t layers, int64_t cells) {
  if (layers < 0 || cells < 0) {
    throw ERangeError();
  }
  if (layers > KEYMAP_MAX_LAYERS) {
    throw LimitExceeded("NUM_OF_LAYER = " + std::to_string(layers), KEYMAP_MAX_LAYERS);
  }
  if (cells > KEYMAP_MAX_LAYER_CELLS) {
    throw LimitExceeded("KEYMAP_SIZE = " + std::to_string(cells), KEYMAP_MAX_LAYER_CELLS);
  }
  if (layers * cells > KEYMAP_MAX_CELLS) {
    throw LimitExceeded(WyFormat(WyTr("WyKeymap", "keymap of %1 x %2 cells"),
                                 {std::to_string(layers), std::to_string(cells)}),
                        KEYMAP_MAX_CELLS, WyTr("WyKeymap", " cells"));
  }
}

void TWyKeymap::ResizeKeymap(int32_t layers, int32_t cells) {
  CheckKeymapSize(layers, cells);
  Keymap.resize(layers);
  for (std::vector<uint8_t>& row : Keymap) {
    row.resize(cells, 0);
  }
}

void TWyKeymap::LoadConfig(const TStringList& lines) {
  SPLIT_KEYBOARD = true;
  std::optional<std::string> split_word;
  for (const std::string& line : lines) {
    if (auto groups = SplitKeyboardPattern().Match(line)) {
      split_word = (*groups)[3];
    }
  }
  if (split_word) {
    SPLIT_KEYBOARD = !SplitWordIsZero(lines, *split_word);
  } else {
    Memo("#define SPLIT_KEYBOARD not found.(config.h)");
  }

  // A missing value keeps `field` and, when `reported`, logs that it was not found.
  auto read_integer = [&](const TWyRegex& pattern, const char* name, int32_t& field,
                          bool reported = true) {
    if (auto value = FirstValue(lines, pattern)) {
      try {
        field = StrToInt(*value);
      } catch (Exception& e) {
        e.SetDetail(WyFormat(WyTr("WyKeymap", "#define %1 %2: the value does not fit 32 bits"),
                             {name, *value}));
        throw;
      }
    } else if (reported) {
      Memo(std::string("#define ") + name + " not found.(config.h)");
    }
  };
  NUM_OF_LAYER = 1;
  read_integer(NumOfLayerPattern(), "NUM_OF_LAYER", NUM_OF_LAYER);
  read_integer(MatrixRowsPattern(), "MATRIX_ROWS", MATRIX_ROWS);
  read_integer(MatrixColsPattern(), "MATRIX_COLS", MATRIX_COLS);
  NUM_OF_LAYER = 1;
  read_integer(NumOfLayerPattern(), "NUM_OF_LAYER", NUM_OF_LAYER);
  // More LEDs than a project file holds would save a project that does not load.
  int32_t pixels = 1;
  read_integer(NumPixelsPattern(), "NUMPIXELS", pixels);
  if (pixels > KEYMAP_MAX_PIXELS) {
    throw WithDetail(
        LimitExceeded("NUMPIXELS = " + std::to_string(pixels), KEYMAP_MAX_PIXELS),
        WyFormat(WyTr("WyKeymap", "#define NUMPIXELS %1: expected 0 to %2 LEDs on each half"),
                 {std::to_string(pixels), std::to_string(KEYMAP_MAX_PIXELS)}));
  }
  NUMPIXELS = pixels;
  // Older firmware does not name its line buffer: no limit is known, and none is logged.
  COMMAND_LINE_MAX = 0;
  read_integer(CommandLineMaxPattern(), "COMMAND_LINE_MAX", COMMAND_LINE_MAX, false);

  // Computed in 64 bits: a product that does not fit the 32-bit field is refused.
  int64_t size = int64_t{MATRIX_ROWS} * MATRIX_COLS * (SPLIT_KEYBOARD ? 2 : 1);
  if (size > std::numeric_limits<int32_t>::max()) {
    throw WithDetail(
        LimitExceeded("KEYMAP_SIZE = " + std::to_string(size), std::numeric_limits<int32_t>::max()),
        WyFormat(WyTr("WyKeymap", "%1: the size does not fit 32 bits"),
                 {GeometryText(MATRIX_ROWS, MATRIX_COLS, SPLIT_KEYBOARD, size)}));
  }
  KEYMAP_SIZE = static_cast<int32_t>(size);
  try {
    ResizeKeymap(NUM_OF_LAYER, KEYMAP_SIZE);
  } catch (Exception& e) {
    e.SetDetail(WyFormat(WyTr("WyKeymap", "NUM_OF_LAYER %1 with %2: %3"),
                         {std::to_string(NUM_OF_LAYER),
                          GeometryText(MATRIX_ROWS, MATRIX_COLS, SPLIT_KEYBOARD, KEYMAP_SIZE),
                          KeymapSizeProblem(NUM_OF_LAYER, KEYMAP_SIZE)}));
    throw;
  }

  Memo(SPLIT_KEYBOARD ? "SPLIT_KEYBOARD = yes" : "SPLIT_KEYBOARD = false");
  Memo("---- config.h ----");
  Memo("MATRIX_ROWS = " + std::to_string(MATRIX_ROWS));
  Memo("MATRIX_COLS = " + std::to_string(MATRIX_COLS));
  Memo("NUM_OF_LAYER = " + std::to_string(NUM_OF_LAYER));
  Memo("keymap_size = " + std::to_string(KEYMAP_SIZE));
}

void TWyKeymap::LoadKeycodeDefines(const TStringList& lines) {
  kcxx_to_kcxx.Clear();
  kcxx_to_kc.Clear();
  ScanAllDefines(lines, KeycodeAliasPattern(), kcxx_to_kcxx, kcxx_to_kc);
}

void TWyKeymap::LoadKeymapDefines(const TStringList& lines) {
  ScanAllDefines(lines, KeymapAliasPattern(), kcxx_to_kcxx, kcxx_to_kc);

  Memo("---- keymap.h ----");
  Memo("---- keymap.h -> kcxx_to_kcxx[" + std::to_string(kcxx_to_kcxx.Count()) + "] ----");
  for (const std::string& entry : kcxx_to_kcxx) {
    Memo(entry);
  }
  Memo("---- keymap.h -> kcxx_to_kc[" + std::to_string(kcxx_to_kc.Count()) + "] ----");
  for (const std::string& entry : kcxx_to_kc) {
    Memo(entry);
  }
}

void TWyKeymap::LoadKeymapArray(const TStringList& lines) {
  std::vector<std::string> tokens = KeymapArrayTokens(lines);
  const TNameIndex aliases(kcxx_to_kcxx);
  const TNameIndex codes(kcxx_to_kc);
  size_t position = 0;
  for (int32_t layer = 0; layer < NUM_OF_LAYER && position < tokens.size(); ++layer) {
    for (int32_t cell = 0; cell < KEYMAP_SIZE && position < tokens.size(); ++cell) {
      std::string name = tokens[position++];
      // One alias hop only, then the code list.
      if (const std::string* target = aliases.Value(name)) {
        name = *target;
      }
      if (const std::string* code = codes.Value(name)) {
        try {
          Keymap[layer][cell] = static_cast<uint8_t>(StrToInt(*code));
        } catch (Exception& e) {
          e.SetDetail(
              WyFormat(WyTr("WyKeymap", "keymap cell %1 %2=%3: the code is no 32-bit integer"),
                       {CellKey(layer, cell), name, *code}));
          throw;
        }
      } else {
        Memo("KC not found = " + name);
      }
    }
  }

  Memo("---- keymap ----");
  for (int32_t layer = 0; layer < NUM_OF_LAYER; ++layer) {
    Memo(LayerLogLine(Keymap[layer], KEYMAP_SIZE));
  }
}

void TWyKeymap::SaveToIni(TIniFile& ini) const {
  // Refused before anything is written: a layer count from the keyboard may be absurd.
  // Negative counts write no cells.
  CheckKeymapSize(std::max(NUM_OF_LAYER, 0), std::max(KEYMAP_SIZE, 0));
  WriteList(ini, AliasSection, kcxx_to_kcxx);
  WriteList(ini, CodeSection, kcxx_to_kc);
  ini.WriteBool(KeymapSection, "SPLIT_KEYBOARD", SPLIT_KEYBOARD);
  ini.WriteInteger(KeymapSection, "NUM_OF_LAYER", NUM_OF_LAYER);
  ini.WriteInteger(KeymapSection, "MATRIX_ROWS", MATRIX_ROWS);
  ini.WriteInteger(KeymapSection, "MATRIX_COLS", MATRIX_COLS);
  ini.WriteInteger(KeymapSection, "KEYMAP_SIZE", KEYMAP_SIZE);
  WriteUnlessBuiltIn(ini, "NUMPIXELS", NUMPIXELS, BuiltInConfig().NUMPIXELS);
  WriteUnlessBuiltIn(ini, "COMMAND_LINE_MAX", COMMAND_LINE_MAX, BuiltInConfig().COMMAND_LINE_MAX);
  for (int32_t layer = 0; layer < NUM_OF_LAYER; ++layer) {
    for (int32_t cell = 0; cell < KEYMAP_SIZE; ++cell) {
      // Layers or cells the table does not hold (NUM_OF_LAYER raised without a resize)
      // are written as 0.
      uint8_t code = 0;
      if (static_cast<size_t>(layer) < Keymap.size() &&
          static_cast<size_t>(cell) < Keymap[layer].size()) {
        code = Keymap[layer][cell];
      }
      ini.WriteInteger(KeymapSection, CellKey(layer, cell), code);
    }
  }
}

TWyKeymapSections TWyKeymap::ReadFromIni(const TIniFile& ini) {
  TWyKeymapSections sections;
  sections.kcxx_to_kcxx = ReadList(ini, AliasSection);
  sections.kcxx_to_kc = ReadList(ini, CodeSection);
  sections.SPLIT_KEYBOARD = ini.ReadBool(KeymapSection, "SPLIT_KEYBOARD", true);
  sections.NUM_OF_LAYER = ini.ReadInteger(KeymapSection, "NUM_OF_LAYER", 0);
  sections.MATRIX_ROWS = ini.ReadInteger(KeymapSection, "MATRIX_ROWS", 0);
  sections.MATRIX_COLS = ini.ReadInteger(KeymapSection, "MATRIX_COLS", 0);
  sections.KEYMAP_SIZE = ini.ReadInteger(KeymapSection, "KEYMAP_SIZE", 0);
  CheckIniKeymapSize(ini, sections.NUM_OF_LAYER, sections.KEYMAP_SIZE);
  sections.NUMPIXELS = ReadLimit(ini, "NUMPIXELS", BuiltInConfig().NUMPIXELS, KEYMAP_MAX_PIXELS,
                                 WyTr("WyKeymap", "%1: expected 0 to %2 LEDs on each half"));
  sections.COMMAND_LINE_MAX = ReadLimit(ini, "COMMAND_LINE_MAX", BuiltInConfig().COMMAND_LINE_MAX,
                                        std::numeric_limits<int32_t>::max(),
                                        WyTr("WyKeymap", "%1: expected 0 to %2 characters"));

  // Each cell as ReadInteger(KeymapSection, CellKey(layer, cell), 0) reads it, in one pass
  // over the section instead of a lookup per cell.
  sections.Keymap.assign(sections.NUM_OF_LAYER, std::vector<uint8_t>(sections.KEYMAP_SIZE, 0));
  ini.ForEachValue(KeymapSection, [&](std::string_view key, std::string_view value) {
    if (const auto at = ParseCellKey(key, sections.NUM_OF_LAYER, sections.KEYMAP_SIZE)) {
      sections.Keymap[at->first][at->second] =
          static_cast<uint8_t>(TIniFile::IntegerValue(value, 0));
    }
  });
  return sections;
}

void TWyKeymap::Apply(TWyKeymapSections&& sections) noexcept {
  kcxx_to_kcxx = std::move(sections.kcxx_to_kcxx);
  kcxx_to_kc = std::move(sections.kcxx_to_kc);
  static_cast<TWyKeymapGeometry&>(*this) = sections;
  Keymap = std::move(sections.Keymap);
}

void TWyKeymap::LoadFromIni(const TIniFile& ini) {
  Apply(ReadFromIni(ini));
}

void TWyKeymap::SaveToFile(const std::string& fname) const {
  TIniFile ini(fname);
  SaveToIni(ini);
  ini.UpdateFile();
}

void TWyKeymap::LoadFromFile(const std::string& fname) {
  TIniFile ini(fname);
  LoadFromIni(ini);
}

void TWyKeymap::Memo(std::string_view str) const {
  if (MemoLog != nullptr) {
    MemoLog->Add(str);
  }
}
