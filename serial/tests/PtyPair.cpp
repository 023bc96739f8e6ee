/*
 * Opens a raw pseudo-terminal pair and registers its slave under a COM name, so code that opens
 * that port talks to the test, which reads and writes the master. The master does not block; the
 * methods wait with poll instead. The name stays mapped from construction to destruction.
 */
#include "serial/tests/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "serial/WyComPortList.h"

namespace {
constexpr std::chrono::seconds Patience{5};
}

TPtyPair::TPtyPair(std::string port_name) : FPortName(std::move(port_name)) {
  char name[128];
  termios raw{};
  cfmakeraw(&raw);
  if (openpty(&FMaster, &FSlave, name, &raw, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  // With a blocking master, the read in Receive could outlast its deadline.
  fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
  FSlavePath = name;
  SetComPortDeviceNode(FPortName, FSlavePath);
}

TPtyPair::~TPtyPair() {
  SetComPortDeviceNode(FPortName, "");
  CloseMaster();
  CloseSlave();
}

void TPtyPair::CloseSlave() {
  if (FSlave >= 0)
    close(FSlave);
  FSlave = -1;
}

void TPtyPair::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(FMaster, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else {
      // A full terminal buffer makes write fail: wait up to 100 ms for room, then try the
      // remaining bytes again.
      pollfd fd{FMaster, POLLOUT, 0};
      poll(&fd, 1, 100);
    }
  }
}

std::string TPtyPair::Receive(size_t count) {
  std::string bytes;
  auto deadline = std::chrono::steady_clock::now() + Patience;
  while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
    char buffer[4096];
    ssize_t n = read(FMaster, buffer, sizeof buffer);
    if (n > 0) {
      // One read takes up to 4096 bytes, so the result may be longer than `count`.
      bytes.append(buffer, static_cast<size_t>(n));
    } else {
      pollfd fd{FMaster, POLLIN, 0};
      poll(&fd, 1, 10);
    }
  }
  return bytes;
}

std::string TPtyPair::ReceiveAvailable(std::chrono::milliseconds quiet) {
  std::string bytes;
  for (;;) {
    pollfd fd{FMaster, POLLIN, 0};
    // The wait starts afresh after each chunk, so a steady sender keeps this loop going.
    if (poll(&fd, 1, static_cast<int>(quiet.count())) <= 0)
      return bytes;
    char buffer[4096];
    ssize_t n = read(FMaster, buffer, sizeof buffer);
    if (n <= 0)
      return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

void TPtyPair::CloseMaster() {
  if (FMaster >= 0)
    close(FMaster);
  FMaster = -1;
}

bool WaitUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
