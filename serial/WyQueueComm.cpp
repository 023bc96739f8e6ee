#include "serial/WyQueueComm.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <vector>

#include "runtime/WyDebugOutput.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTextCodec.h"

namespace {

// The ports whose last link broke during a write: the keyboard may hold the half line
// that went out, and the next link's first line would be glued to it.
class TBrokenLines {
 public:
  void Mark(const std::string& port) {
    std::lock_guard lock(FLock);
    FPorts.insert(port);
  }
  // True (once) when `port` was marked.
  bool Take(const std::string& port) {
    std::lock_guard lock(FLock);
    return FPorts.erase(port) > 0;
  }

 private:
  std::mutex FLock;
  std::set<std::string> FPorts;
};

TBrokenLines& BrokenLines() {
  static TBrokenLines ports;
  return ports;
}

}  // namespace

namespace {

constexpr std::chrono::milliseconds RxQueueTimeOut{10};

}  // namespace

TWyQueueComm::TWyQueueComm()
    : RxQueue(10, RxQueueTimeOut, RxQueueTimeOut),
      FOnReceivedLine([this](const std::string& line) { ReceivedLineDefault(line); }) {}

TWyQueueComm::~TWyQueueComm() {
  Close();
  RxQueue.DoShutDown();
}

void TWyQueueComm::Open(const std::string& port_name) {
  Close();
  if (!port_name.starts_with("COM"))
    throw Exception("not COMx port = " + port_name);
  // No watch thread runs now: the buffer and the queue are this thread's alone.
  arr_count = 0;
  std::string unread;
  while (RxQueue.QueueSize() > 0)
    RxQueue.PopItem(unread);
  FClosing = false;
  CommPort = std::make_unique<TWyComm>();
  CommPort->SetBaudRateUserDefined(static_cast<uint32_t>(Baudrate));
  CommPort->SetByteSize(cbs8);
  CommPort->SetParityBits(cpbNone);
  CommPort->SetStopBits(csb1);
  CommPort->SetFlowControls({});
  CommPort->OnCommReceive = [this](TWyComm* sender, uint16_t size) {
    CommPortReceive(sender, size);
  };
  CommPort->CallerWaits = CallerReads;
  CommPort->SetPort(port_name);
  CommPort->Open();
  FConneced = true;
  if (BrokenLines().Take(port_name))
    EndHalfLine();
}

// A lone line feed ends what the keyboard gathered of the broken link's last line; its
// answer to that, if any, reaches RxQueue like any line and answers nothing asked.
void TWyQueueComm::EndHalfLine() {
  try {
    SendEncoded("\n");
  } catch (const EWyCommError&) {
    Close();
    throw;
  }
}

void TWyQueueComm::Close() {
  FClosing = true;
  if (CommPort) {
    CommPort->Close();  // the watch thread has ended when this returns
    CommPort.reset();
  }
  FConneced = false;
}

void TWyQueueComm::SendLine(const std::string& line) {
  if (line.empty())
    return;
  if (!LocalEchoCancel)
    memo(line);
  switch (FNewLine) {
    case nlNone:
      SendEncoded(line);
      break;
    case nlCR:
      SendEncoded(line + "\r");
      break;
    case nlLF:
      SendEncoded(line + "\n");
      break;
    case nlCRLF:
      SendEncoded(line + "\r\n");
      break;
  }
}

void TWyQueueComm::Write(const void* buf, int32_t num_write) {
  TWyComm& port = ConnectedPort();
  std::lock_guard lock(FWriteLock);
  port.Write(buf, num_write);
}

void TWyQueueComm::SendLinesQueueing(const TStringList& lines) {
  {
    std::lock_guard lock(FSendLinesLock);
    SendLines = lines;
    for (int i = SendLines.Count() - 1; i >= 0; --i)
      if (SendLines[i].empty())
        SendLines.Delete(i);
  }
  SendLine(SendLinesDeque());
}

std::string TWyQueueComm::SendLinesDeque() {
  std::lock_guard lock(FSendLinesLock);
  if (SendLines.Empty())
    return "";
  std::string line = SendLines[0];
  SendLines.Delete(0);
  return line;
}

TWaitResult TWyQueueComm::PopLine(std::string& line) {
  if (!CallerReads)
    return RxQueue.PopItem(line);
  ReadUntilLine(RxQueueTimeOut);
  if (RxQueue.QueueSize() == 0) {
    line.clear();
    return TWaitResult::wrTimeout;
  }
  return RxQueue.PopItem(line);
}

void TWyQueueComm::TakeWaiting() {
  if (CallerReads)
    ReadUntilLine(std::chrono::milliseconds(0));
}

void TWyQueueComm::ReadUntilLine(std::chrono::milliseconds timeout) {
  using TClock = std::chrono::steady_clock;
  const TClock::time_point deadline = TClock::now() + timeout;
  while (CommPort && RxQueue.QueueSize() == 0) {
    const auto left =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()),
                 std::chrono::milliseconds(0));
    const bool linked = CommPort->WaitForDevice(left);
    if (!linked || left.count() == 0)
      return;
  }
}

void TWyQueueComm::memo(const std::string& str) {
  std::lock_guard lock(FSendLinesLock);
  if (MemoStrings)
    MemoStrings->Add(str);
}

void TWyQueueComm::ReceivedLineDefault(const std::string& line) {
  memo(AddReceiveTime ? FormatLocalTime(ReceiveTimeFormat) + line : line);
  std::string next;
  {
    std::lock_guard lock(FSendLinesLock);
    ++rec_count;
    if (rec_count >= 2 || !LocalEchoCancel) {
      rec_count = 0;
      if (!SendLines.Empty()) {
        next = SendLines[0];
        SendLines.Delete(0);
      }
    }
  }
  SendLine(next);
}

void TWyQueueComm::SetNewLine(TWyNewLine value) {
  static constexpr uint8_t bytes[] = {0, 13, 10, 10};
  FNewLine = value;
  NewLineByte = bytes[value];
}

void TWyQueueComm::ReceiveBytes(const uint8_t* bytes, size_t size) {
  const uint8_t terminator = NewLineByte;
  const uint8_t* const end = bytes + size;
  while (bytes < end) {
    const auto* stop = static_cast<const uint8_t*>(std::memchr(bytes, terminator, end - bytes));
    AppendReceived(bytes, (stop ? stop : end) - bytes);
    if (!stop)
      return;
    CompleteLine();
    bytes = stop + 1;
  }
}

void TWyQueueComm::CommPortReceive(TWyComm* Sender, uint16_t Size) {
  FReceiveBuffer.resize(std::max<size_t>(FReceiveBuffer.size(), Size));
  uint32_t count = 0;
  Sender->Read(FReceiveBuffer.data(), Size, count);
  OutputDebugText("read=", std::to_string(count));
  if (count == 0)
    return;
  FNumTotalReceived += static_cast<int32_t>(count);
  ReceiveBytes(FReceiveBuffer.data(), count);
}

void TWyQueueComm::SetLongestLine(std::size_t bytes) {
  FLineBufferSize = std::max(bytes + 1, DefaultLineBufferSize);
}

// A line holds at most one byte less than the buffer (4095 bytes unless SetLongestLine
// asked for more): the byte that fills it drops everything gathered so far.
void TWyQueueComm::AppendReceived(const uint8_t* bytes, size_t size) {
  const std::size_t buffer_size = FLineBufferSize;
  if (arr.size() != buffer_size) {
    arr.resize(buffer_size);
    if (arr_count >= buffer_size)
      arr_count = 0;
  }
  while (size > 0) {
    const size_t taken = std::min(size, buffer_size - arr_count);
    std::copy_n(bytes, taken, arr.begin() + static_cast<std::ptrdiff_t>(arr_count));
    arr_count += taken;
    bytes += taken;
    size -= taken;
    if (arr_count == buffer_size)
      arr_count = 0;
  }
}

void TWyQueueComm::CompleteLine() {
  // Trimming first is the same as trimming after: the blanks and control characters it
  // takes off are single bytes that the UTF-8 repair leaves as they are.
  std::string line =
      SanitizeUtf8(TrimmedView({reinterpret_cast<const char*>(arr.data()), arr_count}));
  arr_count = 0;
  OutputDebugText("str=", line);
  if (!line.empty() && !FClosing) {
    if (CallerReads)
      RxQueue.PushItemNow(line);
    else
      RxQueue.PushItem(line);
  }
  if (FOnReceivedLine)
    FOnReceivedLine(line);
}

void TWyQueueComm::SendEncoded(const std::string& text) {
  try {
    Write(text.data(), static_cast<int32_t>(text.size()));
  } catch (const EWyCommReadWriteError&) {
    BrokenLines().Mark(CommPort->Port());
    throw;
  }
  std::lock_guard lock(FSendLinesLock);
  rec_count = 0;
}

std::string TWyQueueComm::LinkLostReason() const {
  return CommPort ? CommPort->LinkLostReason() : "";
}

TWyComm& TWyQueueComm::ConnectedPort() {
  if (!CommPort)
    throw EWyCommError();
  return *CommPort;
}
