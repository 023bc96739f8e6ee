#include "device/WySerialChannel.h"

#include "runtime/WySystemError.h"
#include "serial/WyComPortList.h"
#include "serial/WyPortMonitor.h"
#include "serial/WyQueueComm.h"

namespace {

std::string WriteFailureReason(const EWyCommReadWriteError& error) {
  if (error.ErrorCode() == CommWriteStalled)
    return "write timed out: the keyboard stopped reading";
  return "write failed: " + SystemErrorText(static_cast<int>(error.ErrorCode()));
}

}  // namespace

TWyUniComLinux::TWyUniComLinux() : comm_port(std::make_unique<TWyQueueComm>()) {
  RxQueue = &comm_port->RxQueue;
}

TWyUniComLinux::~TWyUniComLinux() = default;

std::string TWyUniComLinux::GetPort() const {
  return FPort;
}

void TWyUniComLinux::SetPort(const std::string& port) {
  FPort = port;
}

bool TWyUniComLinux::GetConnected() const {
  return comm_port->Conneced() && comm_port->LinkLostReason().empty();
}

void TWyUniComLinux::EnumDevice(TStringList& strlist) {
  strlist.Clear();
  EnumComPorts(strlist);
}

void TWyUniComLinux::Open() {
  FLinkLostReason.clear();
  comm_port->LocalEchoCancel = false;
  comm_port->SetNewLine(nlLF);
  comm_port->Baudrate = Baudrate;
  comm_port->CallerReads = ReadOnCallerThread;
  comm_port->Open(FPort);
}

void TWyUniComLinux::Close() {
  FLinkLostReason.clear();
  comm_port->Close();
}

void TWyUniComLinux::SendLine(const std::string& str) {
  try {
    comm_port->SendLine(str);
  } catch (const EWyCommReadWriteError& error) {
    // What went wrong first counts: a hang-up the watch thread saw explains the write.
    FLinkLostReason = comm_port->LinkLostReason();
    if (FLinkLostReason.empty())
      FLinkLostReason = WriteFailureReason(error);
    comm_port->Close();
    throw;
  }
}

TWaitResult TWyUniComLinux::ReceiveLine(std::string& line) {
  return comm_port->PopLine(line);
}

void TWyUniComLinux::Update() {
  comm_port->TakeWaiting();
}

void TWyUniComLinux::SetLongestLine(std::size_t bytes) {
  comm_port->SetLongestLine(bytes);
}

std::string TWyUniComLinux::LinkLostReason() const {
  return FLinkLostReason.empty() ? comm_port->LinkLostReason() : FLinkLostReason;
}

int TWyUniComLinux::DeviceChangeFd() const {
  return PortMonitor().Fd();
}

std::chrono::milliseconds TWyUniComLinux::DeviceChangePollInterval() const {
  return PortMonitor().PollInterval();
}

bool TWyUniComLinux::TakeDeviceChanges() {
  return PortMonitor().TakeChanges();
}

TWyPortMonitor& TWyUniComLinux::PortMonitor() const {
  if (!FPortMonitor)
    FPortMonitor = std::make_unique<TWyPortMonitor>();
  return *FPortMonitor;
}
