#include "keys/WyKeyPainter.h"

#include <algorithm>
#include <optional>

#include "keys/WyKeyShape.h"

#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

constexpr std::string_view KeyposSection = "KeyPos";
// Stored key count when the section gives none.
constexpr int DefaultKeyposCount = 9;
// Label of a key whose code has no catalog entry.
constexpr std::string_view UnknownKeyText = "★未";

// A key from one key position line; an error's detail starts with `where`.
// `where` names the line for an error's detail; it is only called when the line is wrong.
template <typename TWhere>
std::unique_ptr<TWyKey> KeyFromLine(std::string_view line, const TWhere& where) {
  auto key = std::make_unique<TWyKey>();
  try {
    key->Load(SplitCommaText(line));
  } catch (Exception& e) {
    e.SetDetail(where() + ": " + e.Detail());
    throw;
  }
  return key;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// One or two hex digits of a layer text; anything else is no integer.
uint8_t HexPairValue(std::string_view pair) {
  if (const auto value = TryHexToByte(pair))
    return *value;
  throw NotAnIntegerError("$" + std::string(pair));
}

}  // namespace

void TWyKeyPainter::LoadKeyCode(const TStringList& strlist) {
  for (int i = 0; i < strlist.Count(); ++i) {
    const std::string_view trimmed = TrimmedView(strlist[i]);
    if (trimmed.empty())
      continue;
    // Only an error names the line.
    const auto where = [&] {
      return WyFormat(WyTr("WyKeyPainter", "dictionary line %1 %2"),
                      {std::to_string(i + 1), Quoted(trimmed)});
    };
    auto entry = std::make_unique<TWyKeycode>();
    try {
      if (!entry->Load(SplitCommaText(trimmed)))
        continue;
    } catch (Exception& e) {
      e.SetDetail(where() + ": " + e.Detail());
      throw;
    }
    if (const TWyKeycode* taken = FindKeycode(entry->Code)) {
      throw WithDetail(DuplicateItemError(),
                       WyFormat(WyTr("WyKeyPainter", "%1: code %2 is already %3"),
                                {where(), std::to_string(entry->Code), taken->KC_XX}));
    }
    KeycodeTextDictionary.emplace(entry->Code, std::move(entry));
  }
  if (MemoLog == nullptr)
    return;  // the entries' texts are only made for a log
  for (const auto& [code, entry] : KeycodeTextDictionary)
    Memo(entry->Text());
}

const TWyKeycode* TWyKeyPainter::FindKeycode(uint8_t code) const {
  const auto found = KeycodeTextDictionary.find(code);
  return found == KeycodeTextDictionary.end() ? nullptr : found->second.get();
}

void TWyKeyPainter::LoadKeyPos(std::string_view text) {
  int number = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view trimmed = TrimmedView(CutLine(rest));
    ++number;
    if (!trimmed.empty()) {
      Objects.push_back(KeyFromLine(trimmed, [&] {
        return WyFormat(WyTr("WyKeyPainter", "key position line %1 %2"),
                        {std::to_string(number), Quoted(trimmed)});
      }));
    }
  }
  if (MemoLog == nullptr)
    return;  // the keys' texts are only made for a log
  for (const auto& key : Objects)
    Memo(key->Text());
}

void TWyKeyPainter::LoadKeyPos(const TResourceStream& stream) {
  LoadKeyPos(stream.Text());
}

void TWyKeyPainter::KeyposSaveToIni(TIniFile& ini) const {
  ini.WriteInteger(KeyposSection, "Count", static_cast<int32_t>(Objects.size()));
  for (std::size_t i = 0; i < Objects.size(); ++i)
    ini.WriteString(KeyposSection, std::to_string(i), Objects[i]->CsvText());
}

TWyKeyList TWyKeyPainter::ReadKeyposFromIni(const TIniFile& ini) {
  const int32_t count = ReadCount(ini, KeyposSection, DefaultKeyposCount,
                                  {MaxKeyposCount, "KeyPos Count ", WyTr("WyKeyPainter", " keys"),
                                   WyTr("WyKeyPainter", "keys")});
  TWyKeyList keys;
  for (int32_t i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    keys.push_back(KeyFromLine(ini.ReadString(KeyposSection, index, ""),
                               [&] { return ini.Where(KeyposSection, index); }));
  }
  return keys;
}

void TWyKeyPainter::ApplyKeypos(TWyKeyList&& keys) noexcept {
  SelectedKey = nullptr;
  Objects = std::move(keys);
}

void TWyKeyPainter::KeyposLoadFromIni(TIniFile& ini) {
  ApplyKeypos(ReadKeyposFromIni(ini));
}

TRectF TWyKeyPainter::GetKeyRect(const TWyKey& key) const {
  TRectF rect;
  rect.Left = (key.Position.X + 1) * GridWidth;
  rect.Top = (key.Position.Y + 1) * GridHeight;
  const float width = key.Width * GridWidth;
  const float height = key.Height * GridHeight;
  rect.Right = rect.Left + width - Margin;
  rect.Bottom = rect.Top + height - Margin;
  return rect;
}

TRectF TWyKeyPainter::GetSecondRect(const TWyKey& key) const {
  const TWySecondRect& second = *key.SecondRect;
  TRectF rect;
  rect.Left = (key.Position.X + second.X + 1) * GridWidth;
  rect.Top = (key.Position.Y + second.Y + 1) * GridHeight;
  rect.Right = rect.Left + second.Width * GridWidth - Margin;
  rect.Bottom = rect.Top + second.Height * GridHeight - Margin;
  return rect;
}

TPointF TWyKeyPainter::GetRotationOrigin(const TWyKey& key) const {
  return {(key.RotationOrigin.X + 1) * GridWidth, (key.RotationOrigin.Y + 1) * GridHeight};
}

std::vector<TPointF> TWyKeyPainter::KeyOutline(const TWyKey& key) const {
  std::vector<TPointF> outline = RectCorners(GetKeyRect(key));
  if (key.SecondRect) {
    const std::vector<TWyOutline> loops = RectsOutline(GetKeyRect(key), GetSecondRect(key));
    if (loops.size() == 1)
      outline = loops.front();
  }
  if (key.Rotated()) {
    const TPointF origin = GetRotationOrigin(key);
    for (TPointF& point : outline)
      point = RotatePoint(point, key.Angle, origin);
  }
  return outline;
}

TRectF TWyKeyPainter::GetKeyBounds(const TWyKey& key) const {
  const std::vector<TPointF> outline = KeyOutline(key);
  TRectF bounds{outline[0].X, outline[0].Y, outline[0].X, outline[0].Y};
  for (const TPointF& point : outline) {
    bounds.Left = std::min(bounds.Left, point.X);
    bounds.Top = std::min(bounds.Top, point.Y);
    bounds.Right = std::max(bounds.Right, point.X);
    bounds.Bottom = std::max(bounds.Bottom, point.Y);
  }
  return bounds;
}

TRectF TWyKeyPainter::VisibleKeysBounds() const {
  std::optional<TRectF> bounds;
  for (const auto& key : Objects) {
    if (!key->Visible)
      continue;
    const TRectF rect = GetKeyBounds(*key);
    if (!bounds)
      bounds = rect;
    bounds = TRectF{std::min(bounds->Left, rect.Left), std::min(bounds->Top, rect.Top),
                    std::max(bounds->Right, rect.Right), std::max(bounds->Bottom, rect.Bottom)};
  }
  return bounds.value_or(TRectF{});
}

bool TWyKeyPainter::KeyContains(const TWyKey& key, float x, float y) const {
  TPointF point{x, y};
  if (key.Rotated())
    point = RotatePoint(point, -key.Angle, GetRotationOrigin(key));
  return StrictlyInside(GetKeyRect(key), point) ||
         (key.SecondRect && StrictlyInside(GetSecondRect(key), point));
}

void TWyKeyPainter::DrawTwoRects(TWyCanvas& canvas, const TRectF& a, const TRectF& b) {
  // A stepped key: the lower step around the key top, both drawn.
  if (Covers(a, b) || Covers(b, a)) {
    for (const TRectF& rect : {a, b})
      canvas.DrawRect(rect, CornerRadius, CornerRadius, AllCorners, 1, TCornerType::ctRound);
    return;
  }
  for (const TWyOutline& loop : RectsOutline(a, b))
    canvas.DrawPolygon(loop, CornerRadius, 1);
}

void TWyKeyPainter::DrawOutline(TWyCanvas& canvas, const TWyKey& key) const {
  if (key.Rotated())
    canvas.SetRotation(key.Angle, GetRotationOrigin(key));
  canvas.SetStrokeColor(&key == SelectedKey ? claRed : claBlack);
  if (key.SecondRect)
    DrawTwoRects(canvas, GetKeyRect(key), GetSecondRect(key));
  else
    canvas.DrawRect(GetKeyRect(key), CornerRadius, CornerRadius, AllCorners, 1,
                    TCornerType::ctRound);
}

std::string TWyKeyPainter::LabelOf(uint8_t code) const {
  const TWyKeycode* entry = FindKeycode(code);
  return entry ? entry->DisplayText() : std::string(UnknownKeyText);
}

void TWyKeyPainter::Draw(TWyCanvas& canvas) const {
  for (const auto& key : Objects) {
    if (!key->Visible)
      continue;
    DrawOutline(canvas, *key);
    canvas.SetFillColor(claBlue);
    canvas.FillText(GetKeyRect(*key), LabelOf(key->Code), true, 1, false, TTextAlign::taCenter,
                    TTextAlign::taCenter);
    if (key->Rotated())
      canvas.SetRotation(0, {});
  }
}

namespace {

// A label on one line, as a corner of a key has room for one.
std::string OneLine(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
    text.replace(at, 2, " ");
  return text;
}

}  // namespace

void TWyKeyPainter::DrawStacked(TWyCanvas& canvas,
                                const std::vector<std::vector<uint8_t>>& rows) const {
  // Where each row's label goes: the first in the middle, the second top left, the third
  // bottom right, where two labels stand farthest apart, the fourth top right. The two top
  // corners share the top of the key when both have a label.
  struct TPlace {
    TTextAlign Horizontal, Vertical;
    std::size_t Beside;  // the row whose label shares the corner's side, or 0 for none
  };
  static constexpr TPlace Places[MaxStackedLayers] = {
      {TTextAlign::taCenter, TTextAlign::taCenter, 0},
      {TTextAlign::taLeading, TTextAlign::taLeading, 3},
      {TTextAlign::taTrailing, TTextAlign::taTrailing, 0},
      {TTextAlign::taTrailing, TTextAlign::taLeading, 1},
  };
  constexpr float Inset = 3;
  const std::size_t layers = std::min(rows.size(), MaxStackedLayers);
  for (std::size_t cell = 0; cell < Objects.size(); ++cell) {
    const TWyKey& key = *Objects[cell];
    if (!key.Visible)
      continue;
    DrawOutline(canvas, key);
    // A row's label, unless the row has none here: it holds no key or the first row's own.
    const auto label = [&](std::size_t layer) -> std::optional<uint8_t> {
      if (layer >= layers || cell >= rows[layer].size())
        return std::nullopt;
      const uint8_t code = rows[layer][cell];
      if (layer > 0 && (code == 0 || (cell < rows[0].size() && code == rows[0][cell])))
        return std::nullopt;
      return code;
    };
    const TRectF rect = GetKeyRect(key);
    for (std::size_t layer = 0; layer < layers; ++layer) {
      const std::optional<uint8_t> code = label(layer);
      if (!code)
        continue;
      const TPlace& place = Places[layer];
      TRectF box = rect;
      if (layer > 0) {
        box = {rect.Left + Inset, rect.Top + Inset, rect.Right - Inset, rect.Bottom - Inset};
        const float middle = (box.Left + box.Right) / 2;
        if (place.Beside != 0 && label(place.Beside)) {
          (place.Horizontal == TTextAlign::taLeading ? box.Right : box.Left) = middle;
        }
      }
      canvas.SetFillColor(StackedLayerColors[layer]);
      canvas.FillText(box, layer == 0 ? LabelOf(*code) : OneLine(LabelOf(*code)), layer == 0, 1,
                      false, place.Horizontal, place.Vertical);
    }
    if (key.Rotated())
      canvas.SetRotation(0, {});
  }
}

bool TWyKeyPainter::HitCheck(float x, float y) {
  for (const auto& key : Objects) {
    if (KeyContains(*key, x, y)) {
      SelectedKey = key.get();
      return true;
    }
  }
  SelectedKey = nullptr;
  return false;
}

void TWyKeyPainter::Memo(std::string_view str) const {
  if (MemoLog)
    MemoLog->Add(str);
}

std::string TWyKeyPainter::GetKms() const {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text(Objects.size() * 2, '0');
  char* digit = text.data();
  for (const auto& key : Objects) {
    *digit++ = Digits[key->Code >> 4];
    *digit++ = Digits[key->Code & 0xF];
  }
  return text;
}

void TWyKeyPainter::SetKms(std::string_view val) {
  std::size_t at = 0;
  for (const auto& key : Objects) {
    if (at >= val.size())
      return;
    const std::string_view pair = NextTwoCharacters(val, at);
    key->Code = HexPairValue(pair);
    at += pair.size();
  }
}
