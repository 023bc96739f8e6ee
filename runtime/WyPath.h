#pragma once
// File names are UTF-8 std::string everywhere in Orvane: from the user, a dialog, the command
// line or a project. These are the one way between such a name and a std::filesystem::path.
// A path made straight from a std::string is read in the system's narrow encoding, which on
// Windows takes each byte of a UTF-8 name as a character of its own.

#include <filesystem>
#include <string>
#include <string_view>

// The path a UTF-8 file name stands for.
std::filesystem::path Utf8Path(std::string_view name);
// The UTF-8 name of a path, to show or to keep.
std::string PathUtf8(const std::filesystem::path& path);
