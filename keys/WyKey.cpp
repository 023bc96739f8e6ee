#include "keys/WyKey.h"

#include <cfloat>
#include <cmath>

#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"

namespace {

// A position or size field: a decimal number that fits a 32-bit float.
float KeyNumber(const std::string& field) {
  const double value = StrToFloat(field);
  if (std::fabs(value) > FLT_MAX)
    throw NotAFloatError(field);
  return static_cast<float>(value);
}

const char* FlagText(bool visible) {
  return visible ? "-1" : "0";
}

}  // namespace

bool TWyKey::Load(const std::vector<std::string>& csv) {
  Code = 0;
  if (csv.size() < 3) {
    Visible = false;
    Position = {0, 0};
    Width = 1;
    Height = 1;
    return true;
  }
  const bool visible = StrToBool(csv[0]);
  const TPointF position{KeyNumber(csv[1]), KeyNumber(csv[2])};
  const float width = csv.size() >= 4 ? KeyNumber(csv[3]) : 1;
  const float height = csv.size() >= 5 ? KeyNumber(csv[4]) : 1;
  Visible = visible;
  Position = position;
  Width = width;
  Height = height;
  return true;
}

std::string TWyKey::CsvText() const {
  return std::string(FlagText(Visible)) + "," + KeyNumberText(Position.X) + "," +
         KeyNumberText(Position.Y) + "," + KeyNumberText(Width) + "," + KeyNumberText(Height);
}

std::string TWyKey::Text() const {
  return std::string("Visible=") + FlagText(Visible) + " X=" + KeyNumberText(Position.X) +
         " Y=" + KeyNumberText(Position.Y) + " W=" + KeyNumberText(Width) +
         " H=" + KeyNumberText(Height) + " Code=" + std::to_string(Code);
}

std::string KeyNumberText(float value) {
  // Four decimals in extended precision, ties to even (the default rounding mode).
  const long double scaled = std::nearbyintl(static_cast<long double>(value) * 10000.0L);
  const float rounded = static_cast<float>(scaled * 0.0001L);
  return FloatToStr(rounded);
}
