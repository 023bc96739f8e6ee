#pragma once
// Windows only: UTF-8, Orvane's text, to and from the UTF-16 of the system's W functions.

#include <string>
#include <string_view>

std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);
