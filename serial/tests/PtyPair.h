#pragma once
// A pseudo-terminal pair for serial tests: the slave is reachable under a COM name (through
// SetComPortDeviceNode) and the test plays the far end on the master.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class TPtyPair {
 public:
  // Opens the pair in raw mode and maps `port_name` to the slave.
  explicit TPtyPair(std::string port_name);
  ~TPtyPair();  // removes the mapping, closes what is still open
  TPtyPair(const TPtyPair&) = delete;
  TPtyPair& operator=(const TPtyPair&) = delete;

  const std::string& PortName() const { return FPortName; }
  const std::string& SlavePath() const { return FSlavePath; }
  // A slave descriptor the test holds open, so the far end never sees a hang-up while the
  // port is closed; also the way to read the line settings.
  int Slave() const { return FSlave; }

  // Writes all of `bytes` on the master.
  void Send(std::string_view bytes);
  // Reads from the master until `count` bytes came or five seconds passed.
  std::string Receive(size_t count);
  // Reads whatever arrives within `quiet` of silence.
  std::string ReceiveAvailable(std::chrono::milliseconds quiet = std::chrono::milliseconds(50));
  // The far end goes away.
  void CloseMaster();
  // The test lets go of its slave descriptor (Slave() is -1 from then on).
  void CloseSlave();

 private:
  std::string FPortName;
  std::string FSlavePath;
  int FMaster = -1;
  int FSlave = -1;
};

// Polls `done` until it holds or five seconds passed; returns its last answer.
bool WaitUntil(const std::function<bool()>& done);
