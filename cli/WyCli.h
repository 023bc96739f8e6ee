#pragma once
// orvane-cli: the keyboard's commands, project files, the firmware keymap header and
// pictures of the layers from the command line.

#include <ostream>
#include <string>
#include <vector>

// Runs orvane-cli with `args` (args[0] is the program name). Output goes to `out`, errors
// as one line to `err`; progress lines only when `err_is_terminal`. Returns the exit
// status: 0 success, 1 an error of the keyboard or a file, 2 a usage error.
int RunOrvaneCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool err_is_terminal);
