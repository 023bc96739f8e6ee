#include "runtime/WySysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "runtime/WyExceptions.h"
#include "runtime/WyLocalTime.h"

namespace {

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads the digits after the sign and an optional hexadecimal prefix. Hexadecimal may use
// all 32 bits; decimal must fit a signed 32-bit value together with its sign.
std::optional<int32_t> ParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size())
    return std::nullopt;
  uint64_t value = 0;
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < text.size(); ++i) {
    const int digit =
        hex ? HexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0)
      return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (value > limit)
      return std::nullopt;
  }
  const auto bits = static_cast<uint32_t>(value);
  return static_cast<int32_t>(negative ? 0u - bits : bits);
}

}  // namespace

std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string Trim(std::string_view text) {
  return std::string(TrimmedView(text));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = AsciiUpper(c);
  return result;
}

std::string ExtractFileName(std::string_view path) {
  // Windows paths end their folders with either slash, or with a drive's colon.
  constexpr bool windows_paths = std::filesystem::path::preferred_separator == '\\';
  const auto slash = path.find_last_of(windows_paths ? "/\\:" : "/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
      return false;
  }
  return true;
}

std::string_view NextTwoCharacters(std::string_view text, std::size_t at) {
  std::size_t end = at;
  for (int characters = 0; characters < 2 && end < text.size(); ++characters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      ++end;
  }
  return text.substr(at, end - at);
}

std::optional<int32_t> TryStrToInt(std::string_view text) {
  return ParseInteger(text);
}

int32_t StrToInt(std::string_view text) {
  if (const auto value = ParseInteger(text))
    return *value;
  throw NotAnIntegerError(std::string(text));
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
  return ParseInteger(text).value_or(fallback);
}

std::optional<uint8_t> TryHexToByte(std::string_view digits) {
  if (digits.empty() || digits.size() > 2)
    return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0)
      return std::nullopt;
    value = value * 16 + digit;
  }
  return static_cast<uint8_t>(value);
}

std::optional<double> TryStrToFloat(std::string_view text) {
  const std::string trimmed = Trim(text);
  std::string_view digits = trimmed;
  // from_chars reads a leading "-" but no "+"; either sign may stand once.
  const bool plus = digits.starts_with('+');
  if (plus)
    digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+' || (plus && digits.front() == '-'))
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::general);
  if (error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  if (!std::isfinite(value))
    return std::nullopt;
  return value;
}

double StrToFloat(std::string_view text) {
  if (const auto value = TryStrToFloat(text))
    return *value;
  throw NotAFloatError(std::string(text));
}

std::optional<bool> TryStrToBool(std::string_view text) {
  if (const auto number = TryStrToFloat(text))
    return *number != 0;
  if (SameText(text, "True"))
    return true;
  if (SameText(text, "False"))
    return false;
  return std::nullopt;
}

bool StrToBool(std::string_view text) {
  if (const auto value = TryStrToBool(text))
    return *value;
  throw NotABooleanError(std::string(text));
}

std::string IntToHex(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// The decimal exponent of `value` once rounded to 15 significant digits.
int RoundedExponent(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  return std::atoi(std::strchr(buffer, 'e') + 1);
}

std::string FloatToStr(double value) {
  // Written as the platform's formatter writes them; they have no digits to round.
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value < 0 ? "-INF" : "INF";
  // Whole numbers, most key positions and sizes among them, need no rounding.
  if (std::fabs(value) < 1e15 && value == std::trunc(value))
    return std::to_string(static_cast<int64_t>(value));
  char buffer[400];
  // Decided after rounding: 999999999999999.5 is written as 1E+15, as 1e15 itself is.
  const int exponent = RoundedExponent(value);
  if (exponent < 15) {
    // Plain notation with 15 significant digits, trailing zeros removed.
    const int decimals = std::max(0, 14 - exponent);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0')
        text.pop_back();
      if (text.back() == '.')
        text.pop_back();
    }
    if (text == "-0")
      text = "0";
    return text;
  }
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

namespace {

std::string TwoDigits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string FormatLocalTime(const std::string& pattern) {
  const std::tm local = LocalTime(std::time(nullptr));
  std::string text;
  for (size_t i = 0; i < pattern.size();) {
    std::string_view rest = std::string_view(pattern).substr(i);
    if (rest.starts_with("yyyy")) {
      text += std::to_string(local.tm_year + 1900);
      i += 4;
      continue;
    }
    int value = -1;
    if (rest.starts_with("mm"))
      value = local.tm_mon + 1;
    if (rest.starts_with("dd"))
      value = local.tm_mday;
    if (rest.starts_with("hh"))
      value = local.tm_hour;
    if (rest.starts_with("nn"))
      value = local.tm_min;
    if (rest.starts_with("ss"))
      value = local.tm_sec;
    if (value >= 0) {
      text += TwoDigits(value);
      i += 2;
    } else {
      text += pattern[i++];
    }
  }
  return text;
}
