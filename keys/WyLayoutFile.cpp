#include "keys/WyLayoutFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "keys/WyKeyShape.h"
#include "keys/WyKleLayout.h"
#include "keys/WyLenientJson.h"
#include "runtime/WyStringList.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

using TJson = nlohmann::ordered_json;

ELayoutError NotALayoutError() {
  return ELayoutError(
      WyTr("WyLayoutFile",
           "not a key layout: expected a key position list (visible,x,y,w,h lines), KLE JSON, a "
           "VIA/Vial definition or a QMK info.json"));
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ELayoutError(where + ": " + what);
}

// A key read from the file, and the matrix position it names, if any.
struct TPlacedKey {
  TWyKey Key;
  std::string Where;
  std::optional<std::pair<int64_t, int64_t>> Matrix;  // row, column
};

// "3,5" (or " 3, 5 ") as row 3, column 5; nothing for any other text.
std::optional<std::pair<int64_t, int64_t>> NumberPair(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos)
    return std::nullopt;
  const auto number = [](std::string_view field) -> std::optional<int64_t> {
    const std::string digits = Trim(field);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return std::stoll(digits);
  };
  const auto row = number(text.substr(0, comma));
  const auto col = number(text.substr(comma + 1));
  if (!row || !col)
    return std::nullopt;
  return std::make_pair(*row, *col);
}

TWyKeyList InvisibleKeys(int32_t count) {
  TWyKeyList keys;
  for (int32_t i = 0; i < count; ++i) {
    keys.push_back(std::make_unique<TWyKey>());
    keys.back()->Load({});
  }
  return keys;
}

std::string MatrixText(const std::pair<int64_t, int64_t>& matrix) {
  return std::to_string(matrix.first) + "," + std::to_string(matrix.second);
}

// Every key on the cell of its matrix position.
TWyKeyList KeysByMatrix(const std::vector<TPlacedKey>& placed, const TWyKeymapGeometry& geometry) {
  TWyKeyList keys = InvisibleKeys(geometry.KEYMAP_SIZE);
  std::vector<const TPlacedKey*> owner(keys.size(), nullptr);
  const int64_t cols = geometry.MATRIX_COLS;
  const int64_t rows = cols > 0 ? geometry.KEYMAP_SIZE / cols : 0;
  for (const TPlacedKey& key : placed) {
    const auto [row, col] = *key.Matrix;
    if (row >= rows || col >= cols) {
      const std::string format =
          geometry.SPLIT_KEYBOARD
              ? WyTr("WyLayoutFile",
                     "row,col %1 is beyond the keymap of %2 rows (both halves) and %3 columns, "
                     "KEYMAP_SIZE %4")
              : WyTr("WyLayoutFile",
                     "row,col %1 is beyond the keymap of %2 rows and %3 columns, KEYMAP_SIZE %4");
      Fail(key.Where,
           WyFormat(format, {MatrixText(*key.Matrix), std::to_string(rows), std::to_string(cols),
                             std::to_string(geometry.KEYMAP_SIZE)}));
    }
    const auto cell = static_cast<std::size_t>(row * cols + col);
    if (owner[cell]) {
      Fail(key.Where,
           WyFormat(WyTr("WyLayoutFile", "a second key on row,col %1 (cell %2); the first is %3"),
                    {MatrixText(*key.Matrix), std::to_string(cell), owner[cell]->Where}));
    }
    owner[cell] = &key;
    *keys[cell] = key.Key;
  }
  return keys;
}

// The keys with every key after the first on a cell left out, as VIA keeps the first;
// `warnings` gets one line naming those left out.
std::vector<TPlacedKey> FirstKeyPerCell(std::vector<TPlacedKey> placed,
                                        std::vector<std::string>& warnings) {
  std::map<std::pair<int64_t, int64_t>, std::string> first;  // cell -> where its key is
  std::string left_out;
  int count = 0;
  std::erase_if(placed, [&](const TPlacedKey& key) {
    const auto [found, added] = first.emplace(*key.Matrix, key.Where);
    if (added)
      return false;
    left_out += (left_out.empty() ? "" : "; ") +
                WyFormat(WyTr("WyLayoutFile", "%1 (row,col %2, as %3)"),
                         {key.Where, MatrixText(*key.Matrix), found->second});
    ++count;
    return true;
  });
  if (count > 0) {
    const std::string format =
        count == 1
            ? WyTr("WyLayoutFile", "%1 key left out, as an earlier key has the same row,col: %2")
            : WyTr("WyLayoutFile", "%1 keys left out, as an earlier key has the same row,col: %2");
    warnings.push_back(WyFormat(format, {std::to_string(count), left_out}));
  }
  return placed;
}

// The keys on cells 0, 1, 2, ... in file order.
TWyKeyList KeysInOrder(const std::vector<TPlacedKey>& placed, const TWyKeymapGeometry& geometry) {
  const auto cells = static_cast<std::size_t>(std::max(geometry.KEYMAP_SIZE, 0));
  if (placed.size() > cells) {
    Fail(placed[cells].Where, WyFormat(WyTr("WyLayoutFile", "%1 keys, but the keymap has %2 cells"),
                                       {std::to_string(placed.size()), std::to_string(cells)}));
  }
  TWyKeyList keys = InvisibleKeys(geometry.KEYMAP_SIZE);
  for (std::size_t i = 0; i < placed.size(); ++i)
    *keys[i] = placed[i].Key;
  return keys;
}

// ---- Key position list

bool StartsKeyPositionList(std::string_view text) {
  TStringList lines;
  lines.SetText(text);
  for (const std::string& line : lines) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty())
      continue;
    try {
      StrToBool(SplitCommaText(trimmed).at(0));
      return true;
    } catch (const Exception&) {
      return false;
    }
  }
  return false;
}

std::vector<TPlacedKey> KeyPositionLines(std::string_view text) {
  TStringList lines;
  lines.SetText(text);
  std::vector<TPlacedKey> placed;
  const std::string line_format = WyTr("WyLayoutFile", "line %1");
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string trimmed = Trim(lines[i]);
    if (trimmed.empty())
      continue;
    const std::string where = WyFormat(line_format, {std::to_string(i + 1)});
    TPlacedKey key{{}, where, std::nullopt};
    try {
      key.Key.Load(SplitCommaText(trimmed));
    } catch (const Exception& e) {
      Fail(where, e.Detail().empty() ? e.Message() : e.Detail());
    }
    placed.push_back(std::move(key));
  }
  return placed;
}

// ---- KLE and VIA/Vial

// Non-decal keys of KLE rows; with `matrix_required` every key needs a "row,col" legend,
// otherwise either every key has one or none has.
std::vector<TPlacedKey> KleKeys(const std::vector<TWyKleKey>& kle, bool matrix_required) {
  std::vector<TPlacedKey> placed;
  bool any_matrix = matrix_required;
  for (const TWyKleKey& key : kle) {
    if (!key.Decal && NumberPair(key.Legends[klTopLeft]))
      any_matrix = true;
  }
  for (const TWyKleKey& key : kle) {
    if (key.Decal)
      continue;
    TPlacedKey entry{key.ToKey(), key.Path, std::nullopt};
    if (any_matrix) {
      entry.Matrix = NumberPair(key.Legends[klTopLeft]);
      if (!entry.Matrix)
        Fail(key.Path, WyFormat(WyTr("WyLayoutFile", "legend \"%1\" is not row,col"),
                                {key.Legends[klTopLeft]}));
    }
    placed.push_back(std::move(entry));
  }
  return placed;
}

// VIA keeps one choice of each layout option; the editor shows choice 0.
std::vector<TWyKleKey> FirstChoices(std::vector<TWyKleKey> kle) {
  std::erase_if(kle, [](const TWyKleKey& key) {
    const auto option = NumberPair(key.Legends[klBottomRight]);
    return option && option->second != 0;
  });
  return kle;
}

// Whether `key` is VIA's mark of a rotary encoder: "e", "e0", "e1", ... in the centre, and
// no legend beside it but the encoder's number and turn ("0,1") at the top left.
bool IsEncoder(const TWyKleKey& key) {
  const std::string& mark = key.Legends[klCenter];
  if (mark.empty() || mark[0] != 'e' ||
      mark.find_first_not_of("0123456789", 1) != std::string::npos)
    return false;
  for (std::size_t i = 0; i < KleLegendCount; ++i) {
    if (i != klCenter && i != klTopLeft && !key.Legends[i].empty())
      return false;
  }
  return true;
}

// VIA leaves encoders out of the matrix.
std::vector<TWyKleKey> WithoutEncoders(std::vector<TWyKleKey> kle) {
  std::erase_if(kle, IsEncoder);
  return kle;
}

// The corners of both rectangles of `key`, turned as the key is.
std::vector<TPointF> KleCorners(const TWyKleKey& key) {
  const auto corners = [](double x, double y, double w, double h) {
    return RectCorners({static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                        static_cast<float>(y + h)});
  };
  std::vector<TPointF> points = corners(key.X, key.Y, key.Width, key.Height);
  if (key.HasSecondRect()) {
    const auto second = corners(key.X + key.X2, key.Y + key.Y2, key.Width2, key.Height2);
    points.insert(points.end(), second.begin(), second.end());
  }
  const TPointF origin{static_cast<float>(key.RotationX), static_cast<float>(key.RotationY)};
  for (TPointF& point : points)
    point = RotatePoint(point, static_cast<float>(key.Angle), origin);
  return points;
}

// The keys moved so that the topmost and the leftmost of them touch 0,0: VIA draws a board
// from its top-left key, whatever the keys of the options it left out took up.
std::vector<TWyKleKey> FromTopLeft(std::vector<TWyKleKey> kle) {
  float left = 0, top = 0;
  bool first = true;
  for (const TWyKleKey& key : kle) {
    if (key.Decal)
      continue;
    for (const TPointF& point : KleCorners(key)) {
      left = first ? point.X : std::min(left, point.X);
      top = first ? point.Y : std::min(top, point.Y);
      first = false;
    }
  }
  for (TWyKleKey& key : kle) {
    key.X -= left;
    key.RotationX -= left;
    key.Y -= top;
    key.RotationY -= top;
  }
  return kle;
}

// Whether `json` is a whole list of KLE rows: rows only, metadata object first.
bool IsKleRows(const TJson& json) {
  if (!json.is_array())
    return false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (!json[i].is_array() && !(i == 0 && json[i].is_object()))
      return false;
  }
  return true;
}

// The JSON of `text`: a whole file (KLE rows, a VIA/Vial or QMK object), with or without
// quotes around property names, or else the text of KLE's raw-data box, read as the
// editor reads it.
TJson ParseJson(std::string_view text) {
  TJson json = TJson::parse(text, nullptr, false);
  if (!json.is_discarded() && (json.is_object() || IsKleRows(json)))
    return json;
  json = TJson::parse(HjsonCommentsAndCommasRemoved(text), nullptr, false);
  if (!json.is_discarded() && json.is_object())
    return json;  // a QMK file as QMK reads it
  json = TJson::parse(QuotePropertyNames(text), nullptr, false);
  if (!json.is_discarded() && IsKleRows(json))
    return json;
  const std::string raw = RawDataJson(text);
  try {
    return TJson::parse(raw);
  } catch (const TJson::parse_error& e) {
    const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, raw.size());
    const auto line = 1 + std::count(raw.begin(), raw.begin() + static_cast<long>(at), '\n');
    Fail(WyFormat(WyTr("WyLayoutFile", "line %1"), {std::to_string(line)}),
         WyTr("WyLayoutFile", "not valid JSON or KLE raw data"));
  } catch (const TJson::exception& e) {
    // A number beyond what a double holds, and the like: the reader's words, without its
    // "[json.exception...]" tag.
    const std::string what = e.what();
    throw ELayoutError(WyFormat(WyTr("WyLayoutFile", "not valid JSON or KLE raw data: %1"),
                                {what.substr(what.find(']') + 2)}));
  }
}

// ---- QMK

double QmkNumber(const TJson& item, const char* name, double fallback, const std::string& where) {
  if (!item.contains(name)) {
    if (std::isnan(fallback))
      Fail(where, WyFormat(WyTr("WyLayoutFile", "no %1"), {name}));
    return fallback;
  }
  const TJson& value = item[name];
  if (!value.is_number())
    Fail(where + "." + name, WyTr("WyLayoutFile", "not a number"));
  const double number = value.get<double>();
  if (!(std::fabs(number) <= MaxKeyNumber))
    Fail(where + "." + name,
         WyFormat(WyTr("WyLayoutFile", "%1 is beyond the key grid"), {value.dump()}));
  return number;
}

std::pair<int64_t, int64_t> QmkMatrix(const TJson& item, const std::string& where) {
  const TJson* matrix = item.contains("matrix") ? &item["matrix"] : nullptr;
  const auto index = [](const TJson& value) {
    return value.is_number_integer() && value.get<int64_t>() >= 0 &&
           value.get<int64_t>() < (int64_t{1} << 31);
  };
  if (!matrix || !matrix->is_array() || matrix->size() != 2 || !index((*matrix)[0]) ||
      !index((*matrix)[1]))
    Fail(where + ".matrix", WyTr("WyLayoutFile", "expected [row, column]"));
  return {(*matrix)[0].get<int64_t>(), (*matrix)[1].get<int64_t>()};
}

// The file's layout_aliases: other names of its layouts, each to the layout it stands for.
std::vector<std::pair<std::string, std::string>> LayoutAliases(const TJson& json) {
  std::vector<std::pair<std::string, std::string>> aliases;
  const auto found = json.find("layout_aliases");
  if (found == json.end() || !found->is_object())
    return aliases;
  for (const auto& [alias, name] : found->items()) {
    if (name.is_string())
      aliases.emplace_back(alias, name.get<std::string>());
  }
  return aliases;
}

// The name of the layout `layout_name` picks from the file's layouts, directly or through
// one of its layout_aliases; empty picks the first.
std::string LayoutNamed(const TJson& json, const std::string& layout_name) {
  const TJson& layouts = json["layouts"];
  if (layout_name.empty())
    return layouts.begin().key();
  if (layouts.contains(layout_name))
    return layout_name;
  const auto aliases = LayoutAliases(json);
  for (const auto& [alias, name] : aliases) {
    if (alias == layout_name && layouts.contains(name))
      return name;
  }
  std::string names;
  for (const auto& [known, layout] : layouts.items())
    names += (names.empty() ? "" : ", ") + known;
  for (const auto& [alias, name] : aliases) {
    if (layouts.contains(name))
      names += ", " + WyFormat(WyTr("WyLayoutFile", "%1 (an alias of %2)"), {alias, name});
  }
  Fail("layouts", WyFormat(WyTr("WyLayoutFile", "no layout named \"%1\"; the file has %2"),
                           {layout_name, names}));
}

std::vector<TPlacedKey> QmkKeys(const TJson& json, const std::string& layout_name) {
  const TJson& layouts = json["layouts"];
  if (!layouts.is_object() || layouts.empty())
    Fail("layouts", WyTr("WyLayoutFile", "no layout in the file"));
  const std::string name = LayoutNamed(json, layout_name);
  const std::string path = "layouts." + name + ".layout";
  const TJson& layout = layouts[name];
  if (!layout.is_object() || !layout.contains("layout") || !layout["layout"].is_array())
    Fail(path, WyTr("WyLayoutFile", "expected a list of keys"));
  std::vector<TPlacedKey> placed;
  const TJson& items = layout["layout"];
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TJson& item = items[i];
    const std::string where = path + "[" + std::to_string(i) + "]";
    if (!item.is_object())
      Fail(where, WyTr("WyLayoutFile", "expected a key: {matrix, x, y, ...}"));
    const double none = std::nan("");
    TWyKleKey key;
    key.X = QmkNumber(item, "x", none, where);
    key.Y = QmkNumber(item, "y", none, where);
    key.Width = key.Width2 = QmkNumber(item, "w", 1, where);
    key.Height = key.Height2 = QmkNumber(item, "h", 1, where);
    key.Angle = QmkNumber(item, "r", 0, where);
    key.RotationX = QmkNumber(item, "rx", 0, where);
    key.RotationY = QmkNumber(item, "ry", 0, where);
    placed.push_back({key.ToKey(), where, QmkMatrix(item, where)});
  }
  return placed;
}

// ---- The forms together

TWyLayoutFileKeys KeysOfJson(const TJson& json, const TWyKeymapGeometry& geometry,
                             const std::string& layout_name) {
  if (json.is_array()) {
    std::vector<TPlacedKey> placed = KleKeys(ReadKleRows(json, ""), false);
    return {placed.empty() || !placed.front().Matrix ? KeysInOrder(placed, geometry)
                                                     : KeysByMatrix(placed, geometry),
            {}};
  }
  if (!json.is_object() || !json.contains("layouts"))
    throw NotALayoutError();
  const TJson& layouts = json["layouts"];
  if (layouts.is_object() && layouts.contains("keymap") && layouts["keymap"].is_array()) {
    const std::vector<TWyKleKey> chosen = FromTopLeft(
        WithoutEncoders(FirstChoices(ReadKleRows(layouts["keymap"], "layouts.keymap"))));
    TWyLayoutFileKeys read;
    read.Keys = KeysByMatrix(FirstKeyPerCell(KleKeys(chosen, true), read.Warnings), geometry);
    return read;
  }
  std::vector<TPlacedKey> placed = QmkKeys(json, layout_name);
  return {KeysByMatrix(placed, geometry), {}};
}

bool LooksLikeJson(std::string_view text) {
  const std::size_t at = text.find_first_not_of(" \t\r\n");
  return at != std::string_view::npos && (text[at] == '[' || text[at] == '{');
}

}  // namespace

TWyLayoutFileKeys ReadLayoutFile(std::string_view text, const std::string& file_name,
                                 const TWyKeymapGeometry& geometry,
                                 const std::string& layout_name) {
  TWyLayoutFileKeys read;
  try {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
      text.remove_prefix(3);
    if (LooksLikeJson(text)) {
      read = KeysOfJson(ParseJson(text), geometry, layout_name);
    } else {
      if (!StartsKeyPositionList(text))
        throw NotALayoutError();
      read.Keys = KeysInOrder(KeyPositionLines(text), geometry);
    }
  } catch (const ELayoutError& e) {
    throw ELayoutError(file_name + ": " + e.Message());
  }
  for (std::string& warning : read.Warnings)
    warning = file_name + ": " + warning;
  return read;
}

TWyKeyList MatrixGridLayout(const TWyKeymapGeometry& geometry) {
  TWyKeyList keys = InvisibleKeys(geometry.KEYMAP_SIZE);
  const int32_t rows = geometry.MATRIX_ROWS;
  const int32_t cols = geometry.MATRIX_COLS;
  for (int32_t cell = 0; cell < geometry.KEYMAP_SIZE; ++cell) {
    const int32_t row = cell / cols;
    const bool second_half = geometry.SPLIT_KEYBOARD && row >= rows;
    TWyKey& key = *keys[cell];
    key.Visible = true;
    key.Position = {static_cast<float>(cell % cols + (second_half ? cols + 1 : 0)),
                    static_cast<float>(second_half ? row - rows : row)};
  }
  return keys;
}
