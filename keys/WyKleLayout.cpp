#include "keys/WyKleLayout.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "runtime/WyTranslate.h"

namespace {

using TJson = nlohmann::ordered_json;

// Where the n-th line of a key's legend text goes, for each alignment flag `a` (0 to 7):
// the editor hides lines that an alignment centres away.
constexpr int LegendPositions[8][KleLegendCount] = {
    {0, 6, 2, 8, 9, 11, 3, 5, 1, 4, 7, 10},        {1, 7, -1, -1, 9, 11, 4, -1, -1, -1, -1, 10},
    {3, -1, 5, -1, 9, 11, -1, -1, 4, -1, -1, 10},  {4, -1, -1, -1, 9, 11, -1, -1, -1, -1, -1, 10},
    {0, 6, 2, 8, 10, -1, 3, 5, 1, 4, 7, -1},       {1, 7, -1, -1, 10, -1, 4, -1, -1, -1, -1, -1},
    {3, -1, 5, -1, 10, -1, -1, -1, 4, -1, -1, -1}, {4, -1, -1, -1, 10, -1, -1, -1, -1, -1, -1, -1},
};
constexpr int DefaultAlignment = 4;

std::string Index(const std::string& path, std::size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ELayoutError(where + ": " + what);
}

// A number property of a key's properties object. A step from one side of the key grid
// to the other is the most any property needs.
double Number(const TJson& value, const std::string& where, const std::string& name) {
  if (!value.is_number())
    Fail(where, WyFormat(WyTr("WyKleLayout", "%1 is not a number"), {name}));
  const double number = value.get<double>();
  if (!(std::fabs(number) <= 2 * MaxKeyNumber))
    Fail(where,
         WyFormat(WyTr("WyKleLayout", "%1 %2 is beyond the key grid"), {name, value.dump()}));
  return number;
}

// JavaScript's false values, which the editor takes for a property not given.
bool IsFalsy(const TJson& value) {
  return value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
         (value.is_number() && value.get<double>() == 0) ||
         (value.is_string() && value.get_ref<const std::string&>().empty());
}

// Property `name` of `props` unless it is missing or null: how the editor reads the
// rotation and the alignment (an angle of 0 turns the rows after it back upright).
const TJson* Given(const TJson& props, const char* name) {
  const auto found = props.find(name);
  return found == props.end() || found->is_null() ? nullptr : &*found;
}

// Property `name` of `props` unless it is missing or a false value: how the editor reads
// every other property.
const TJson* Set(const TJson& props, const char* name) {
  const TJson* value = Given(props, name);
  return value && !IsFalsy(*value) ? value : nullptr;
}

// The cursor of the editor: the properties the next key gets.
struct TKleCursor {
  TWyKleKey Key;
  int Alignment = DefaultAlignment;
};

void ApplyProperties(TKleCursor& cursor, const TJson& props, bool first_in_row,
                     const std::string& where) {
  TWyKleKey& key = cursor.Key;
  const TJson* r = Given(props, "r");
  const TJson* rx = Given(props, "rx");
  const TJson* ry = Given(props, "ry");
  if ((r || rx || ry) && !first_in_row)
    Fail(where, WyTr("WyKleLayout", "r, rx and ry may only stand before the first key of a row"));
  if (r)
    key.Angle = Number(*r, where, "r");
  // Setting the rotation origin moves the cursor there.
  if (rx) {
    key.RotationX = Number(*rx, where, "rx");
    key.X = key.RotationX;
    key.Y = key.RotationY;
  }
  if (ry) {
    key.RotationY = Number(*ry, where, "ry");
    key.X = key.RotationX;
    key.Y = key.RotationY;
  }
  if (const TJson* a = Given(props, "a")) {
    const double alignment = Number(*a, where, "a");
    if (alignment < 0 || alignment > 7 || alignment != std::floor(alignment))
      Fail(where, WyFormat(WyTr("WyKleLayout", "a %1 is no alignment (0 to 7)"), {a->dump()}));
    cursor.Alignment = static_cast<int>(alignment);
  }
  if (const TJson* x = Set(props, "x"))
    key.X += Number(*x, where, "x");
  if (const TJson* y = Set(props, "y"))
    key.Y += Number(*y, where, "y");
  if (const TJson* w = Set(props, "w"))
    key.Width = key.Width2 = Number(*w, where, "w");
  if (const TJson* h = Set(props, "h"))
    key.Height = key.Height2 = Number(*h, where, "h");
  if (const TJson* x2 = Set(props, "x2"))
    key.X2 = Number(*x2, where, "x2");
  if (const TJson* y2 = Set(props, "y2"))
    key.Y2 = Number(*y2, where, "y2");
  if (const TJson* w2 = Set(props, "w2"))
    key.Width2 = Number(*w2, where, "w2");
  if (const TJson* h2 = Set(props, "h2"))
    key.Height2 = Number(*h2, where, "h2");
  if (Set(props, "d"))
    key.Decal = true;
}

// The legend text's lines placed by the alignment flag.
void PlaceLegends(TWyKleKey& key, const std::string& text, int alignment) {
  std::size_t line = 0;
  std::size_t start = 0;
  while (line < KleLegendCount) {
    const std::size_t end = text.find('\n', start);
    const int position = LegendPositions[alignment][line];
    if (position >= 0)
      key.Legends[position] = text.substr(start, end == std::string::npos ? end : end - start);
    if (end == std::string::npos)
      break;
    start = end + 1;
    ++line;
  }
}

void CheckOnGrid(const TWyKleKey& key, const std::string& where) {
  for (double value : {key.X, key.Y, key.Width, key.Height, key.X2, key.Y2, key.Width2, key.Height2,
                       key.Angle, key.RotationX, key.RotationY}) {
    if (!(std::fabs(value) <= MaxKeyNumber))
      Fail(where, WyTr("WyKleLayout", "the key lies beyond the key grid"));
  }
}

// Four decimals are what a key position line keeps.
double Rounded(double value) {
  return std::round(value * 10000) / 10000;
}

// The number to write so that the editor, adding it to `base`, arrives at `target`:
// four decimals when they get there, the exact difference otherwise.
double Step(float target, double base) {
  const double rounded = Rounded(target - base);
  if (static_cast<float>(base + rounded) == target)
    return rounded;
  return static_cast<double>(target) - base;
}

// The step to write for a size. The editor reads a size of 0 as not given, that is 1;
// the least size a key position line keeps as 0 stands in for it, so that the key reads
// back as the same line.
double SizeStep(float size) {
  constexpr double ZeroSize = 0.00001;
  return size == 0 ? ZeroSize : Step(size, 0);
}

// Whole numbers without a decimal point, as the editor writes them.
TJson NumberJson(double value) {
  if (value == std::trunc(value) && std::fabs(value) < 1e15)
    return static_cast<int64_t>(value);
  return value;
}

}  // namespace

bool TWyKleKey::HasSecondRect() const {
  return X2 != 0 || Y2 != 0 || Width2 != Width || Height2 != Height;
}

TWyKey TWyKleKey::ToKey() const {
  TWyKey key;
  key.Visible = true;
  key.Position = {static_cast<float>(X), static_cast<float>(Y)};
  key.Width = static_cast<float>(Width);
  key.Height = static_cast<float>(Height);
  key.Angle = static_cast<float>(Angle);
  if (Angle != 0)
    key.RotationOrigin = {static_cast<float>(RotationX), static_cast<float>(RotationY)};
  if (HasSecondRect()) {
    key.SecondRect = TWySecondRect{static_cast<float>(X2), static_cast<float>(Y2),
                                   static_cast<float>(Width2), static_cast<float>(Height2)};
  }
  return key;
}

std::vector<TWyKleKey> ReadKleRows(const TJson& rows, const std::string& path) {
  if (!rows.is_array())
    Fail(path, WyTr("WyKleLayout", "expected a list of rows"));
  std::vector<TWyKleKey> keys;
  TKleCursor cursor;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TJson& row = rows[r];
    const std::string row_path = Index(path, r);
    if (row.is_object() && r == 0)
      continue;  // the keyboard's name and other metadata
    if (!row.is_array())
      Fail(row_path, WyTr("WyKleLayout", "expected a row: a list of keys"));
    for (std::size_t k = 0; k < row.size(); ++k) {
      const TJson& item = row[k];
      const std::string where = Index(row_path, k);
      if (item.is_object()) {
        ApplyProperties(cursor, item, k == 0, where);
      } else if (item.is_string()) {
        TWyKleKey key = cursor.Key;
        key.Path = where;
        PlaceLegends(key, item.get<std::string>(), cursor.Alignment);
        CheckOnGrid(key, where);
        keys.push_back(std::move(key));
        // What the next key starts from.
        TWyKleKey& next = cursor.Key;
        next.X += next.Width;
        next.Width = next.Height = next.Width2 = next.Height2 = 1;
        next.X2 = next.Y2 = 0;
        next.Decal = false;
      } else {
        Fail(where, WyTr("WyKleLayout", "expected a key's legend text or its properties"));
      }
    }
    cursor.Key.Y += 1;
    cursor.Key.X = cursor.Key.RotationX;
  }
  return keys;
}

std::string KleLayoutJson(const TWyKeyList& keys, int32_t matrix_cols,
                          const std::vector<std::string>& labels) {
  if (matrix_cols <= 0)
    throw ELayoutError(
        WyFormat(WyTr("WyKleLayout", "MATRIX_COLS %1: without columns no key has a row,col legend"),
                 {std::to_string(matrix_cols)}));
  TJson rows = TJson::array();
  TJson row;
  // The editor's cursor and rotation, computed as it computes them while reading.
  double x = 0, y = -1;
  float angle = 0, origin_x = 0, origin_y = 0;
  double rotation_x = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const TWyKey& key = *keys[i];
    if (!key.Visible)
      continue;
    const float key_rx = key.Rotated() ? key.RotationOrigin.X : 0;
    const float key_ry = key.Rotated() ? key.RotationOrigin.Y : 0;
    const bool same_turn = key.Angle == angle && key_rx == origin_x && key_ry == origin_y;
    TJson props = TJson::object();
    if (row.is_null() || !same_turn || static_cast<float>(y) != key.Position.Y) {
      // A new row: the cursor steps down and back to the rotation origin's x.
      if (!row.is_null())
        rows.push_back(row);
      row = TJson::array();
      y += 1;
      x = rotation_x;
      if (!same_turn) {
        // Setting the origin moves the cursor there.
        angle = key.Angle;
        origin_x = key_rx;
        origin_y = key_ry;
        rotation_x = Step(key_rx, 0);
        const double rotation_y = Step(key_ry, 0);
        props["r"] = NumberJson(Step(angle, 0));
        props["rx"] = NumberJson(rotation_x);
        props["ry"] = NumberJson(rotation_y);
        x = rotation_x;
        y = rotation_y;
      }
      if (static_cast<float>(y) != key.Position.Y) {
        const double step = Step(key.Position.Y, y);
        props["y"] = NumberJson(step);
        y += step;
      }
    }
    if (static_cast<float>(x) != key.Position.X) {
      const double step = Step(key.Position.X, x);
      props["x"] = NumberJson(step);
      x += step;
    }
    double width = 1;
    if (key.Width != 1) {
      width = SizeStep(key.Width);
      props["w"] = NumberJson(width);
    }
    if (key.Height != 1)
      props["h"] = NumberJson(SizeStep(key.Height));
    if (key.SecondRect) {
      props["x2"] = NumberJson(Step(key.SecondRect->X, 0));
      props["y2"] = NumberJson(Step(key.SecondRect->Y, 0));
      props["w2"] = NumberJson(SizeStep(key.SecondRect->Width));
      props["h2"] = NumberJson(SizeStep(key.SecondRect->Height));
    }
    if (!props.empty())
      row.push_back(props);
    const auto cols = static_cast<std::size_t>(matrix_cols);
    const std::string matrix = std::to_string(i / cols) + "," + std::to_string(i % cols);
    // Line 0 is the top-left legend, line 9 the centre one (alignment 4).
    row.push_back(matrix + std::string(9, '\n') + (i < labels.size() ? labels[i] : ""));
    x += width;
  }
  if (!row.is_null())
    rows.push_back(row);
  // One row a line, as the editor's download has it.
  std::string text = "[";
  for (std::size_t i = 0; i < rows.size(); ++i)
    text += (i == 0 ? "\n" : ",\n") + rows[i].dump();
  return text + "\n]\n";
}
