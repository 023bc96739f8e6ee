#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/WyUniComLinux.h"
#include "device/tests/SimulatedLine.h"
#include "runtime/WyDebugOutput.h"
#include "serial/WyComm.h"
#include "serial/WyQueueComm.h"
#include "tools/WyPseudoTerminal.h"

namespace {

using namespace std::chrono_literals;

TEST(UniComLinuxTest, NewChannelIsClosedWithAnEmptyQueue) {
  std::unique_ptr<TWyUniCom> channel = CreateUniCom();
  ASSERT_NE(dynamic_cast<TWyUniComLinux*>(channel.get()), nullptr);
  EXPECT_FALSE(channel->GetConnected());
  EXPECT_EQ(channel->GetPort(), "");
  EXPECT_EQ(channel->Baudrate, 0);
  ASSERT_NE(channel->RxQueue, nullptr);
  EXPECT_EQ(channel->RxQueue->QueueSize(), 0);
}

TEST(UniComLinuxTest, OpenRefusesANameThatIsNoComPort) {
  TWyUniComLinux channel;
  channel.SetPort("LPT1");
  try {
    channel.Open();
    FAIL() << "opened LPT1";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "not COMx port = LPT1");
  }
  EXPECT_FALSE(channel.GetConnected());
}

// The program never sends on a closed channel, but a keyboard that went away must give an
// error, not a crash.
TEST(UniComLinuxTest, SendLineOnAClosedChannelRaisesNotStarted) {
  TWyUniComLinux channel;
  try {
    channel.SendLine("VER");
    FAIL() << "sent on a closed channel";
  } catch (const EWyCommError& e) {
    EXPECT_EQ(e.Message(), "通信が開始されていない。");
  }
}

TEST(UniComLinuxTest, EnumDeviceReplacesWhatTheListHeld) {
  TWyUniComLinux channel;
  TStringList ports{"Gone Keyboard /dev/ttyACM9 (COM209)"};
  channel.EnumDevice(ports);
  for (const std::string& port : ports) {
    EXPECT_NE(port, "Gone Keyboard /dev/ttyACM9 (COM209)");
    EXPECT_NE(ExtractComPortName(port), "") << port;
  }
}

TEST(UniComLinuxTest, SendsEachLineWithOneLineFeedAndNothingElse) {
  TWyPseudoTerminal terminal;
  SetComPortDeviceNode("COM251", terminal.SlavePath());
  TWyUniComLinux channel;
  channel.Baudrate = 115200;
  channel.SetPort("COM251");
  channel.Open();
  EXPECT_TRUE(channel.GetConnected());
  channel.SendLine("VER");
  channel.SendLine("KMS 00B1");

  const std::string expected = "VER\nKMS 00B1\n";
  std::string got;
  for (int wait = 0; wait < 100 && got.size() < expected.size(); ++wait) {
    pollfd in = {terminal.Master(), POLLIN, 0};
    if (poll(&in, 1, 50) <= 0)
      continue;
    char buffer[64];
    const ssize_t count = read(terminal.Master(), buffer, sizeof buffer);
    if (count > 0)
      got.append(buffer, static_cast<std::size_t>(count));
  }
  EXPECT_EQ(got, expected);
  channel.Close();
  EXPECT_FALSE(channel.GetConnected());
  SetComPortDeviceNode("COM251", "");
}

class UniComLinuxSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel.Baudrate = 115200;
    channel.SetPort(line.Port);
    channel.Open();
  }

  TSimulatedLine line;
  TWyUniComLinux channel;
};

TEST_F(UniComLinuxSimTest, ReplyArrivesTrimmedInTheQueue) {
  channel.SendLine("NOL?");
  EXPECT_EQ(PopWithin(*channel.RxQueue), "3");
  ASSERT_TRUE(line.Sim.WaitReceived(1));
  EXPECT_EQ(line.Sim.ReceivedLines(), std::vector<std::string>{"NOL?"});
}

TEST_F(UniComLinuxSimTest, OpenStartsWithAnEmptyQueue) {
  line.Sim.SendLine("FIRST");
  for (int wait = 0; wait < 500 && channel.RxQueue->QueueSize() == 0; ++wait) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(channel.RxQueue->QueueSize(), 1);

  channel.Close();
  EXPECT_FALSE(channel.GetConnected());
  EXPECT_EQ(channel.RxQueue->QueueSize(), 1);  // still there for whoever reads it now
  channel.Open();
  EXPECT_TRUE(channel.GetConnected());
  channel.SendLine("NOL?");
  EXPECT_EQ(PopWithin(*channel.RxQueue), "3");
}

TEST_F(UniComLinuxSimTest, SettingThePortLeavesTheOpenConnectionAlone) {
  channel.SetPort("COM9");
  EXPECT_TRUE(channel.GetConnected());
  channel.SendLine("NOL?");
  EXPECT_EQ(PopWithin(*channel.RxQueue), "3");
  EXPECT_EQ(channel.GetPort(), "COM9");
}

// Polls `done` for up to five seconds.
bool WaitUntil(const std::function<bool()>& done) {
  for (int wait = 0; wait < 5000 && !done(); ++wait)
    std::this_thread::sleep_for(1ms);
  return done();
}

// A pseudo-terminal under a COM name whose far end the test controls.
class UniComLinuxLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetComPortDeviceNode("COM252", terminal.SlavePath());
    channel.Baudrate = 115200;
    channel.SetPort("COM252");
  }
  void TearDown() override { SetComPortDeviceNode("COM252", ""); }

  void Unplug() { close(terminal.ReleaseMaster()); }

  TWyPseudoTerminal terminal;
  TWyUniComLinux channel;
};

// The keyboard stops reading: the write gives up, the port is closed and free for the next
// Open, and the caller gets the write's own error.
TEST_F(UniComLinuxLinkTest, WriteThatTimesOutBreaksTheLink) {
  channel.Open();
  try {
    channel.SendLine(std::string(1 << 20, 'x'));
    FAIL() << "a megabyte fitted into the tty";
  } catch (const EWyCommReadWriteError& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<uint32_t>(ETIMEDOUT));
  }
  EXPECT_FALSE(channel.GetConnected());
  EXPECT_EQ(channel.LinkLostReason(), "write timed out: the keyboard stopped reading");
  TWyComm next;
  next.SetPort("COM252");
  EXPECT_NO_THROW(next.Open());
}

// Unplugged while idle: the channel notices without a write, although the line link's event
// mask does not ask for line errors; a later write still raises the system's error.
TEST_F(UniComLinuxLinkTest, UnplugIsNoticedWhileIdle) {
  channel.Open();
  Unplug();
  EXPECT_TRUE(WaitUntil([&] { return !channel.GetConnected(); }));
  EXPECT_EQ(channel.LinkLostReason(), "the device hung up (unplugged?)");
  try {
    channel.SendLine("VER");
    ADD_FAILURE() << "wrote to an unplugged keyboard";
  } catch (const EWyCommReadWriteError& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<uint32_t>(EIO));
  }
  EXPECT_FALSE(channel.GetConnected());
  EXPECT_EQ(channel.LinkLostReason(), "the device hung up (unplugged?)");
  channel.Close();
  EXPECT_EQ(channel.LinkLostReason(), "");
}

// A channel whose line handler throws, as a faulty handler would.
class TThrowingChannel : public TWyUniComLinux {
 public:
  void ThrowOnEveryLine() {
    comm_port->SetOnReceivedLine([](const std::string&) { throw Exception("handler failed"); });
  }
};

// The watch thread ended by an exception: one line on the debug channel, and the link
// counts as broken until it is closed.
TEST(UniComLinuxTest, WatchThreadEndedByAnExceptionBreaksTheLinkAndSaysSo) {
  std::mutex lock;
  std::vector<std::string> traces;
  SetDebugSink([&](std::string_view text) {
    std::lock_guard guard(lock);
    if (!text.starts_with("read=") && !text.starts_with("str="))
      traces.emplace_back(text);
  });
  TWyPseudoTerminal terminal;
  SetComPortDeviceNode("COM253", terminal.SlavePath());
  TThrowingChannel channel;
  channel.ThrowOnEveryLine();
  channel.SetPort("COM253");
  channel.Open();
  ASSERT_EQ(write(terminal.Master(), "X\n", 2), 2);
  EXPECT_TRUE(WaitUntil([&] { return !channel.GetConnected(); }));
  EXPECT_EQ(channel.LinkLostReason(), "a callback failed: handler failed");
  channel.Close();
  SetDebugSink({});
  SetComPortDeviceNode("COM253", "");
  EXPECT_EQ(traces,
            std::vector<std::string>{"watch thread ended: a callback failed: handler failed"});
}

}  // namespace
