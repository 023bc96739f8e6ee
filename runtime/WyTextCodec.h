#pragma once
// Byte <-> text conversions. Text inside Orvane is UTF-8. CP932 is decoded by the
// system's own converter: iconv on Linux (WyTextCodecLinux.cpp), the code page services on
// Windows (WyTextCodecWin.cpp); both give the same text.

#include <string>
#include <string_view>

// U+FFFD in UTF-8: what a byte sequence that is no text becomes.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsValidUtf8(std::string_view bytes);
// Shift-JIS (code page 932) bytes to UTF-8. Bytes that are no CP932 become U+FFFD.
std::string DecodeCp932(std::string_view bytes);
// UTF-8 with every invalid byte sequence replaced by U+FFFD; never fails.
std::string SanitizeUtf8(std::string_view bytes);
// Text from a file or resource: leading UTF-8 byte-order marks are dropped; valid UTF-8 stays;
// anything else is read as CP932.
std::string DecodeText(std::string_view bytes);
