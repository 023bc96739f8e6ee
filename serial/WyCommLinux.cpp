#include "serial/WyComm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "serial/WyComPortList.h"
#include "serial/WyPortDoctor.h"
#include "serial/WyPortHoldersLinux.h"
#include "serial/WyTermiosLinux.h"

// The Linux side of the serial port: a termios tty opened non-blocking, a watch thread that
// waits in poll() on the device and on an eventfd that Close signals.

const uint32_t CommWriteStalled = ETIMEDOUT;

namespace {

// A write that hands nothing to the kernel for this long gives up.
constexpr std::chrono::milliseconds WriteStallLimit{2000};
constexpr std::chrono::milliseconds BreakDuration{500};
constexpr uint32_t OpenTimeOut = 100;

// Bytes waiting in the input queue; -1 when the device cannot tell.
int WaitingBytes(int fd) {
  int count = 0;
  return ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// How long the holder of the lock waits for other openers to let go of the node.
constexpr std::chrono::milliseconds HolderSettleLimit{500};
constexpr std::chrono::milliseconds HolderSettleStep{5};

// No other process holds `node` open, or every one let go within the settle limit: another
// Orvane that opened the node at the same moment only to find the lock taken closes it at
// once and must not count; a program that keeps the node open does.
bool OtherHoldersLetGo(const std::string& node) {
  const auto deadline = std::chrono::steady_clock::now() + HolderSettleLimit;
  while (!FindPortHolders(node).empty()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(HolderSettleStep);
  }
  return true;
}

// 0 when the open tty is free for us alone, else the errno that refuses it. The lock decides
// first: of several processes opening the node together, the one that gets it owns the
// port and the others are refused. Root may open a node someone made exclusive, so the flag
// is checked here too; it is theirs and stays set.
int Refusal(int fd, const std::string& node) {
  if (!isatty(fd))
    return errno;
  if (IsExclusive(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || !OtherHoldersLetGo(node))
    return EBUSY;
  return 0;
}

// The open descriptor, or -1 with the errno in `error` (0 for a name with no node).
int OpenForThisPortAlone(const std::string& node, int& error) {
  error = 0;
  if (node.empty())
    return -1;
  int fd = open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  error = Refusal(fd, node);
  if (error == 0)
    return fd;
  close(fd);  // also drops our lock, if we got it
  return -1;
}

// The doctor's finding, or the system's reason when the doctor sees nothing wrong now.
std::string OpenFailureReason(const std::string& port, int error) {
  TWyPortDiagnosis diagnosis = DiagnosePort(port);
  if (diagnosis.Kind != TWyPortDiagnosis::pdOk || error == 0)
    return diagnosis.Text;
  return std::strerror(error);
}

}  // namespace

// The watch of one open port: waits in poll() on the device and on the wake descriptor, and
// reports through the port's notifiers. With its own thread it watches until it is ended;
// without one (CallerWaits) the caller waits through WaitOnce, and there is no wake
// descriptor. Owns the wake descriptor.
class TWyCommWatch {
 public:
  // Watches on a thread of its own.
  TWyCommWatch(TWyComm* owner, int comdev, int wake_fd)
      : FComDev(comdev),
        FOwner(owner),
        FWakeFd(wake_fd),
        FThread([this] { FOwner->RunWatch([this] { return WatchLoop(); }); }) {}
  // Watches only when the caller waits.
  TWyCommWatch(TWyComm* owner, int comdev) : FComDev(comdev), FOwner(owner), FWakeFd(-1) {}

  // Ends the thread, if any, and waits for it.
  ~TWyCommWatch() {
    if (FThread.joinable()) {
      FTerminated = true;
      Wake();
      FThread.join();
    }
    if (FWakeFd >= 0)
      close(FWakeFd);
  }

  // Makes a pending poll() return so the loop rereads the mask and the terminate flag.
  void Wake() {
    uint64_t one = 1;
    if (FWakeFd >= 0) [[maybe_unused]]
      ssize_t n = write(FWakeFd, &one, sizeof one);
  }

  // One wait of at most `timeout_ms` (-1: no limit) and the report of what came. Returns
  // why the link ended, "" while it works.
  std::string WaitOnce(int timeout_ms) {
    TWyCommEventMask mask = TWyCommEventMask::FromBits(FOwner->FActiveMask.load());
    bool want_input = mask.Contains(evRxchar) && FOwner->OnCommReceive;
    // poll() passes over a negative descriptor: without a wake descriptor only the device
    // counts.
    pollfd fds[2] = {{FComDev, static_cast<short>(want_input ? POLLIN : 0), 0},
                     {FWakeFd, POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) < 0) {
      if (errno == EINTR)
        return "";
      return std::string("waiting for the device failed: ") + std::strerror(errno);
    }
    if (fds[1].revents) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = read(FWakeFd, &count, sizeof count);
      return "";
    }
    short events = fds[0].revents;
    bool hung_up = events & (POLLHUP | POLLERR | POLLNVAL);
    // A hung-up tty also reports POLLIN but has nothing left to read.
    if ((events & POLLIN) && (!hung_up || WaitingBytes(FComDev) > 0)) {
      FOwner->NotifyCommReceive();
    } else if (hung_up) {
      // A hung-up line stays hung up: report it once and stop watching. The hang-up is
      // noticed whether or not the mask asks for evErr.
      if (mask.Contains(evErr))
        FOwner->NotifyCommEvent({evErr});
      return events & POLLHUP ? "the device hung up (unplugged?)" : "the device reported an error";
    }
    return "";
  }

 private:
  // Returns why it ended on its own, or "" when told to end.
  std::string WatchLoop() {
    while (!FTerminated) {
      if (std::string lost = WaitOnce(-1); !lost.empty())
        return lost;
    }
    return "";
  }

  const int FComDev;
  TWyComm* const FOwner;
  const int FWakeFd;
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

TWyComm::TWyComm() = default;

TWyComm::~TWyComm() {
  Close();
}

void TWyComm::SetFlowControls(TWyCommFlowControls value) {
  FFlowControls = value;
  if (!IsOpen())
    return;
  ApplyLineSettings();
  // Without the RTS/CTS handshake RTS is held on; DTR is held on either way.
  if (!FFlowControls.Contains(cfcRtsCts))
    SetModemLine(FHandle, ModemLineRts, true);
  SetModemLine(FHandle, ModemLineDtr, true);
}

void TWyComm::SetEventMask(TWyCommEventMask value) {
  FEventMask = value;
  if (!IsOpen())
    return;
  FActiveMask = value.Bits();
  FThread->Wake();
}

bool TWyComm::DsrState() const {
  return IsOpen() && ModemLineIsOn(FHandle, ModemLineDsr);
}

void TWyComm::SetRts(bool value) {
  FRts = value;
  if (IsOpen())
    SetModemLine(FHandle, ModemLineRts, value);
}

void TWyComm::SetDtr(bool value) {
  FDtr = value;
  if (IsOpen())
    SetModemLine(FHandle, ModemLineDtr, value);
}

void TWyComm::Open() {
  if (IsOpen())
    return;
  int wake_fd = -1;
  if (!CallerWaits) {
    wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0) {
      const int error = errno;
      throw EWyCommOpenError(-2, error, std::strerror(error));
    }
  }

  int error = 0;
  FNode = ComPortDeviceNode(FPort);
  const int fd = OpenForThisPortAlone(FNode, error);
  if (fd < 0) {
    if (wake_fd >= 0)
      close(wake_fd);
    throw EWyCommOpenError(-1, error, OpenFailureReason(FPort, error));
  }
  SetExclusive(fd, true);
  FlushQueues(fd);
  FReadTimeOut = OpenTimeOut;
  FWriteTimeOut = OpenTimeOut;

  FHandle = fd;
  SetFlowControls(FFlowControls);  // also applies speed, data bits, parity and stop bits
  TWyCommEventMask mask = FEventMask;
  mask.Include(evRxchar);
  FActiveMask = mask.Bits();
  FThread = CallerWaits ? std::make_unique<TWyCommWatch>(this, fd)
                        : std::make_unique<TWyCommWatch>(this, fd, wake_fd);
  SetModemLine(fd, ModemLineDtr, true);
}

std::string TWyComm::AwaitDevice(uint32_t timeout_ms) {
  return FThread->WaitOnce(static_cast<int>(std::min<uint32_t>(timeout_ms, INT32_MAX)));
}

void TWyComm::Close() {
  if (!IsOpen())
    return;
  FThread.reset();
  SetModemLine(FHandle, ModemLineDtr, false);
  FlushQueues(FHandle);
  CloseDevice();
  SetLinkLostReason("");
}

// The exclusive flag belongs to the tty, not to a descriptor: while another process holds
// the node it may have set the flag itself (root opens exclusive nodes), so it stays. It
// goes away with the tty when the last descriptor closes.
void TWyComm::CloseDevice() {
  if (FindPortHolders(FNode).empty())
    SetExclusive(FHandle, false);
  close(FHandle);  // also releases the lock
  FHandle = -1;
}

void TWyComm::SetReadTimeOut(uint32_t value) {
  FReadTimeOut = value;
}

void TWyComm::SetWriteTimeOut(uint32_t value) {
  FWriteTimeOut = value;
}

void TWyComm::Write(const void* Buffer, int32_t Size) {
  if (!IsOpen())
    throw EWyCommError();
  if (Size <= 0)
    return;
  if (OutQueueSize == 0)
    throw EWyCommReadWriteError(EINVAL);

  auto position = static_cast<const uint8_t*>(Buffer);
  size_t remaining = static_cast<size_t>(Size);
  auto last_progress = std::chrono::steady_clock::now();
  while (remaining > 0) {
    ssize_t written = write(FHandle, position, std::min<size_t>(remaining, OutQueueSize));
    if (written > 0) {
      position += written;
      remaining -= static_cast<size_t>(written);
      last_progress = std::chrono::steady_clock::now();
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR)
      throw EWyCommReadWriteError(errno);
    // The kernel's output queue is full: sleep until it has room or give up.
    auto waited = std::chrono::steady_clock::now() - last_progress;
    if (waited >= WriteStallLimit)
      throw EWyCommReadWriteError(ETIMEDOUT);
    auto left = std::chrono::ceil<std::chrono::milliseconds>(WriteStallLimit - waited);
    pollfd fd = {static_cast<int>(FHandle), POLLOUT, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

void TWyComm::Read(void* Buffer, int32_t Size, uint32_t& NumberOfBytesRead) {
  if (!IsOpen())
    throw EWyCommError();
  NumberOfBytesRead = 0;
  if (Size <= 0)
    return;
  ssize_t count = read(FHandle, Buffer, static_cast<size_t>(Size));
  if (count >= 0) {
    NumberOfBytesRead = static_cast<uint32_t>(count);
    return;
  }
  if (errno == EAGAIN || errno == EINTR)
    return;
  throw EWyCommReadWriteError(errno);
}

void TWyComm::SendBreak() {
  if (!SetBreakState(FHandle, true))
    throw EWyCommReadWriteError(errno);
  std::this_thread::sleep_for(BreakDuration);
  SetBreakState(FHandle, false);
}

void TWyComm::NotifyCommReceive() {
  if (!IsOpen() || !OnCommReceive)
    return;
  int waiting = WaitingBytes(FHandle);
  // A device that cannot count its input (umockdev's ttys) is read up to the queue size.
  if (waiting < 0)
    waiting = InQueueSize;
  // Clamped rather than truncated: a count of 65536 must not be reported as 0.
  if (waiting > 0)
    OnCommReceive(this, static_cast<uint16_t>(std::min(waiting, 0xFFFF)));
}

void TWyComm::ApplyLineSettings() {
  TWyLineSettings settings;
  settings.Speed = FBaudRate == -1 ? FBaudRateUserDefined : static_cast<uint32_t>(FBaudRate);
  settings.DataBits = FByteSize + 4;  // 4 is refused: the device keeps its data bits
  settings.Parity = static_cast<TWyLineSettings::TParity>(FParityBits);
  settings.StopBits = FStopBits == csb1 ? 1 : FStopBits == csb2 ? 2 : 0;
  settings.RtsCts = FFlowControls.Contains(cfcRtsCts);
  settings.XonXoff = FFlowControls.Contains(cfcXonXoff);
  ::ApplyLineSettings(FHandle, settings);
}
