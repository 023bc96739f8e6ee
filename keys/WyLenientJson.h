#pragma once
// JSON as the tools of keyboard makers write it, turned into JSON. The text of a keyboard
// layout editor's raw-data box is JavaScript object notation: property names stand without
// quotes ({x:0.25,w:1.5}), and the rows stand without the brackets around them. QMK reads
// its keyboard.json and info.json as hjson, and makers use what that allows beyond JSON:
// comments and a comma after the last element.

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

// `text` without its comments ("//" or "#" to the end of the line, "/* ... */") and
// without every comma that only commas and then a closing bracket or brace follow. Strings stay as
// they are; line breaks stay where they were.
std::string HjsonCommentsAndCommasRemoved(std::string_view text);
