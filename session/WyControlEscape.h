#pragma once
// Text from the keyboard made safe to show on a terminal or in the log: control characters
// (C0, DEL and the C1 range) are written as escapes, "\x1b" or "\u009b"; everything else,
// non-ASCII text included, stays as it is. NUL bytes are escaped too, never cut.

#include <string>
#include <string_view>

std::string EscapeControls(std::string_view text);
