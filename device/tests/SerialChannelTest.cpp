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

#include "device/WySerialChannel.h"
#include "device/tests/SimulatedLine.h"
#include "runtime/WyDebugOutput.h"
#include "serial/WyComm.h"
#include "serial/WyQueueComm.h"
#include "tools/WyPseudoTerminal.h"

namespace {

using namespace std::chrono_literals;

TEST(UniComLinuxTest, NewChannelIsClosedWithAnEmptyQueue) {
  std::unique_ptr<TWyUniCom> channel = CreateUniCom();
  ASSERT_NE(dynamic_cast<TWySerialChannel*>(channel.get()), nullptr);
  EXPECT_FALSE(channel->GetConnected());
  EXPECT_EQ(channel->GetPort(), "");
  EXPECT_EQ(channel->Baudrate, 0);
  ASSERT_NE(channel->RxQueue, nullptr);
  EXPECT_EQ(channel->RxQueue->QueueSize(), 0);
}

TEST(UniComLinuxTest, OpenRefusesANameThatIsNoComPort) {
  TWySerialChannel channel;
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
  TWySerialChannel channel;
  try {
    channel.SendLine("VER");
    FAIL() << "sent on a closed channel";
  } catch (const EWyCommError& e) {
    EXPECT_EQ(e.Message(), "通信が開始されていない。");
  }
}

TEST(UniComLinuxTest, EnumDeviceReplacesWhatTheListHeld) {
  TWySerialChannel channel;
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
  TWySerialChannel channel;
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
  TWySerialChannel channel;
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

// A pseudo-terminal under a COM name whose far end the test controls, read by a watch
// thread (false) or on the test's own thread (true), as orvane-cli reads it.
class UniComLinuxLinkTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetComPortDeviceNode("COM252", terminal.SlavePath());
    channel.Baudrate = 115200;
    channel.ReadOnCallerThread = GetParam();
    channel.SetPort("COM252");
  }
  void TearDown() override { SetComPortDeviceNode("COM252", ""); }

  void Unplug() { close(terminal.ReleaseMaster()); }
  void Answer(const std::string& bytes) {
    ASSERT_EQ(write(terminal.Master(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // The next line ReceiveLine gives within five seconds; "" when none, or none is left
  // once the link is lost.
  std::string ReceiveWithin() {
    std::string line;
    for (int wait = 0; wait < 500; ++wait) {
      const bool connected = channel.GetConnected();
      if (channel.ReceiveLine(line) == TWaitResult::wrSignaled)
        return line;
      if (!connected)
        break;
    }
    return "";
  }
  // Polls `done` as a poll tick would, Update first, for up to five seconds.
  bool TickUntil(const std::function<bool()>& done) {
    return WaitUntil([&] {
      channel.Update();
      return done();
    });
  }

  TWyPseudoTerminal terminal;
  TWySerialChannel channel;
};

INSTANTIATE_TEST_SUITE_P(Readers, UniComLinuxLinkTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnTheCallersThread" : "ByTheWatchThread";
                         });

// The keyboard stops reading: the write gives up, the port is closed and free for the next
// Open, and the caller gets the write's own error.
TEST_P(UniComLinuxLinkTest, WriteThatTimesOutBreaksTheLink) {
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
TEST_P(UniComLinuxLinkTest, UnplugIsNoticedWhileIdle) {
  channel.Open();
  Unplug();
  EXPECT_TRUE(TickUntil([&] { return !channel.GetConnected(); }));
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

// Unplugged while a reply is awaited: the wait ends with no line and the link is lost.
TEST_P(UniComLinuxLinkTest, UnplugWhileAwaitingAReplyEndsTheWait) {
  channel.Open();
  channel.SendLine("VER");
  Unplug();
  EXPECT_EQ(ReceiveWithin(), "");
  EXPECT_FALSE(channel.GetConnected());
  EXPECT_EQ(channel.LinkLostReason(), "the device hung up (unplugged?)");
}

// A reply that comes in pieces is one line; more lines at once than the receive queue
// holds (ten) keep the first ten, in order, and the link goes on.
TEST_P(UniComLinuxLinkTest, RepliesAreFramedAndABurstKeepsWhatTheQueueHolds) {
  channel.Open();
  Answer(" 3");
  EXPECT_TRUE(TickUntil([&] { return channel.RxQueue->QueueSize() == 0; }));
  Answer("\r\n");
  EXPECT_EQ(ReceiveWithin(), "3");

  std::string burst;
  for (int i = 0; i < 40; ++i)
    burst += "L" + std::to_string(i) + "\n";
  Answer(burst);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(ReceiveWithin(), "L" + std::to_string(i));
  std::string extra;
  while (channel.ReceiveLine(extra) == TWaitResult::wrSignaled) {
  }
  Answer("4\n");
  EXPECT_EQ(ReceiveWithin(), "4");
  EXPECT_TRUE(channel.GetConnected());
}

// A channel whose line handler throws, as a faulty handler would.
class TThrowingChannel : public TWySerialChannel {
 public:
  void ThrowOnEveryLine() {
    comm_port->SetOnReceivedLine([](const std::string&) { throw Exception("handler failed"); });
  }
};

// The watch thread ended by an exception, or the caller's wait: one line on the debug
// channel, and the link counts as broken until it is closed.
TEST(UniComLinuxTest, ReaderEndedByAnExceptionBreaksTheLinkAndSaysSo) {
  for (const bool on_callers_thread : {false, true}) {
    SCOPED_TRACE(on_callers_thread ? "on the caller's thread" : "by the watch thread");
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
    channel.ReadOnCallerThread = on_callers_thread;
    channel.SetPort("COM253");
    channel.Open();
    ASSERT_EQ(write(terminal.Master(), "X\n", 2), 2);
    EXPECT_TRUE(WaitUntil([&] {
      channel.Update();
      return !channel.GetConnected();
    }));
    EXPECT_EQ(channel.LinkLostReason(), "a callback failed: handler failed");
    channel.Close();
    SetDebugSink({});
    SetComPortDeviceNode("COM253", "");
    EXPECT_EQ(traces,
              std::vector<std::string>{"watch thread ended: a callback failed: handler failed"});
  }
}

}  // namespace
