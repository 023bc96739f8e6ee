#pragma once
// The device channel: the one object through which Orvane reaches the keyboard.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/WyStringList.h"
#include "runtime/WyThreadedQueue.h"

class TWyUniCom {
 public:
  virtual ~TWyUniCom() = default;

  int32_t Baudrate = 0;               // speed used by the next Open
  TThreadedQueue* RxQueue = nullptr;  // received lines; owned by the implementation

  virtual std::string GetPort() const = 0;
  virtual void SetPort(const std::string& port) = 0;
  virtual bool GetConnected() const = 0;
  // Replaces the contents of `strlist` with the display names of the ports present.
  virtual void EnumDevice(TStringList& strlist) = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Sends one line; the channel appends the line end.
  virtual void SendLine(const std::string& str) = 0;
  // Called on every poll tick while connected; nothing to do for a serial channel.
  virtual void Update() {}
};

// The channel of the platform Orvane runs on.
std::unique_ptr<TWyUniCom> CreateUniCom();
