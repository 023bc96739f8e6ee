#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "device/WyUniComLinux.h"
#include "device/tests/SimulatedLine.h"
#include "serial/WyComm.h"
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

TEST_F(UniComLinuxSimTest, UnreadLineSurvivesCloseAndOpen) {
  line.Sim.SendLine("FIRST");
  for (int wait = 0; wait < 500 && channel.RxQueue->QueueSize() == 0; ++wait) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(channel.RxQueue->QueueSize(), 1);

  channel.Close();
  EXPECT_FALSE(channel.GetConnected());
  channel.Open();
  EXPECT_TRUE(channel.GetConnected());
  channel.SendLine("NOL?");
  EXPECT_EQ(PopWithin(*channel.RxQueue), "FIRST");
  EXPECT_EQ(PopWithin(*channel.RxQueue), "3");
}

TEST_F(UniComLinuxSimTest, SettingThePortLeavesTheOpenConnectionAlone) {
  channel.SetPort("COM9");
  EXPECT_TRUE(channel.GetConnected());
  channel.SendLine("NOL?");
  EXPECT_EQ(PopWithin(*channel.RxQueue), "3");
  EXPECT_EQ(channel.GetPort(), "COM9");
}

}  // namespace
