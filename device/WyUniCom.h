#pragma once
// The device channel: the one object through which Orvane reaches the keyboard.

#include <chrono>
#include <cstddef>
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
  // Used by the next Open: the keyboard is read on the caller's thread while it waits in
  // ReceiveLine or calls Update, with no thread of the channel's own. For a program that
  // does nothing but talk to the keyboard; the window keeps the watch thread.
  bool ReadOnCallerThread = false;

  virtual std::string GetPort() const = 0;
  virtual void SetPort(const std::string& port) = 0;
  // True from a successful Open until Close, or until the link breaks on its own (the
  // keyboard hung up, the device failed, a write failed): see LinkLostReason.
  virtual bool GetConnected() const = 0;
  // Replaces the contents of `strlist` with the display names of the ports present.
  virtual void EnumDevice(TStringList& strlist) = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Sends one line; the channel appends the line end.
  virtual void SendLine(const std::string& str) = 0;
  // The oldest received line, waiting at most the receive queue's pop time-out; wrTimeout
  // and "" when none came.
  virtual TWaitResult ReceiveLine(std::string& line) { return RxQueue->PopItem(line); }
  // Received lines of up to `bytes` bytes are kept, never fewer than the line link's own
  // 4095; the keyboard's longest reply (a layer of the keymap) must fit. Takes effect at
  // once, connected or not.
  virtual void SetLongestLine(std::size_t bytes) { static_cast<void>(bytes); }
  // Called on every poll tick while connected. A serial channel that reads on the caller's
  // thread takes the lines that wait into RxQueue; otherwise there is nothing to do.
  virtual void Update() {}
  // Why the link broke without a Close, in a few plain words ("the device hung up
  // (unplugged?)"); "" while it works. Open and Close clear it, so read it first.
  virtual std::string LinkLostReason() const { return ""; }
  // A descriptor that becomes readable when serial devices come or go (Linux); -1 when the
  // channel has none. When it is readable, or every DeviceChangePollInterval where there is
  // no descriptor (Windows), call TakeDeviceChanges: true when the port list may have
  // changed and is worth listing again. An interval of 0: nothing to poll.
  virtual int DeviceChangeFd() const { return -1; }
  virtual std::chrono::milliseconds DeviceChangePollInterval() const {
    return std::chrono::milliseconds(0);
  }
  virtual bool TakeDeviceChanges() { return false; }
};

// The channel of the platform Orvane runs on.
std::unique_ptr<TWyUniCom> CreateUniCom();
