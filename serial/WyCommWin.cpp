#include "serial/WyComm.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "runtime/WySystemError.h"
#include "runtime/WyTranslate.h"
#include "runtime/WyWideTextWin.h"
#include "serial/WyCommWatch.h"

// The Windows side of the serial port: \\.\COMn opened for overlapped I/O with no sharing,
// the line settings through the DCB, the time-outs through COMMTIMEOUTS. The watch thread
// waits in an overlapped one-byte ReadFile and on a wake event that Close signals; it does
// not use WaitCommEvent, which Wine cannot wait in on a pseudo-terminal.

const uint32_t CommWriteStalled = ERROR_TIMEOUT;

namespace {

// A write that hands nothing to the driver for this long gives up.
constexpr std::chrono::milliseconds WriteStallLimit{2000};
constexpr DWORD BreakDuration = 500;

HANDLE Device(TWyCommHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// An event for one overlapped operation, closed with it.
class TOverlapped {
 public:
  TOverlapped() { FRecord.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~TOverlapped() {
    if (FRecord.hEvent)
      CloseHandle(FRecord.hEvent);
  }
  TOverlapped(const TOverlapped&) = delete;
  TOverlapped& operator=(const TOverlapped&) = delete;

  bool Valid() const { return FRecord.hEvent != nullptr; }
  OVERLAPPED* Record() { return &FRecord; }
  HANDLE Event() const { return FRecord.hEvent; }

 private:
  OVERLAPPED FRecord{};
};

// Reads or writes `size` bytes with `record`, waiting for the end of the operation. Returns
// the count transferred, or nothing with the system's error code in `error`.
template <typename TOperation>
std::optional<DWORD> Transfer(HANDLE device, TOverlapped& record, TOperation operation,
                              DWORD& error) {
  DWORD count = 0;
  ResetEvent(record.Event());
  if (operation(record.Record(), &count))
    return count;
  error = GetLastError();
  if (error != ERROR_IO_PENDING)
    return std::nullopt;
  if (!GetOverlappedResult(device, record.Record(), &count, TRUE)) {
    error = GetLastError();
    return std::nullopt;
  }
  return count;
}

DWORD WaitingBytes(HANDLE device) {
  DWORD errors = 0;
  COMSTAT status{};
  return ClearCommError(device, &errors, &status) ? status.cbInQue : 0;
}

// The watch on Windows: keeps an overlapped one-byte read pending on the device and waits
// for it or for the wake event (none when the caller waits); a byte read waits in
// FFirstByte until the receiver reads it. Owns the wake event.
class TDeviceWatch final : public TWyCommWatch {
 public:
  TDeviceWatch(TWyComm* owner, HANDLE device, HANDLE wake)
      : TWyCommWatch(owner), FComDev(device), FWake(wake) {}
  ~TDeviceWatch() override {
    if (FWake)
      CloseHandle(FWake);
  }

  void Wake() override {
    if (FWake)
      SetEvent(FWake);
  }

  // Bytes the watch read ahead and still holds.
  DWORD Held() const { return FFirstByte ? 1 : 0; }

  // Moves the byte read ahead into `buffer`; 0 when none is held.
  DWORD TakeHeld(uint8_t* buffer, DWORD size) {
    if (!FFirstByte || size == 0)
      return 0;
    buffer[0] = *FFirstByte;
    FFirstByte.reset();
    return 1;
  }

  std::string WaitOnce(uint32_t timeout) override {
    if (!FRead.Valid())
      return WyTr("WyComm", "the port has no event to read with");
    if (!WantsInput()) {
      Sleep(timeout);
      return "";
    }
    if (!FFirstByte) {
      if (std::string failure = ReadFirstByte(timeout); !failure.empty())
        return failure;
    }
    if (FFirstByte)
      ReportReceive();
    return "";
  }

 private:
  bool WantsInput() const { return ActiveMask().Contains(evRxchar) && HasReceiver(); }

  std::string WatchLoop() override {
    if (!FRead.Valid())
      return WyTr("WyComm", "the watch thread has no event to read with");
    while (!Ending()) {
      const bool want_input = WantsInput();
      if (want_input && FFirstByte) {
        ReportReceive();
        if (FFirstByte)  // the receiver left it: wait for a change of mind
          WaitForSingleObject(FWake, INFINITE);
        continue;
      }
      if (!want_input) {
        WaitForSingleObject(FWake, INFINITE);
        continue;
      }
      if (std::string failure = ReadFirstByte(INFINITE); !failure.empty())
        return failure;
    }
    return "";
  }

  // Waits for one byte (the read time-out ends the wait now and then; it is then started
  // again), at most `timeout` ms, or for the wake event; a wait that ends without the byte
  // cancels the read. "" or why the device failed. Windows ends a timed-out read with no
  // byte; Wine ends it with ERROR_TIMEOUT.
  std::string ReadFirstByte(DWORD timeout) {
    uint8_t byte = 0;
    DWORD count = 0;
    ResetEvent(FRead.Event());
    if (!ReadFile(FComDev, &byte, 1, &count, FRead.Record())) {
      const DWORD error = GetLastError();
      if (error == ERROR_TIMEOUT)
        return "";
      if (error != ERROR_IO_PENDING)
        return WyFormat(WyTr("WyComm", "read failed: %1"),
                        {SystemErrorText(static_cast<int>(error))});
      const HANDLE events[] = {FRead.Event(), FWake};
      const DWORD event_count = FWake ? 2 : 1;
      if (WaitForMultipleObjects(event_count, events, FALSE, timeout) != WAIT_OBJECT_0)
        CancelIo(FComDev);
      // After a cancel the record stays in use until the read has ended.
      if (!GetOverlappedResult(FComDev, FRead.Record(), &count, TRUE)) {
        const DWORD failure = GetLastError();
        if (failure != ERROR_OPERATION_ABORTED && failure != ERROR_TIMEOUT)
          return WyFormat(WyTr("WyComm", "read failed: %1"),
                          {SystemErrorText(static_cast<int>(failure))});
        count = 0;
      }
    }
    if (count == 1)
      FFirstByte = byte;
    return "";
  }

  const HANDLE FComDev;
  const HANDLE FWake;
  TOverlapped FRead;
  std::optional<uint8_t> FFirstByte;
};

}  // namespace

void TWyComm::SetFlowControls(TWyCommFlowControls value) {
  FFlowControls = value;
  if (IsOpen())
    ApplyLineSettings();
}

bool TWyComm::DsrState() const {
  DWORD status = 0;
  return IsOpen() && GetCommModemStatus(Device(FHandle), &status) && (status & MS_DSR_ON);
}

void TWyComm::SetRtsLine(bool on) {
  EscapeCommFunction(Device(FHandle), on ? SETRTS : CLRRTS);
}

void TWyComm::SetDtrLine(bool on) {
  EscapeCommFunction(Device(FHandle), on ? SETDTR : CLRDTR);
}

std::unique_ptr<TWyCommWatch> TWyComm::OpenDevice() {
  const HANDLE wake = CallerWaits ? nullptr : CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!CallerWaits && !wake) {
    const DWORD error = GetLastError();
    throw EWyCommOpenError(-2, static_cast<int>(error), SystemErrorText(static_cast<int>(error)));
  }
  FNode = "\\\\.\\" + FPort;
  const HANDLE device = CreateFileW(WideText(FNode).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (wake)
      CloseHandle(wake);
    throw OpenRefused(static_cast<int>(error));
  }
  SetupComm(device, InQueueSize, OutQueueSize);
  PurgeComm(device, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  FHandle = reinterpret_cast<TWyCommHandle>(device);
  return std::make_unique<TDeviceWatch>(this, device, wake);
}

void TWyComm::CloseDevice() {
  SetDtrLine(false);
  PurgeComm(Device(FHandle), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  CloseHandle(Device(FHandle));
  FHandle = -1;
}

// Every read and write call ends at the latest after its time-out; a read ends as soon as
// its buffer is full, which for the watch thread's one byte is at the first byte.
void TWyComm::ApplyTimeOuts() {
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = FReadTimeOut;
  timeouts.WriteTotalTimeoutConstant = FWriteTimeOut;
  SetCommTimeouts(Device(FHandle), &timeouts);
}

void TWyComm::WriteDevice(const uint8_t* bytes, std::size_t size) {
  if (OutQueueSize == 0)
    throw EWyCommReadWriteError(ERROR_INVALID_PARAMETER);

  TOverlapped record;
  if (!record.Valid())
    throw EWyCommReadWriteError(GetLastError());
  const HANDLE device = Device(FHandle);
  const uint8_t* position = bytes;
  size_t remaining = size;
  auto last_progress = std::chrono::steady_clock::now();
  while (remaining > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(remaining, OutQueueSize));
    DWORD error = 0;
    const std::optional<DWORD> written = Transfer(
        device, record,
        [&](OVERLAPPED* o, DWORD* n) { return WriteFile(device, position, chunk, n, o); }, error);
    if (!written)
      throw EWyCommReadWriteError(error);
    if (*written > 0) {
      position += *written;
      remaining -= *written;
      last_progress = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - last_progress >= WriteStallLimit) {
      throw EWyCommReadWriteError(CommWriteStalled);
    }
  }
}

uint32_t TWyComm::ReadDevice(uint8_t* bytes, uint32_t size) {
  DWORD count = static_cast<TDeviceWatch&>(*FWatch).TakeHeld(bytes, size);
  // Only what waits is asked for, so the read ends at once.
  const HANDLE device = Device(FHandle);
  const DWORD wanted = std::min<DWORD>(size - count, WaitingBytes(device));
  if (wanted > 0) {
    TOverlapped record;
    DWORD error = 0;
    const std::optional<DWORD> read = Transfer(
        device, record,
        [&](OVERLAPPED* o, DWORD* n) { return ReadFile(device, bytes + count, wanted, n, o); },
        error);
    if (!read)
      throw EWyCommReadWriteError(record.Valid() ? error : GetLastError());
    count += *read;
  }
  return count;
}

void TWyComm::SendBreak() {
  if (!SetCommBreak(Device(FHandle)))
    throw EWyCommReadWriteError(GetLastError());
  Sleep(BreakDuration);
  ClearCommBreak(Device(FHandle));
}

uint32_t TWyComm::InputWaiting() const {
  return static_cast<const TDeviceWatch&>(*FWatch).Held() + WaitingBytes(Device(FHandle));
}

// Read, change, write back the device's settings, as the Linux side applies them.
void TWyComm::ApplyLineSettings() {
  const HANDLE device = Device(FHandle);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(device, &dcb);
  dcb.BaudRate = FBaudRate == -1 ? FBaudRateUserDefined : static_cast<DWORD>(FBaudRate);
  dcb.ByteSize = static_cast<BYTE>(FByteSize + 4);
  dcb.Parity = FParityBits;
  dcb.StopBits = FStopBits;
  dcb.fBinary = TRUE;
  dcb.fParity = TRUE;
  const bool rts_cts = FFlowControls.Contains(cfcRtsCts);
  const bool dtr_dsr = FFlowControls.Contains(cfcDtrDsr);
  const bool xon_xoff = FFlowControls.Contains(cfcXonXoff);
  dcb.fOutxCtsFlow = rts_cts;
  dcb.fRtsControl = rts_cts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  dcb.fOutxDsrFlow = dtr_dsr;
  dcb.fDtrControl = dtr_dsr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fTXContinueOnXoff = FALSE;
  dcb.fOutX = xon_xoff;
  dcb.fInX = xon_xoff;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  dcb.XoffLim = static_cast<WORD>(InQueueSize - FReceiveNotifySize);
  dcb.XonLim = static_cast<WORD>(FSendNotifySize);
  SetCommState(device, &dcb);
}
