#include "keys/WyKey.h"

#include <cmath>

#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

// Field counts of a key position line: the plain key, with a rotation, with a second
// rectangle, with both.
constexpr std::size_t PlainFieldCount = 5;
constexpr std::size_t RotatedFieldCount = 8;
constexpr std::size_t TwoRectFieldCount = 9;
constexpr std::size_t FullFieldCount = 12;

// The fields of a key position line that hold a number.
enum class TKeyField { X, Y, Width, Height, Angle, RotationX, RotationY, X2, Y2, Width2, Height2 };

// The field's name in an error, in the user's language.
std::string FieldName(TKeyField field) {
  switch (field) {
    case TKeyField::X:
      return "X";
    case TKeyField::Y:
      return "Y";
    case TKeyField::Width:
      return WyTr("WyKey", "width");
    case TKeyField::Height:
      return WyTr("WyKey", "height");
    case TKeyField::Angle:
      return WyTr("WyKey", "angle");
    case TKeyField::RotationX:
      return WyTr("WyKey", "rotation X");
    case TKeyField::RotationY:
      return WyTr("WyKey", "rotation Y");
    case TKeyField::X2:
      return "X2";
    case TKeyField::Y2:
      return "Y2";
    case TKeyField::Width2:
      return WyTr("WyKey", "width2");
    case TKeyField::Height2:
      return WyTr("WyKey", "height2");
  }
  return {};
}

// A position or size field: a decimal number within MaxKeyNumber either way.
float KeyNumber(const std::string& text, TKeyField field) {
  const auto value = TryStrToFloat(text);
  if (!value) {
    throw WithDetail(NotAFloatError(text),
                     WyFormat(WyTr("WyKey", "%1 \"%2\" is not a decimal number such as 3.5"),
                              {FieldName(field), text}));
  }
  if (std::fabs(*value) > MaxKeyNumber) {
    throw WithDetail(
        NotAFloatError(text),
        WyFormat(WyTr("WyKey", "%1 %2 is beyond the key grid: expected -%3 to %3 key units"),
                 {FieldName(field), text, FloatToStr(MaxKeyNumber)}));
  }
  return static_cast<float>(*value);
}

bool VisibleFlag(const std::string& field) {
  try {
    return StrToBool(field);
  } catch (Exception& e) {
    e.SetDetail(
        WyFormat(WyTr("WyKey", "visible flag \"%1\" is not -1, 0, True or False"), {field}));
    throw;
  }
}

const char* FlagText(bool visible) {
  return visible ? "-1" : "0";
}

// The number a key position line keeps of `value`: rounded to four decimals, as a float.
float KeptNumber(float value) {
  // Ties to even (the default rounding mode). A float times 10000 is exact in a double;
  // the step back is taken in extended precision.
  const long double scaled = std::nearbyint(static_cast<double>(value) * 10000.0);
  return static_cast<float>(scaled * 0.0001L);
}

// Whether a second rectangle adds to the shape of a key of `width` and `height`: one on
// the key's own, or one without width or height, does not.
bool AddsToShape(const TWySecondRect& rect, float width, float height) {
  return rect != TWySecondRect{0, 0, width, height} && rect.Width != 0 && rect.Height != 0;
}

// Whether the key's line carries its rotation: only an angle that four decimals keep
// loads back as one.
bool WritesRotation(const TWyKey& key) {
  return KeptNumber(key.Angle) != 0;
}

// Whether the key's line carries its second rectangle: only one that still adds to the
// shape at four decimals loads back as one.
bool WritesSecondRect(const TWyKey& key) {
  if (!key.SecondRect)
    return false;
  const TWySecondRect& rect = *key.SecondRect;
  return AddsToShape(
      {KeptNumber(rect.X), KeptNumber(rect.Y), KeptNumber(rect.Width), KeptNumber(rect.Height)},
      KeptNumber(key.Width), KeptNumber(key.Height));
}

}  // namespace

bool TWyKey::Load(const std::vector<std::string>& csv) {
  Code = 0;
  Angle = 0;
  RotationOrigin = {0, 0};
  SecondRect.reset();
  if (csv.size() < 3) {
    Visible = false;
    Position = {0, 0};
    Width = 1;
    Height = 1;
    return true;
  }
  const bool visible = VisibleFlag(csv[0]);
  const TPointF position{KeyNumber(csv[1], TKeyField::X), KeyNumber(csv[2], TKeyField::Y)};
  const float width = csv.size() >= 4 ? KeyNumber(csv[3], TKeyField::Width) : 1;
  const float height = csv.size() >= 5 ? KeyNumber(csv[4], TKeyField::Height) : 1;
  const bool rotated = csv.size() == RotatedFieldCount || csv.size() == FullFieldCount;
  const bool two_rects = csv.size() == TwoRectFieldCount || csv.size() == FullFieldCount;
  float angle = 0;
  TPointF origin;
  std::size_t at = PlainFieldCount;
  if (rotated) {
    angle = KeyNumber(csv[at], TKeyField::Angle);
    origin = {KeyNumber(csv[at + 1], TKeyField::RotationX),
              KeyNumber(csv[at + 2], TKeyField::RotationY)};
    at += 3;
  }
  std::optional<TWySecondRect> second;
  if (two_rects) {
    second = TWySecondRect{KeyNumber(csv[at], TKeyField::X2), KeyNumber(csv[at + 1], TKeyField::Y2),
                           KeyNumber(csv[at + 2], TKeyField::Width2),
                           KeyNumber(csv[at + 3], TKeyField::Height2)};
    if (!AddsToShape(*second, width, height))
      second.reset();
  }
  Visible = visible;
  Position = position;
  Width = width;
  Height = height;
  Angle = angle;
  RotationOrigin = origin;
  SecondRect = second;
  return true;
}

std::string TWyKey::CsvText() const {
  std::string text = FlagText(Visible);
  const auto field = [&text](float value) {
    text += ',';
    text += KeyNumberText(value);
  };
  field(Position.X);
  field(Position.Y);
  field(Width);
  field(Height);
  if (WritesRotation(*this)) {
    field(Angle);
    field(RotationOrigin.X);
    field(RotationOrigin.Y);
  }
  if (WritesSecondRect(*this)) {
    field(SecondRect->X);
    field(SecondRect->Y);
    field(SecondRect->Width);
    field(SecondRect->Height);
  }
  return text;
}

std::string TWyKey::Text() const {
  std::string text = std::string("Visible=") + FlagText(Visible) +
                     " X=" + KeyNumberText(Position.X) + " Y=" + KeyNumberText(Position.Y) +
                     " W=" + KeyNumberText(Width) + " H=" + KeyNumberText(Height);
  if (WritesRotation(*this)) {
    text += " R=" + KeyNumberText(Angle) + " RX=" + KeyNumberText(RotationOrigin.X) +
            " RY=" + KeyNumberText(RotationOrigin.Y);
  }
  if (WritesSecondRect(*this)) {
    text += " X2=" + KeyNumberText(SecondRect->X) + " Y2=" + KeyNumberText(SecondRect->Y) +
            " W2=" + KeyNumberText(SecondRect->Width) + " H2=" + KeyNumberText(SecondRect->Height);
  }
  return text + " Code=" + std::to_string(Code);
}

std::string KeyNumberText(float value) {
  return FloatToStr(KeptNumber(value));
}
