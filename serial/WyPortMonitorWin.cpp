#include "serial/WyPortMonitor.h"

#include <vector>

#include "serial/WySerialCommKeyWin.h"

// The serial drivers enter each port present in the SERIALCOMM key and remove it when the
// device goes: reading that small key once a second notices a plugged or unplugged port.

struct TWyPortMonitor::TState {
  std::vector<TWySerialCommPort> Seen;
};

TWyPortMonitor::TWyPortMonitor() : F(std::make_unique<TState>()) {
  F->Seen = ReadSerialCommKey();
}

TWyPortMonitor::~TWyPortMonitor() = default;

int TWyPortMonitor::Fd() const {
  return -1;
}

std::chrono::milliseconds TWyPortMonitor::PollInterval() const {
  return std::chrono::seconds(1);
}

bool TWyPortMonitor::TakeChanges() {
  std::vector<TWySerialCommPort> now = ReadSerialCommKey();
  if (now == F->Seen)
    return false;
  F->Seen = std::move(now);
  return true;
}
