#pragma once
// Byte <-> text conversions. Text inside Orvane is UTF-8.

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);
// Shift-JIS (code page 932) bytes to UTF-8. Bytes that are no CP932 become U+FFFD.
std::string DecodeCp932(std::string_view bytes);
// UTF-8 with every invalid byte sequence replaced by U+FFFD; never fails.
std::string SanitizeUtf8(std::string_view bytes);
// Text from a file or resource: leading UTF-8 byte-order marks are dropped; valid UTF-8 stays;
// anything else is read as CP932.
std::string DecodeText(std::string_view bytes);
