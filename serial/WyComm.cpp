#include "serial/WyComm.h"

#include <algorithm>
#include <limits>

#include "runtime/WyDebugOutput.h"
#include "runtime/WySystemError.h"
#include "runtime/WyTranslate.h"
#include "serial/WyCommWatch.h"
#include "serial/WyPortDoctor.h"

// What both platforms share: the errors, the stored settings, the steps of opening and
// closing, the guards of reading and writing, and the notifiers. What the device does
// lives in WyCommLinux.cpp and WyCommWin.cpp.

namespace {

// The read and write time-outs Open sets.
constexpr uint32_t OpenTimeOut = 100;

std::string FormatCode(const char* prefix, long long code) {
  return prefix + std::to_string(code);
}

}  // namespace

EWyCommError::EWyCommError() : Exception("通信が開始されていない。") {}

EWyCommOpenError::EWyCommOpenError(int32_t OpenErrorCode)
    : EWyCommError(FormatCode("オープンエラー ErrorCode = ", OpenErrorCode)),
      FErrorCode(OpenErrorCode) {}

EWyCommOpenError::EWyCommOpenError(int32_t OpenErrorCode, int system_error, std::string reason)
    : EWyCommOpenError(OpenErrorCode) {
  FSystemError = system_error;
  FReason = std::move(reason);
  SetDetail(FReason);  // the error report shows and logs it under the message
}

EWyCommReadWriteError::EWyCommReadWriteError(uint32_t ReadWriteErrorCode)
    : EWyCommError(
          FormatCode("入出力エラー ErrorCode = ", static_cast<int32_t>(ReadWriteErrorCode))),
      FErrorCode(ReadWriteErrorCode) {}

TWyComm::TWyComm() = default;

TWyComm::~TWyComm() {
  Close();
}

void TWyComm::Open() {
  if (IsOpen())
    return;
  std::unique_ptr<TWyCommWatch> watch = OpenDevice();
  FReadTimeOut = OpenTimeOut;
  FWriteTimeOut = OpenTimeOut;
  ApplyTimeOuts();
  SetFlowControls(FFlowControls);  // also applies speed, data bits, parity and stop bits
  TWyCommEventMask mask = FEventMask;
  mask.Include(evRxchar);
  FActiveMask = mask.Bits();
  FWatch = std::move(watch);
  if (!CallerWaits)
    FWatch->StartThread();
  SetDtrLine(true);
}

void TWyComm::Close() {
  if (!IsOpen())
    return;
  FWatch->StopThread();
  FWatch.reset();
  CloseDevice();
  SetLinkLostReason("");
}

void TWyComm::Write(const void* Buffer, int32_t Size) {
  if (!IsOpen())
    throw EWyCommError();
  if (Size > 0)
    WriteDevice(static_cast<const uint8_t*>(Buffer), static_cast<std::size_t>(Size));
}

void TWyComm::Read(void* Buffer, int32_t Size, uint32_t& NumberOfBytesRead) {
  if (!IsOpen())
    throw EWyCommError();
  NumberOfBytesRead = 0;
  if (Size > 0)
    NumberOfBytesRead = ReadDevice(static_cast<uint8_t*>(Buffer), static_cast<uint32_t>(Size));
}

void TWyComm::SetEventMask(TWyCommEventMask value) {
  FEventMask = value;
  if (!IsOpen())
    return;
  FActiveMask = value.Bits();
  FWatch->Wake();
}

void TWyComm::SetRts(bool value) {
  FRts = value;
  if (IsOpen())
    SetRtsLine(value);
}

void TWyComm::SetDtr(bool value) {
  FDtr = value;
  if (IsOpen())
    SetDtrLine(value);
}

void TWyComm::SetReadTimeOut(uint32_t value) {
  FReadTimeOut = value;
  if (IsOpen())
    ApplyTimeOuts();
}

void TWyComm::SetWriteTimeOut(uint32_t value) {
  FWriteTimeOut = value;
  if (IsOpen())
    ApplyTimeOuts();
}

void TWyComm::SetBaudRate(int32_t value) {
  FBaudRate = value;
  if (IsOpen())
    ApplyLineSettings();
}

void TWyComm::SetBaudRateUserDefined(uint32_t value) {
  FBaudRateUserDefined = value;
  SetBaudRate(-1);
}

void TWyComm::SetParityBits(TWyCommParityBits value) {
  FParityBits = value;
  if (IsOpen())
    ApplyLineSettings();
}

void TWyComm::SetByteSize(TWyCommByteSize value) {
  FByteSize = value;
  if (IsOpen())
    ApplyLineSettings();
}

void TWyComm::SetStopBits(TWyCommStopBits value) {
  FStopBits = value;
  if (IsOpen())
    ApplyLineSettings();
}

std::string TWyComm::LinkLostReason() const {
  std::lock_guard lock(FLinkLostLock);
  return FLinkLostReason;
}

// An exception must never leave the watch thread. An end that Close did not ask for breaks
// the link, and the port keeps the reason.
void TWyComm::RunWatch(const std::function<std::string()>& loop) {
  std::string reason;
  try {
    reason = loop();
  } catch (const EWyCommReadWriteError& e) {
    reason = WyFormat(WyTr("WyComm", "read failed: %1"),
                      {SystemErrorText(static_cast<int>(e.ErrorCode()))});
  } catch (const std::exception& e) {
    reason = WyFormat(WyTr("WyComm", "a callback failed: %1"), {e.what()});
  } catch (...) {
    reason = WyTr("WyComm", "a callback failed");
  }
  if (!reason.empty())
    SetLinkLostReason(reason);
}

std::string TWyComm::AwaitDevice(uint32_t timeout_ms) {
  return FWatch->WaitOnce(timeout_ms);
}

bool TWyComm::WaitForDevice(std::chrono::milliseconds timeout) {
  if (!IsOpen() || !CallerWaits || !LinkLostReason().empty())
    return false;
  const auto timeout_ms = static_cast<uint32_t>(std::clamp<std::chrono::milliseconds::rep>(
      timeout.count(), 0, std::numeric_limits<uint32_t>::max()));
  RunWatch([&] { return AwaitDevice(timeout_ms); });
  return LinkLostReason().empty();
}

void TWyComm::SetLinkLostReason(const std::string& reason) {
  if (!reason.empty())
    OutputDebugText("watch thread ended: ", reason);
  std::lock_guard lock(FLinkLostLock);
  FLinkLostReason = reason;
}

EWyCommOpenError TWyComm::OpenRefused(int system_error) const {
  TWyPortDiagnosis diagnosis = DiagnosePort(FPort);
  if (diagnosis.Kind == TWyPortDiagnosis::pdOk && system_error != 0)
    return EWyCommOpenError(-1, system_error, SystemErrorText(system_error));
  return EWyCommOpenError(-1, system_error, std::move(diagnosis.Text));
}

void TWyComm::SendString(const std::string& S) {
  Write(S.data(), static_cast<int32_t>(S.size()));
}

void TWyComm::NotifyCommEvent(TWyCommEventMask EventMask) {
  if (IsOpen() && OnCommEvent)
    OnCommEvent(this, EventMask);
}

void TWyComm::NotifyCommReceive() {
  if (!IsOpen() || !OnCommReceive)
    return;
  const uint32_t waiting = InputWaiting();
  // Clamped rather than truncated: a count of 65536 must not be reported as 0.
  if (waiting > 0)
    OnCommReceive(this, static_cast<uint16_t>(std::min<uint32_t>(waiting, 0xFFFF)));
}

void TWyComm::NotifyCommTransmit() {
  if (IsOpen() && OnCommTransmit)
    OnCommTransmit(this, 0);
}
