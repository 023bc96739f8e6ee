#pragma once
// The device channel on Linux: a thin wrapper around the line link and port discovery.

#include <memory>
#include <string>

#include "device/WyUniCom.h"

class TWyQueueComm;

class TWyUniComLinux : public TWyUniCom {
 public:
  TWyUniComLinux();
  ~TWyUniComLinux() override;  // closes the port and shuts the receive queue down

  std::string GetPort() const override;
  // Used by the next Open; an open connection is not affected.
  void SetPort(const std::string& port) override;
  bool GetConnected() const override;
  void EnumDevice(TStringList& strlist) override;
  // Lines end in LF both ways, no echo cancelling, speed from Baudrate.
  void Open() override;
  void Close() override;
  // Raises EWyCommError ("通信が開始されていない。") when the channel is not open.
  void SendLine(const std::string& str) override;

 protected:
  std::string FPort;
  std::unique_ptr<TWyQueueComm> comm_port;
};
