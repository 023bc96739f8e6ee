#pragma once
// An error that ends an orvane-cli command: one line for stderr and the exit status.

#include <stdexcept>
#include <string>

class ECliError : public std::runtime_error {
 public:
  static constexpr int KeyboardOrFile = 1;
  static constexpr int Usage = 2;
  static constexpr int NotCompared = 2;  // diff: 1 says the keymaps differ

  explicit ECliError(const std::string& message, int exit_status = KeyboardOrFile)
      : std::runtime_error(message), FExitStatus(exit_status) {}
  int ExitStatus() const { return FExitStatus; }

 private:
  int FExitStatus;
};
