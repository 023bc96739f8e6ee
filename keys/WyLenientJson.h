#pragma once
// The text of a keyboard layout editor's raw-data box is JavaScript object notation:
// property names stand without quotes ({x:0.25,w:1.5}), and the rows stand without the
// brackets around them. This turns it into JSON.

#include <string>
#include <string_view>

// `text` with every unquoted property name put in double quotes. Strings, numbers and
// everything else stay as they are; line breaks stay where they were, so a line number in
// the result is one in `text`.
std::string QuotePropertyNames(std::string_view text);

// The JSON of raw-data text `text` as the editor reads it: in brackets, property names
// quoted, and the list's empty elements (a comma after the last row, two commas in a row)
// left out. Line breaks stay where they were.
std::string RawDataJson(std::string_view text);
