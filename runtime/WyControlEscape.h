#pragma once
// Text from outside (the keyboard's replies, a device's USB strings, another process's name,
// a port named on the command line) made safe to show on a terminal, in the log or in a
// message: control characters (C0, DEL and the C1 range) are written as escapes, "\x1b" or
// "\u009b"; everything else, non-ASCII text included, stays as it is. NUL bytes are escaped
// too, never cut. Escaped text escapes to itself.

#include <string>
#include <string_view>

std::string EscapeControls(std::string_view text);
