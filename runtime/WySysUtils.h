#pragma once
// Text helpers and text<->number conversions with the error texts users know.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Removes every character from U+0000 to U+0020 at both ends.
std::string Trim(std::string_view text);
// The same part of `text`, without a copy.
std::string_view TrimmedView(std::string_view text);
// Upper-cases the letters a to z; every other byte stays.
std::string UpperCase(std::string_view text);
// The last part of a path: "layout.kmp" of "/home/me/layout.kmp" (and on Windows of
// "C:\Users\me\layout.kmp").
std::string ExtractFileName(std::string_view path);
// Case-insensitive (ASCII) equality.
bool SameText(std::string_view a, std::string_view b);

// The next two UTF-8 characters of `text` from byte `at`, fewer at its end. Replies and
// layer texts are read by characters, so an error names whole characters.
std::string_view NextTwoCharacters(std::string_view text, std::size_t at);

// Whole-text integer: optional leading blanks, optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". Decimal must fit 32 signed bits;
// hexadecimal may use all 32 bits (FFFFFFFF is -1). Nothing may follow the digits.
std::optional<int32_t> TryStrToInt(std::string_view text);
// As TryStrToInt; raises EConvertError "'text' は整数ではありません".
int32_t StrToInt(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t fallback);

// One or two hexadecimal digits (either case) as a byte; nothing for anything else.
std::optional<uint8_t> TryHexToByte(std::string_view digits);

// Decimal floating-point number with "." as separator and optional exponent, whatever
// the locale; surrounding blanks allowed. Raises "'text' は浮動小数点数ではありません".
double StrToFloat(std::string_view text);
std::optional<double> TryStrToFloat(std::string_view text);

// A number (true unless zero) or "True"/"False" in any letter case.
// Raises "'text' は正しい論理型ではありません".
bool StrToBool(std::string_view text);
std::optional<bool> TryStrToBool(std::string_view text);

// Upper-case hexadecimal with at least `digits` digits.
std::string IntToHex(uint32_t value, int digits);

// General floating-point format: up to 15 significant digits, "." as separator, no
// exponent below 1e15, no decimal part for whole numbers; a NaN and the infinities as
// "NAN", "INF" and "-INF".
std::string FloatToStr(double value);

// The local time now in `pattern`: yyyy year, mm month, dd day, hh hour (00-23), nn minute,
// ss second, ":" the time separator; every other character stands for itself.
std::string FormatLocalTime(const std::string& pattern);
