#include "device/WyUniComLinux.h"

#include "serial/WyComPortList.h"
#include "serial/WyQueueComm.h"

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
  return comm_port->Conneced();
}

void TWyUniComLinux::EnumDevice(TStringList& strlist) {
  strlist.Clear();
  EnumComPorts(strlist);
}

void TWyUniComLinux::Open() {
  comm_port->LocalEchoCancel = false;
  comm_port->SetNewLine(nlLF);
  comm_port->Baudrate = Baudrate;
  comm_port->Open(FPort);
}

void TWyUniComLinux::Close() {
  comm_port->Close();
}

void TWyUniComLinux::SendLine(const std::string& str) {
  comm_port->SendLine(str);
}
