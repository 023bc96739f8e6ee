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

#include "runtime/WyTranslate.h"
#include "serial/WyComPortList.h"
#include "serial/WyCommWatch.h"
#include "serial/WyPortHoldersLinux.h"
#include "serial/WyTermiosLinux.h"

// The Linux side of the serial port: a termios tty opened non-blocking, a watch thread that
// waits in poll() on the device and on an eventfd that Close signals.

const uint32_t CommWriteStalled = ETIMEDOUT;

namespace {

// A write that hands nothing to the kernel for this long gives up.
constexpr std::chrono::milliseconds WriteStallLimit{2000};
constexpr std::chrono::milliseconds BreakDuration{500};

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

// The watch on Linux: waits in poll() on the device and on the wake descriptor (none when
// the caller waits). Owns the wake descriptor.
class TDeviceWatch final : public TWyCommWatch {
 public:
  TDeviceWatch(TWyComm* owner, int comdev, int wake_fd)
      : TWyCommWatch(owner), FComDev(comdev), FWakeFd(wake_fd) {}
  ~TDeviceWatch() override {
    if (FWakeFd >= 0)
      close(FWakeFd);
  }

  void Wake() override {
    uint64_t one = 1;
    if (FWakeFd >= 0) [[maybe_unused]]
      ssize_t n = write(FWakeFd, &one, sizeof one);
  }

  std::string WaitOnce(uint32_t timeout_ms) override {
    return Wait(static_cast<int>(std::min<uint32_t>(timeout_ms, INT32_MAX)));
  }

 private:
  std::string WatchLoop() override {
    while (!Ending()) {
      if (std::string lost = Wait(-1); !lost.empty())
        return lost;
    }
    return "";
  }

  // One wait of at most `timeout_ms` (-1: no limit) and the report of what came. Returns
  // why the link ended, "" while it works.
  std::string Wait(int timeout_ms) {
    TWyCommEventMask mask = ActiveMask();
    bool want_input = mask.Contains(evRxchar) && HasReceiver();
    // poll() passes over a negative descriptor: without a wake descriptor only the device
    // counts.
    pollfd fds[2] = {{FComDev, static_cast<short>(want_input ? POLLIN : 0), 0},
                     {FWakeFd, POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) < 0) {
      const int error = errno;
      if (error == EINTR)
        return "";
      return WyFormat(WyTr("WyComm", "waiting for the device failed: %1"), {std::strerror(error)});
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
      ReportReceive();
    } else if (hung_up) {
      // A hung-up line stays hung up: report it once and stop watching. The hang-up is
      // noticed whether or not the mask asks for evErr.
      if (mask.Contains(evErr))
        ReportEvent({evErr});
      return events & POLLHUP ? WyTr("WyComm", "the device hung up (unplugged?)")
                              : WyTr("WyComm", "the device reported an error");
    }
    return "";
  }

  const int FComDev;
  const int FWakeFd;
};

}  // namespace

void TWyComm::SetFlowControls(TWyCommFlowControls value) {
  FFlowControls = value;
  if (!IsOpen())
    return;
  ApplyLineSettings();
  // Without the RTS/CTS handshake RTS is held on; DTR is held on either way.
  if (!FFlowControls.Contains(cfcRtsCts))
    SetRtsLine(true);
  SetDtrLine(true);
}

bool TWyComm::DsrState() const {
  return IsOpen() && ModemLineIsOn(FHandle, ModemLineDsr);
}

void TWyComm::SetRtsLine(bool on) {
  SetModemLine(FHandle, ModemLineRts, on);
}

void TWyComm::SetDtrLine(bool on) {
  SetModemLine(FHandle, ModemLineDtr, on);
}

std::unique_ptr<TWyCommWatch> TWyComm::OpenDevice() {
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
    throw OpenRefused(error);
  }
  SetExclusive(fd, true);
  FlushQueues(fd);
  FHandle = fd;
  return std::make_unique<TDeviceWatch>(this, fd, wake_fd);
}

// The exclusive flag belongs to the tty, not to a descriptor: while another process holds
// the node it may have set the flag itself (root opens exclusive nodes), so it stays. It
// goes away with the tty when the last descriptor closes.
void TWyComm::CloseDevice() {
  SetDtrLine(false);
  FlushQueues(FHandle);
  if (FindPortHolders(FNode).empty())
    SetExclusive(FHandle, false);
  close(FHandle);  // also releases the lock
  FHandle = -1;
}

// Reads never block and writes wait in poll(): the time-outs are kept, not applied.
void TWyComm::ApplyTimeOuts() {}

void TWyComm::WriteDevice(const uint8_t* bytes, std::size_t size) {
  if (OutQueueSize == 0)
    throw EWyCommReadWriteError(EINVAL);

  const uint8_t* position = bytes;
  size_t remaining = size;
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

uint32_t TWyComm::ReadDevice(uint8_t* buffer, uint32_t size) {
  ssize_t count = read(FHandle, buffer, size);
  if (count >= 0)
    return static_cast<uint32_t>(count);
  if (errno == EAGAIN || errno == EINTR)
    return 0;
  throw EWyCommReadWriteError(errno);
}

void TWyComm::SendBreak() {
  if (!SetBreakState(FHandle, true))
    throw EWyCommReadWriteError(errno);
  std::this_thread::sleep_for(BreakDuration);
  SetBreakState(FHandle, false);
}

uint32_t TWyComm::InputWaiting() const {
  const int waiting = WaitingBytes(FHandle);
  // A device that cannot count its input (umockdev's ttys) is read up to the queue size.
  return waiting < 0 ? InQueueSize : static_cast<uint32_t>(waiting);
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
