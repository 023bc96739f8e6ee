#include <windows.h>
// needs windows.h before it
#include <shellapi.h>

#include "runtime/WyProgramArguments.h"
#include "runtime/WyWideTextWin.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr)
    return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i)
    arguments.push_back(Utf8Text(wide[i]));
  LocalFree(wide);
  return arguments;
}
