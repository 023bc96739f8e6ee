#pragma once
// The text of a keyboard layout editor's raw-data box is JavaScript object notation:
// property names stand without quotes ({x:0.25,w:1.5}). This turns it into JSON.

#include <string>
#include <string_view>

// `text` with every unquoted property name put in double quotes. Strings, numbers and
// everything else stay as they are; line breaks stay where they were, so a line number in
// the result is one in `text`.
std::string QuotePropertyNames(std::string_view text);
