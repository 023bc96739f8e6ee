#pragma once
// The simulated keyboard on a pseudo-terminal that the channel opens under a COM name.

#include <chrono>
#include <string>

#include "runtime/WyThreadedQueue.h"
#include "serial/WyComPortList.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"

class TSimulatedLine {
 public:
  TSimulatedLine() : Sim(FTerminal.ReleaseMaster()) {
    SetComPortDeviceNode(Port, FTerminal.SlavePath());
    Sim.Start();
  }
  ~TSimulatedLine() { SetComPortDeviceNode(Port, ""); }

  const std::string Port = "COM250";

 private:
  TWyPseudoTerminal FTerminal;  // before Sim, which takes its master end

 public:
  TWyKeyboardSim Sim;
};

// Pops one line, retrying the queue's short pop until `patience` has passed; "" if none came.
inline std::string PopWithin(TThreadedQueue& queue,
                             std::chrono::milliseconds patience = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  std::string line;
  while (std::chrono::steady_clock::now() < deadline) {
    if (queue.PopItem(line) == TWaitResult::wrSignaled)
      return line;
  }
  return "";
}
