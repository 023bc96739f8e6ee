#pragma once
// A new pseudo-terminal whose slave end is in raw mode: the serial line that tests and
// orvane-sim put the simulated keyboard on. The slave end is left closed for the program
// to open by its path; the master end belongs to this object until released.

#include <string>

class TWyPseudoTerminal {
 public:
  // Raises std::system_error when no pseudo-terminal can be made.
  TWyPseudoTerminal();
  ~TWyPseudoTerminal();  // closes the master end unless released
  TWyPseudoTerminal(const TWyPseudoTerminal&) = delete;
  TWyPseudoTerminal& operator=(const TWyPseudoTerminal&) = delete;

  int Master() const { return FMaster; }
  // Hands the master end over (to TWyKeyboardSim, which closes it).
  int ReleaseMaster();
  // The slave's device node, e.g. /dev/pts/3.
  const std::string& SlavePath() const { return FSlavePath; }

 private:
  int FMaster = -1;
  std::string FSlavePath;
};
