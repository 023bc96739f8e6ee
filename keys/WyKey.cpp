#include "keys/WyKey.h"

#include <cmath>

#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"

namespace {

// Field counts of a key position line: the plain key, with a rotation, with a second
// rectangle, with both.
constexpr std::size_t PlainFieldCount = 5;
constexpr std::size_t RotatedFieldCount = 8;
constexpr std::size_t TwoRectFieldCount = 9;
constexpr std::size_t FullFieldCount = 12;

// A position or size field: a decimal number within MaxKeyNumber either way.
float KeyNumber(const std::string& field, const char* name) {
  const auto value = TryStrToFloat(field);
  if (!value) {
    throw WithDetail(NotAFloatError(field),
                     std::string(name) + " \"" + field + "\" is not a decimal number such as 3.5");
  }
  if (std::fabs(*value) > MaxKeyNumber) {
    throw WithDetail(NotAFloatError(field), std::string(name) + " " + field +
                                                " is beyond the key grid: expected -" +
                                                FloatToStr(MaxKeyNumber) + " to " +
                                                FloatToStr(MaxKeyNumber) + " key units");
  }
  return static_cast<float>(*value);
}

bool VisibleFlag(const std::string& field) {
  try {
    return StrToBool(field);
  } catch (Exception& e) {
    e.SetDetail("visible flag \"" + field + "\" is not -1, 0, True or False");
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
  const TPointF position{KeyNumber(csv[1], "X"), KeyNumber(csv[2], "Y")};
  const float width = csv.size() >= 4 ? KeyNumber(csv[3], "width") : 1;
  const float height = csv.size() >= 5 ? KeyNumber(csv[4], "height") : 1;
  const bool rotated = csv.size() == RotatedFieldCount || csv.size() == FullFieldCount;
  const bool two_rects = csv.size() == TwoRectFieldCount || csv.size() == FullFieldCount;
  float angle = 0;
  TPointF origin;
  std::size_t at = PlainFieldCount;
  if (rotated) {
    angle = KeyNumber(csv[at], "angle");
    origin = {KeyNumber(csv[at + 1], "rotation X"), KeyNumber(csv[at + 2], "rotation Y")};
    at += 3;
  }
  std::optional<TWySecondRect> second;
  if (two_rects) {
    second = TWySecondRect{KeyNumber(csv[at], "X2"), KeyNumber(csv[at + 1], "Y2"),
                           KeyNumber(csv[at + 2], "width2"), KeyNumber(csv[at + 3], "height2")};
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
