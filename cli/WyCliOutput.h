#pragma once
// Where a command's output goes: a file, replaced whole, or standard output for "-". A
// file that must not be replaced (a folder, a device, a pipe, a read-only file) is refused
// before the command reads anything, from the keyboard or from its files.

#include <ostream>
#include <string>

// True for "-": the output goes to standard output.
bool IsStandardOutput(const std::string& output);

// Raises ECliError "cannot write OUTPUT: REASON" when `output` must not be replaced.
void CheckOutput(const std::string& output);

// Writes `text` to `out` for "-", else as the whole of file `output`. Raises ECliError
// "cannot write OUTPUT: REASON".
void WriteOutput(const std::string& output, const std::string& text, std::ostream& out);
