#pragma once
// Saving a file whole: the bytes go to a temporary file beside the target, which then takes
// the target's place, so the target holds the old bytes or the new ones, never a mix. Only
// a regular file the user may write is replaced: a folder, a device, a pipe or a read-only
// file keeps its place. One header, one source file per platform.

#include <string>
#include <string_view>

// What `path` is when it is no regular file ("it is a FIFO (named pipe)", "it is a device",
// "it is a folder", "it is a socket"); "" for a regular file or none. Opens nothing, so it
// never waits on a pipe or a device.
std::string WhyNoRegularFile(const std::string& path);

// Why `target` must not be replaced: WhyNoRegularFile's reason, or "it is read-only" (for
// every user, root included, or "for this user"); "" when it is a regular file the user
// may write, or does not exist.
std::string WhyNotReplaceable(const std::string& target);

// Writes `text` as the whole of `target`. An existing target keeps its permissions and,
// where the platform has them and the user may set them, its owner and group; a new one
// gets those of any new file. Returns "" or the reason why it could not (the
// WhyNotReplaceable reason, or the system's); nothing is left behind then and the target
// is as it was.
std::string ReplaceFileContents(const std::string& target, std::string_view text);
