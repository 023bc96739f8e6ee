#include "device/WySerialChannel.h"

#include "runtime/WySystemError.h"
#include "runtime/WyTranslate.h"
#include "serial/WyComPortList.h"
#include "serial/WyPortMonitor.h"
#include "serial/WyQueueComm.h"

namespace {

std::string WriteFailureReason(const EWyCommReadWriteError& error) {
  if (error.ErrorCode() == CommWriteStalled)
    return WyTr("WySerialChannel", "write timed out: the keyboard stopped reading");
  return WyFormat(WyTr("WySerialChannel", "write failed: %1"),
                  {SystemErrorText(static_cast<int>(error.ErrorCode()))});
}

}  // namespace

TWySerialChannel::TWySerialChannel() : comm_port(std::make_unique<TWyQueueComm>()) {
  RxQueue = &comm_port->RxQueue;
}

TWySerialChannel::~TWySerialChannel() = default;

std::string TWySerialChannel::GetPort() const {
  return FPort;
}

void TWySerialChannel::SetPort(const std::string& port) {
  FPort = port;
}

bool TWySerialChannel::GetConnected() const {
  return comm_port->Conneced() && comm_port->LinkLostReason().empty();
}

void TWySerialChannel::EnumDevice(TStringList& strlist) {
  strlist.Clear();
  EnumComPorts(strlist);
}

void TWySerialChannel::Open() {
  FLinkLostReason.clear();
  comm_port->LocalEchoCancel = false;
  comm_port->SetNewLine(nlLF);
  comm_port->Baudrate = Baudrate;
  comm_port->CallerReads = ReadOnCallerThread;
  comm_port->Open(FPort);
}

void TWySerialChannel::Close() {
  FLinkLostReason.clear();
  comm_port->Close();
}

void TWySerialChannel::SendLine(const std::string& str) {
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

TWaitResult TWySerialChannel::ReceiveLine(std::string& line) {
  return comm_port->PopLine(line);
}

void TWySerialChannel::Update() {
  comm_port->TakeWaiting();
}

void TWySerialChannel::SetLongestLine(std::size_t bytes) {
  comm_port->SetLongestLine(bytes);
}

std::string TWySerialChannel::LinkLostReason() const {
  return FLinkLostReason.empty() ? comm_port->LinkLostReason() : FLinkLostReason;
}

int TWySerialChannel::DeviceChangeFd() const {
  return PortMonitor().Fd();
}

std::chrono::milliseconds TWySerialChannel::DeviceChangePollInterval() const {
  return PortMonitor().PollInterval();
}

bool TWySerialChannel::TakeDeviceChanges() {
  return PortMonitor().TakeChanges();
}

TWyPortMonitor& TWySerialChannel::PortMonitor() const {
  if (!FPortMonitor)
    FPortMonitor = std::make_unique<TWyPortMonitor>();
  return *FPortMonitor;
}
