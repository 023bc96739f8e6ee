#pragma once
// The device channel over a serial port: a thin wrapper around the line link, port
// discovery and the monitor of serial ports, on every platform: what differs lives in
// serial/. A link that breaks (hang-up, device error, a failed write, a watch thread ended
// by an exception) reads as not connected at once.

#include <memory>
#include <string>

#include "device/WyUniCom.h"

class TWyQueueComm;
class TWyPortMonitor;

class TWySerialChannel : public TWyUniCom {
 public:
  TWySerialChannel();
  ~TWySerialChannel() override;  // closes the port and shuts the receive queue down

  std::string GetPort() const override;
  // Used by the next Open; an open connection is not affected.
  void SetPort(const std::string& port) override;
  bool GetConnected() const override;
  void EnumDevice(TStringList& strlist) override;
  // Lines end in LF both ways, no echo cancelling, speed from Baudrate, read on the caller's
  // thread with ReadOnCallerThread. Starts with an empty receive queue.
  void Open() override;
  void Close() override;
  // Raises EWyCommError ("通信が開始されていない。") when the channel is not open. A write
  // that fails or times out closes the port and raises the write's own error.
  void SendLine(const std::string& str) override;
  TWaitResult ReceiveLine(std::string& line) override;
  void Update() override;
  void SetLongestLine(std::size_t bytes) override;
  std::string LinkLostReason() const override;
  // The port monitor is made on the first call of these.
  int DeviceChangeFd() const override;
  std::chrono::milliseconds DeviceChangePollInterval() const override;
  bool TakeDeviceChanges() override;

 protected:
  std::string FPort;
  std::unique_ptr<TWyQueueComm> comm_port;

 private:
  TWyPortMonitor& PortMonitor() const;

  std::string FLinkLostReason;  // a failed write's; the port keeps the watch thread's
  mutable std::unique_ptr<TWyPortMonitor> FPortMonitor;
};
