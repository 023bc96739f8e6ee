#pragma once
// Saving a file whole: the bytes go to a temporary file beside the target, which then takes
// the target's place, so the target holds the old bytes or the new ones, never a mix. One
// header, one source file per platform.

#include <string>
#include <string_view>

// Writes `text` as the whole of `target`. An existing target keeps its permissions (Linux);
// a new one gets those of any new file. Returns "" or the system's reason why it could
// not; nothing is left behind then and the target is as it was.
std::string ReplaceFileContents(const std::string& target, std::string_view text);
