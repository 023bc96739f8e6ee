#include "serial/WyComm.h"

#include <algorithm>
#include <limits>

#include "runtime/WyDebugOutput.h"
#include "runtime/WySystemError.h"

// What both platforms share: the errors, the stored settings and the notifiers. Opening,
// reading, writing and the watch thread live in WyCommLinux.cpp and WyCommWin.cpp.

namespace {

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
    reason = "read failed: " + SystemErrorText(static_cast<int>(e.ErrorCode()));
  } catch (const std::exception& e) {
    reason = std::string("a callback failed: ") + e.what();
  } catch (...) {
    reason = "a callback failed";
  }
  if (!reason.empty())
    SetLinkLostReason(reason);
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

void TWyComm::SendString(const std::string& S) {
  Write(S.data(), static_cast<int32_t>(S.size()));
}

void TWyComm::NotifyCommEvent(TWyCommEventMask EventMask) {
  if (IsOpen() && OnCommEvent)
    OnCommEvent(this, EventMask);
}

void TWyComm::NotifyCommTransmit() {
  if (IsOpen() && OnCommTransmit)
    OnCommTransmit(this, 0);
}
