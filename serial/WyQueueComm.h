#pragma once
// The line link: turns the byte stream of one serial port into text lines and back.
// Received bytes are cut at NewLineByte, decoded as UTF-8 (invalid bytes become U+FFFD),
// trimmed, and every non-empty line is pushed onto RxQueue for a consumer on another
// thread; OnReceivedLine sees every line, empty ones too. Sent lines are UTF-8 followed by
// the terminator of NewLine.
//
// Test seam: a test opens the link on a pseudo-terminal by pointing a COM name at the
// slave's path before Open:
//   int master, slave; openpty(&master, &slave, nullptr, nullptr, nullptr);
//   SetComPortDeviceNode("COM7", ptsname(master));   // serial/WyComPortList.h
//   link.Open("COM7");  ... write replies on `master` ...
//   SetComPortDeviceNode("COM7", "");                 // back to the fixed mapping
// A derived test class may also feed bytes straight into the receive path through the
// protected ReceiveBytes.
//
// Threads: Open, Close, SendLine, Write, SendLinesQueueing and the setters run on the
// caller's thread; the receive path, the push onto RxQueue and OnReceivedLine run on the
// port's watch thread, or with CallerReads on the caller's thread, in PopLine and
// TakeWaiting. Set OnReceivedLine, NewLine, LocalEchoCancel, AddReceiveTime, ReceiveTimeFormat
// and CallerReads while not connected. Never call Close from OnReceivedLine.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/WyStringList.h"
#include "runtime/WyThreadedQueue.h"
#include "serial/WyComm.h"

enum TWyNewLine : uint8_t { nlNone, nlCR, nlLF, nlCRLF };

using TReceivedLineEvent = std::function<void(const std::string& line)>;

class TWyQueueComm {
 public:
  TWyQueueComm();
  virtual ~TWyQueueComm();
  TWyQueueComm(const TWyQueueComm&) = delete;
  TWyQueueComm& operator=(const TWyQueueComm&) = delete;

  // Closes any previous port, then opens `port_name` at Baudrate, 8N1, no handshake, with
  // an empty line buffer and an empty RxQueue: nothing from before reaches the consumer.
  // When the last link to the port broke during a write, a lone line feed goes out first
  // to end the half line the far end holds. Raises Exception "not COMx port = <name>" for
  // a name not starting with "COM", and passes EWyCommOpenError on.
  void Open(const std::string& port_name);
  // Closes and frees the port; unread lines stay in RxQueue until the next Open. Lines
  // still arriving while it closes are dropped at once, so it never waits for the queue.
  void Close();
  // Sends `line` followed by the terminator of NewLine; an empty line sends nothing.
  // Raises EWyCommError when not connected.
  void SendLine(const std::string& line);
  // Writes raw bytes, no terminator, no logging.
  void Write(const void* buf, int32_t num_write);
  // Keeps the non-empty lines of `lines` and sends the first at once; each later one is
  // sent when a reply arrives (see LocalEchoCancel).
  void SendLinesQueueing(const TStringList& lines);
  // Removes and returns the first waiting line; "" when none waits.
  std::string SendLinesDeque();
  // Takes the oldest line of RxQueue, waiting at most its pop time-out; wrTimeout and ""
  // when none came. With CallerReads it waits on the port and reads it itself.
  TWaitResult PopLine(std::string& line);
  // With CallerReads: moves the lines the port holds now into RxQueue, without waiting.
  // Nothing to do otherwise: the watch thread keeps RxQueue filled.
  void TakeWaiting();
  // Adds `str` to MemoStrings when one is assigned.
  void memo(const std::string& str);
  // The default OnReceivedLine: logs the line (with the time when AddReceiveTime is on)
  // and sends the next queued line.
  void ReceivedLineDefault(const std::string& line);

  bool Conneced() const { return FConneced; }
  // Why the port's watch thread ended on its own (TWyComm::LinkLostReason); "" while it
  // runs and while no port is open.
  std::string LinkLostReason() const;
  TWyNewLine NewLine() const { return FNewLine; }
  // Also sets NewLineByte: nlCR -> CR, nlLF and nlCRLF -> LF, nlNone -> NUL.
  void SetNewLine(TWyNewLine value);
  const TReceivedLineEvent& OnReceivedLine() const { return FOnReceivedLine; }
  void SetOnReceivedLine(TReceivedLineEvent handler) { FOnReceivedLine = std::move(handler); }
  // Keeps received lines of up to `bytes` bytes before their terminator, never fewer than
  // 4095; the byte after them drops the line gathered so far. Any thread, open or not.
  void SetLongestLine(std::size_t bytes);
  // Bytes read from the port since creation or since last set.
  int32_t NumTotalReceived() const { return FNumTotalReceived; }
  void SetNumTotalReceived(int32_t value) { FNumTotalReceived = value; }

  // Completed non-empty lines, oldest first: depth 10, push and pop time-outs 10 ms. A
  // line that finds the queue full for 10 ms is dropped. Lives as long as the link.
  TThreadedQueue RxQueue;
  TStringList* MemoStrings = nullptr;    // log of sent and received lines; not owned
  std::atomic<uint8_t> NewLineByte{10};  // ends a received line
  int32_t Baudrate = 0;                  // speed used by the next Open
  bool LocalEchoCancel = false;          // the first line after a send is its echo
  // No watch thread: the port is read on the caller's thread in PopLine and TakeWaiting,
  // for a program that only talks to the port. A line that finds RxQueue full is dropped
  // at once, as no other thread would make room.
  bool CallerReads = false;
  bool AddReceiveTime = false;  // prefix logged received lines with the time
  std::string ReceiveTimeFormat = "yyyy-mm-dd hh:nn:ss ";

 protected:
  // The receive path: frames `size` bytes into lines. Runs on the watch thread.
  void ReceiveBytes(const uint8_t* bytes, size_t size);

 private:
  static constexpr std::size_t DefaultLineBufferSize = 4096;

  void CommPortReceive(TWyComm* Sender, uint16_t Size);
  // Waits at most `timeout` for the port (CallerReads) until RxQueue holds a line.
  void ReadUntilLine(std::chrono::milliseconds timeout);
  void AppendReceived(const uint8_t* bytes, size_t size);
  void CompleteLine();
  void SendEncoded(const std::string& text);
  void EndHalfLine();
  TWyComm& ConnectedPort();

  TWyNewLine FNewLine = nlNone;
  TReceivedLineEvent FOnReceivedLine;
  std::atomic<int32_t> FNumTotalReceived{0};
  bool FConneced = false;
  std::atomic<bool> FClosing{false};  // Close has begun: received lines are not queued
  std::unique_ptr<TWyComm> CommPort;
  std::atomic<std::size_t> FLineBufferSize{DefaultLineBufferSize};
  std::vector<uint8_t> arr;  // the line gathered; sized on the receive path
  std::size_t arr_count = 0;
  std::vector<uint8_t> FReceiveBuffer;  // what one receive reads; kept for the next
  // SendLines, rec_count and the writes to MemoStrings are shared by the caller's thread
  // and the watch thread when queued sending or logging is used.
  std::mutex FSendLinesLock;
  TStringList SendLines;
  int32_t rec_count = 0;
  std::mutex FWriteLock;  // one Write on the port at a time
};
