#include "keys/WyKeycode.h"

#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

// The code field reads "0x" as the "$" hexadecimal prefix.
std::string HexPrefixAsDollar(std::string text) {
  for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 1))
    text.replace(at, 2, "$");
  return text;
}

}  // namespace

bool TWyKeycode::Load(const std::vector<std::string>& csv) {
  if (csv.size() < 2)
    return false;
  KC_XX = csv[0];
  try {
    Code = static_cast<uint8_t>(StrToInt(HexPrefixAsDollar(csv[1])));
  } catch (Exception& e) {
    e.SetDetail(
        WyFormat(WyTr("WyKeycode", "code \"%1\" is not an integer such as 65 or 0x41"), {csv[1]}));
    throw;
  }
  if (csv.size() >= 3)
    Strings.Add(csv[2]);
  if (csv.size() >= 4)
    Strings.Add(csv[3]);
  return true;
}

std::string TWyKeycode::CsvText() const {
  std::string text = KC_XX + "," + std::to_string(Code);
  for (const std::string& label : Strings)
    text += "," + label;
  return text;
}

std::string TWyKeycode::Text() const {
  std::string text = "Code=" + std::to_string(Code) + " Text=";
  for (const std::string& label : Strings)
    text += label + "\r\n";
  return text;
}

std::string TWyKeycode::DisplayText() const {
  std::string text;
  for (const std::string& label : Strings)
    text += label + "\r\n";
  return Trim(text);
}
