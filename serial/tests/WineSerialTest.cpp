// The Windows serial side under Wine. cmake/wine-with-sim.sh maps COM201 onto the
// pseudo-terminal of a running orvane-sim (dosdevices/com201 -> /dev/pts/N) and COM202 onto a
// plain file, and names them in ORVANE_SIM_PORT and ORVANE_FILE_PORT.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "device/WyUniCom.h"
#include "runtime/WySystemError.h"
#include "serial/WyComPortList.h"
#include "serial/WyComm.h"
#include "serial/WyPortDoctor.h"
#include "serial/WyPortMonitor.h"
#include "serial/WyQueueComm.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

const std::string SimPort = Environment("ORVANE_SIM_PORT");
const std::string FilePort = Environment("ORVANE_FILE_PORT");
constexpr const char* MissingPort = "COM209";

// The next line the channel receives, waiting up to five seconds; "" when none came.
std::string NextLine(TWyUniCom& channel) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    std::string line;
    if (channel.ReceiveLine(line) == TWaitResult::wrSignaled)
      return line;
  }
  return "";
}

class WineSerialTest : public testing::Test {
 protected:
  void SetUp() override {
    if (SimPort.empty())
      GTEST_SKIP() << "run through cmake/wine-with-sim.sh";
  }
};

// The channel on the simulated keyboard, read by the watch thread (false) or on the test's
// own thread (true), as orvane-cli reads it.
class WineChannelTest : public WineSerialTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    WineSerialTest::SetUp();
    channel->SetPort(SimPort);
    channel->Baudrate = 115200;
    channel->ReadOnCallerThread = GetParam();
  }

  std::unique_ptr<TWyUniCom> channel = CreateUniCom();
};

INSTANTIATE_TEST_SUITE_P(Readers, WineChannelTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnTheCallersThread" : "ByTheWatchThread";
                         });

TEST_P(WineChannelTest, ChannelTalksToTheKeyboardThroughTheComPort) {
  channel->Open();
  ASSERT_TRUE(channel->GetConnected());

  channel->SendLine("VER");
  EXPECT_EQ(NextLine(*channel), "orvane-sim 1.0");
  channel->SendLine("KMS?");
  const std::string layer = NextLine(*channel);
  ASSERT_EQ(layer.size(), 192u) << layer;

  const std::string changed = "04" + layer.substr(2);
  channel->SendLine("KMS " + changed);
  EXPECT_EQ(NextLine(*channel), "OK");
  channel->SendLine("KMS?");
  EXPECT_EQ(NextLine(*channel), changed);

  channel->SendLine("KMS " + layer);  // as it was, for the next test
  EXPECT_EQ(NextLine(*channel), "OK");
  channel->Close();
  EXPECT_FALSE(channel->GetConnected());
}

// A read ends at its time-out when nothing comes; a keyboard that is quiet for longer (a
// user between two clicks) is still there, whoever waits for it.
TEST_P(WineChannelTest, QuietKeyboardKeepsTheLink) {
  channel->Open();
  channel->SendLine("VER");
  EXPECT_EQ(NextLine(*channel), "orvane-sim 1.0");
  for (int tick = 0; tick < 50; ++tick) {
    std::string none;
    EXPECT_EQ(channel->ReceiveLine(none), TWaitResult::wrTimeout);
    channel->Update();
  }
  Sleep(200);
  EXPECT_TRUE(channel->GetConnected()) << channel->LinkLostReason();
  channel->SendLine("VER");
  EXPECT_EQ(NextLine(*channel), "orvane-sim 1.0");
  channel->Close();
}

// The line settings read back from the device as the port applied them.
TEST_F(WineSerialTest, OpenAppliesTheLineSettings) {
  TWyComm port;
  port.SetPort(SimPort);
  port.SetBaudRate(115200);
  port.SetFlowControls({});
  port.Open();
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  ASSERT_TRUE(GetCommState(reinterpret_cast<HANDLE>(port.Handle()), &dcb));
  EXPECT_EQ(dcb.BaudRate, 115200u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_FALSE(dcb.fOutxCtsFlow);
  EXPECT_FALSE(dcb.fOutX);
  EXPECT_EQ(port.ReadTimeOut(), 100u);
}

// Nothing arrives and every read would wait a minute: Close still ends the watch thread
// at once.
TEST_F(WineSerialTest, CloseEndsAWaitingReadAtOnce) {
  TWyQueueComm link;
  link.Baudrate = 115200;
  link.Open(SimPort);
  TWyComm port;
  port.SetPort(SimPort);
  port.OnCommReceive = [](TWyComm*, uint16_t) {};
  link.Close();
  port.Open();
  port.SetReadTimeOut(60000);
  Sleep(200);  // the watch thread is in its read
  const auto start = std::chrono::steady_clock::now();
  port.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(port.Handle(), -1);
  EXPECT_EQ(port.LinkLostReason(), "");
}

TEST_F(WineSerialTest, MissingPortIsRefusedWithTheSystemsReason) {
  TWyQueueComm link;
  try {
    link.Open(MissingPort);
    FAIL() << "opened " << MissingPort;
  } catch (const EWyCommOpenError& e) {
    EXPECT_EQ(e.ErrorCode(), -1);
    EXPECT_STREQ(e.what(), "オープンエラー ErrorCode = -1");
    EXPECT_EQ(e.SystemError(), ERROR_FILE_NOT_FOUND);
    EXPECT_THAT(e.Reason(), HasSubstr(std::string(MissingPort) + " does not exist (" +
                                      SystemErrorText(ERROR_FILE_NOT_FOUND) + ")"));
  }
  EXPECT_FALSE(link.Conneced());
  EXPECT_EQ(DiagnosePort(MissingPort).Kind, TWyPortDiagnosis::pdGone);
  EXPECT_EQ(DiagnosePort(SimPort).Kind, TWyPortDiagnosis::pdOk);
}

// Wine shares no pseudo-terminal out exclusively, but it does a file: a port mapped onto
// a file that another handle holds without sharing is refused as Windows refuses a port
// in use.
TEST_F(WineSerialTest, PortHeldElsewhereIsRefusedAsInUse) {
  const HANDLE holder = CreateFileA(("\\\\.\\" + FilePort).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << SystemErrorText(GetLastError());
  TWyComm port;
  port.SetPort(FilePort);
  try {
    port.Open();
    ADD_FAILURE() << "opened " << FilePort << " while it is held";
  } catch (const EWyCommOpenError& e) {
    EXPECT_EQ(e.SystemError(), ERROR_SHARING_VIOLATION);
    EXPECT_THAT(e.Reason(), HasSubstr(FilePort + " is in use ("));
  }
  EXPECT_EQ(port.Handle(), -1);
  EXPECT_EQ(DiagnosePort(FilePort).Kind, TWyPortDiagnosis::pdBusy);
  CloseHandle(holder);
  EXPECT_EQ(DiagnosePort(FilePort).Kind, TWyPortDiagnosis::pdOk);
}

// Wine has no hot-plug and SetupAPI lists no ports there: a port the test enters in the
// SERIALCOMM key, as a serial driver does when a device comes, is listed and noticed.
TEST_F(WineSerialTest, PortsOfTheSerialCommKeyAreListedAndTheirChangesNoticed) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  TWyPortMonitor monitor;
  EXPECT_EQ(monitor.Fd(), -1);
  EXPECT_GT(monitor.PollInterval().count(), 0);
  EXPECT_FALSE(monitor.TakeChanges());

  const wchar_t port[] = L"COM250";
  ASSERT_EQ(RegSetValueExW(key, L"\\Device\\OrvaneTest0", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(port), sizeof port),
            ERROR_SUCCESS);
  EXPECT_TRUE(monitor.TakeChanges());
  EXPECT_FALSE(monitor.TakeChanges());
  TStringList ports;
  ports.Add("stale entry");
  EnumComPorts(ports);
  EXPECT_THAT(ports.Lines(), testing::Contains(" OrvaneTest0 (COM250)"));

  RegDeleteValueW(key, L"\\Device\\OrvaneTest0");
  RegCloseKey(key);
  EXPECT_TRUE(monitor.TakeChanges());
  EnumComPorts(ports);
  EXPECT_THAT(ports.Lines(), testing::Not(testing::Contains(" OrvaneTest0 (COM250)")));
}

}  // namespace
