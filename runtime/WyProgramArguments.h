#pragma once
// The program's command line as UTF-8, as every file name is kept. On Windows the narrow
// argv is in the system's code page, so the arguments come from the wide command line.
// One header, one source file per platform.

#include <string>
#include <vector>

std::vector<std::string> ProgramArguments(int argc, char** argv);
