#pragma once
// The serial port: opens one serial device, applies the line settings, reads and writes
// raw bytes and runs a watch thread that reports received bytes and line events through
// callbacks. It knows nothing of lines or text.
//
// Port names are "COMn". On Linux Open turns the name into its device node
// (serial/WyComPortList.h: COM1.. -> /dev/ttyS0.., COM100+k -> /dev/ttyUSBk, COM200+k ->
// /dev/ttyACMk, COM300+k -> /dev/ttyAMAk), and tests point a COM name at a pseudo-terminal's
// slave with SetComPortDeviceNode. On Windows Open opens \\.\COMn itself.
//
// One header, one source file per platform: WyCommLinux.cpp (termios) and WyCommWin.cpp
// (the Win32 communications functions) hold the open, the settings and the wait of the
// watch; WyComm.cpp holds the rest, which both share, and WyCommWatch.cpp the watch's thread.
//
// Threads: every public operation runs on the caller's thread; the three callbacks run on
// the watch thread. Close waits for the watch thread, so it must not be called from a
// callback. One Read and one Write may run at the same time; two Writes may not. With
// CallerWaits there is no watch thread: the caller waits in WaitForDevice and the callbacks
// run there, on its thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/WyExceptions.h"

// Data bits per character = ordinal + 4.
enum TWyCommByteSize : uint8_t { cbs4, cbs5, cbs6, cbs7, cbs8 };
enum TWyCommParityBits : uint8_t { cpbNone, cpbOdd, cpbEven, cpbMark, cpbSpace };
enum TWyCommStopBits : uint8_t { csb1, csb15, csb2 };
enum TWyCommFlowControl : uint8_t { cfcDtrDsr, cfcRtsCts, cfcXonXoff };
enum TWyCommEvents : uint8_t {
  evRxchar,   // a character was received
  evRxflag,   // the event character was received
  evTxempty,  // the output queue became empty
  evCts,      // CTS changed
  evDsr,      // DSR changed
  evRlsd,     // carrier detect changed
  evBreak,    // a break was received
  evErr,      // a line error occurred (here also: the far end hung up)
  evRing,     // ring indicator
  evPerr      // printer error
};

// A set of enum members stored as bits: bit n stands for the member with ordinal n.
template <typename TMember, typename TBits>
class TWySet {
 public:
  constexpr TWySet() = default;
  constexpr TWySet(std::initializer_list<TMember> members) {
    for (TMember m : members)
      Include(m);
  }
  static constexpr TWySet FromBits(TBits bits) {
    TWySet s;
    s.FBits = bits;
    return s;
  }
  constexpr TBits Bits() const { return FBits; }
  constexpr bool Contains(TMember m) const { return (FBits >> m) & 1u; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr void Include(TMember m) { FBits = static_cast<TBits>(FBits | (TBits{1} << m)); }
  constexpr void Exclude(TMember m) { FBits = static_cast<TBits>(FBits & ~(TBits{1} << m)); }
  constexpr bool operator==(const TWySet&) const = default;

 private:
  TBits FBits = 0;
};

using TWyCommFlowControls = TWySet<TWyCommFlowControl, uint8_t>;
// Bit for bit the event word: receive-char 0x0001 ... printer error 0x0200.
using TWyCommEventMask = TWySet<TWyCommEvents, uint16_t>;

class TWyComm;
using TWyCommNotifyEvent = std::function<void(TWyComm* Sender, TWyCommEventMask EventMask)>;
using TWyCommNotifyRxTxEvent = std::function<void(TWyComm* Sender, uint16_t Size)>;

// Read or Write on a port that is not open: "通信が開始されていない。".
class EWyCommError : public Exception {
 public:
  EWyCommError();

 protected:
  explicit EWyCommError(const std::string& message) : Exception(message) {}
};

// The port cannot be opened: "オープンエラー ErrorCode = %d". -1: no device for the name,
// the device is missing, no terminal, held by another program or not ours to open; -2: the
// wake descriptor (event) of the watch thread cannot be created. The message stays that
// fixed text; the system's reason comes separately.
class EWyCommOpenError : public EWyCommError {
 public:
  explicit EWyCommOpenError(int32_t OpenErrorCode);
  EWyCommOpenError(int32_t OpenErrorCode, int system_error, std::string reason);
  int32_t ErrorCode() const { return FErrorCode; }
  // The errno (Linux) or GetLastError (Windows) of the refusal; 0 when no system call
  // failed (a name with no device node).
  int SystemError() const { return FSystemError; }
  // One plain-English line: why, and what to do (serial/WyPortDoctor.h); "" when unknown.
  // It is also the error's detail line.
  const std::string& Reason() const { return FReason; }

 private:
  int32_t FErrorCode;
  int FSystemError = 0;
  std::string FReason;
};

// A read, write or break the device refused: "入出力エラー ErrorCode = %d" (the system's
// error code, or CommWriteStalled when a write made no progress for two seconds).
class EWyCommReadWriteError : public EWyCommError {
 public:
  explicit EWyCommReadWriteError(uint32_t ReadWriteErrorCode);
  uint32_t ErrorCode() const { return FErrorCode; }

 private:
  uint32_t FErrorCode;
};

// The ErrorCode of a write that made no progress for two seconds (ETIMEDOUT, ERROR_TIMEOUT).
// Any other ErrorCode is the system's: SystemErrorText (runtime/WySystemError.h) names it.
extern const uint32_t CommWriteStalled;

// The device of an open port: a file descriptor on Linux, a HANDLE on Windows; -1 (also
// INVALID_HANDLE_VALUE) when not open.
using TWyCommHandle = intptr_t;

class TWyCommWatch;

class TWyComm {
 public:
  TWyComm();
  virtual ~TWyComm();
  TWyComm(const TWyComm&) = delete;
  TWyComm& operator=(const TWyComm&) = delete;

  // The port name, e.g. "COM200"; takes effect at the next Open.
  const std::string& Port() const { return FPort; }
  void SetPort(const std::string& port) { FPort = port; }

  // -1 selects BaudRateUserDefined.
  int32_t BaudRate() const { return FBaudRate; }
  virtual void SetBaudRate(int32_t value);
  // Stores the speed and switches BaudRate to -1. Any speed the kernel accepts.
  uint32_t BaudRateUserDefined() const { return FBaudRateUserDefined; }
  virtual void SetBaudRateUserDefined(uint32_t value);
  TWyCommParityBits ParityBits() const { return FParityBits; }
  virtual void SetParityBits(TWyCommParityBits value);
  // cbs4 cannot be set on Linux: the device keeps its data bits.
  TWyCommByteSize ByteSize() const { return FByteSize; }
  virtual void SetByteSize(TWyCommByteSize value);
  // csb15 cannot be set on Linux: the device keeps its stop bits.
  TWyCommStopBits StopBits() const { return FStopBits; }
  virtual void SetStopBits(TWyCommStopBits value);
  // cfcRtsCts and cfcXonXoff are applied; Linux has no DTR/DSR handshake (ignored), Windows
  // applies all three.
  TWyCommFlowControls FlowControls() const { return FFlowControls; }
  virtual void SetFlowControls(TWyCommFlowControls value);

  uint16_t InQueueSize = 4096;   // recommended to the Windows driver; Linux sizes its own
  uint16_t OutQueueSize = 4096;  // largest chunk Write hands the kernel at once

  // Handshake thresholds: the XOFF and XON limits on Windows; Linux's tty layer uses its own.
  int32_t ReceiveNotifySize() const { return FReceiveNotifySize; }
  void SetReceiveNotifySize(int32_t value) { FReceiveNotifySize = value; }
  int32_t SendNotifySize() const { return FSendNotifySize; }
  void SetSendNotifySize(int32_t value) { FSendNotifySize = value; }

  // Events the watch thread reports. Open always adds evRxchar; setting the mask while
  // open replaces the whole mask at once.
  TWyCommEventMask EventMask() const { return FEventMask; }
  void SetEventMask(TWyCommEventMask value);

  // False when not open or when the device cannot tell.
  virtual bool DsrState() const;

  TWyCommNotifyEvent OnCommEvent;         // line events other than receive and transmit
  TWyCommNotifyRxTxEvent OnCommReceive;   // Size bytes are waiting (truncated to 16 bits)
  TWyCommNotifyRxTxEvent OnCommTransmit;  // never called on Linux (see docs/serial.md)

  bool Rts() const { return FRts; }
  virtual void SetRts(bool value);
  bool Dtr() const { return FDtr; }
  virtual void SetDtr(bool value);

  // Read never blocks and Write ends after two seconds without progress; Windows applies
  // both as the total time-outs of each read and write call, Linux stores them only. Open
  // sets both to 100.
  uint32_t ReadTimeOut() const { return FReadTimeOut; }
  virtual void SetReadTimeOut(uint32_t value);
  uint32_t WriteTimeOut() const { return FWriteTimeOut; }
  virtual void SetWriteTimeOut(uint32_t value);

  // The open device, -1 when not open.
  TWyCommHandle Handle() const { return FHandle; }

  // No watch thread: the caller waits for the device itself (WaitForDevice). For a program
  // that does nothing but talk to the port, this spares every reply the hand-over to a
  // second thread. Takes effect at the next Open.
  bool CallerWaits = false;
  // With CallerWaits: waits at most `timeout` for the device and reports what came through
  // the callbacks, on this thread, as the watch thread would. False once the link is lost
  // (LinkLostReason says why), when not open, or without CallerWaits.
  bool WaitForDevice(std::chrono::milliseconds timeout);

  // Opens the device of Port for this port alone and applies every setting; nothing when
  // already open. Refused with EWyCommOpenError(-1), leaving nothing open: a name with no
  // device, a missing device, one the user may not open, one another process keeps open.
  // Linux also refuses a node that is no terminal, one someone made exclusive (TIOCEXCL)
  // or locked (flock); of processes opening one node together, the one that gets the lock
  // wins. Windows opens the port with no sharing, so the system itself refuses a held port.
  virtual void Open();
  // Stops the watch thread and closes the device; nothing when not open. The exclusive
  // flag is cleared only while no other process holds the node.
  virtual void Close();
  // Returns once all bytes are handed to the kernel. Raises EWyCommError when not open,
  // EWyCommReadWriteError when the device refuses, takes nothing for two seconds, or
  // OutQueueSize is 0.
  virtual void Write(const void* Buffer, int32_t Size);
  // Reads what is waiting, up to Size bytes; never blocks.
  virtual void Read(void* Buffer, int32_t Size, uint32_t& NumberOfBytesRead);
  virtual void SendString(const std::string& S);
  // Holds the line in the break state for 500 ms.
  virtual void SendBreak();

  // Why the watch thread (or a WaitForDevice) ended on its own while the port is open: "the device
  // hung up (unplugged?)", "the device reported an error", "read failed: <system's reason>", "a
  // callback failed: <message>". "" while it runs; Open and Close clear it.
  std::string LinkLostReason() const;

 protected:
  virtual void NotifyCommEvent(TWyCommEventMask EventMask);
  virtual void NotifyCommReceive();
  virtual void NotifyCommTransmit();

 private:
  friend class TWyCommWatch;

  bool IsOpen() const { return FHandle != -1; }
  // The watch thread's body: runs `loop`, which returns why it ended on its own ("" when
  // told to end), and keeps that reason; an exception from a callback ends it too.
  void RunWatch(const std::function<std::string()>& loop);
  // One wait of the caller (CallerWaits) on the device, at most `timeout_ms`: why the link
  // ended, "" while it works.
  std::string AwaitDevice(uint32_t timeout_ms);
  void SetLinkLostReason(const std::string& reason);
  // The error of an open of FPort the system refused with `system_error` (0: the name has no
  // device): the port doctor's finding, or the system's reason where the doctor sees nothing
  // wrong now.
  EWyCommOpenError OpenRefused(int system_error) const;

  // What each platform does its own way (WyCommLinux.cpp, WyCommWin.cpp). The device is
  // open whenever these are called, but for OpenDevice.
  //
  // Opens the device of FPort for this port alone into FHandle (FNode names it) and empties
  // its queues; returns its watch, not yet started. Raises EWyCommOpenError, leaving
  // nothing open.
  std::unique_ptr<TWyCommWatch> OpenDevice();
  // Lowers DTR, drops what the queues hold and closes the device.
  void CloseDevice();
  void ApplyLineSettings();
  // Hands the read and write time-outs to the device.
  void ApplyTimeOuts();
  void SetRtsLine(bool on);
  void SetDtrLine(bool on);
  // Hands all `size` bytes to the device (Write's rules).
  void WriteDevice(const uint8_t* bytes, std::size_t size);
  // Reads what is waiting, up to `size` bytes; returns the count.
  uint32_t ReadDevice(uint8_t* buffer, uint32_t size);
  // The bytes waiting to be read.
  uint32_t InputWaiting() const;

  TWyCommHandle FHandle = -1;
  std::string FNode;  // the device node (Linux) or path (Windows) opened last
  std::string FPort = "1";
  int32_t FBaudRate = 9600;
  uint32_t FBaudRateUserDefined = 9600;
  TWyCommByteSize FByteSize = cbs8;
  TWyCommParityBits FParityBits = cpbNone;
  TWyCommStopBits FStopBits = csb1;
  TWyCommFlowControls FFlowControls{cfcRtsCts};
  int32_t FReceiveNotifySize = 3072;
  int32_t FSendNotifySize = 1024;
  TWyCommEventMask FEventMask;
  std::atomic<uint16_t> FActiveMask{0};  // the mask the watch thread honours
  std::unique_ptr<TWyCommWatch> FWatch;
  bool FRts = false;
  bool FDtr = false;
  uint32_t FReadTimeOut = 0;
  uint32_t FWriteTimeOut = 0;
  mutable std::mutex FLinkLostLock;
  std::string FLinkLostReason;
};
