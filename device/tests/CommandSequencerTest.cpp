#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/WyCommandSequencer.h"
#include "device/WyUniCom.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// A channel that records what is sent and takes replies from a real receive queue.
class TFakeUniCom : public TWyUniCom {
 public:
  TFakeUniCom() { RxQueue = &Queue; }
  std::string GetPort() const override { return ""; }
  void SetPort(const std::string&) override {}
  bool GetConnected() const override { return true; }
  void EnumDevice(TStringList&) override {}
  void Open() override {}
  void Close() override {}
  void SendLine(const std::string& str) override {
    if (FailSend)
      throw std::runtime_error("write refused");
    Sent.push_back(str);
  }

  TThreadedQueue Queue{10, 10ms, 10ms};
  Lines Sent;
  bool FailSend = false;
};

Lines ToLines(const std::deque<std::string>& queue) {
  return Lines(queue.begin(), queue.end());
}

class CommandSequencerTest : public ::testing::Test {
 protected:
  CommandSequencerTest() { sequencer.Comm = &channel; }

  TFakeUniCom channel;
  TWyCommandSequencer sequencer;
};

TEST_F(CommandSequencerTest, IdleSequencerSendsNothingAndLeavesArrivedLinesQueued) {
  channel.Queue.PushItem("unasked");
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(sequencer.Update());
  EXPECT_TRUE(channel.Sent.empty());
  EXPECT_TRUE(sequencer.Response.empty());
  EXPECT_EQ(channel.Queue.QueueSize(), 1);
}

TEST_F(CommandSequencerTest, SendsOneCommandAndWaitsForItsReplyBeforeTheNext) {
  sequencer.Commands = {"VER", "LAYER 1"};

  EXPECT_FALSE(sequencer.Update());
  EXPECT_EQ(channel.Sent, Lines{"VER"});
  EXPECT_EQ(ToLines(sequencer.SentCommands), Lines{"VER"});

  EXPECT_FALSE(sequencer.Update());
  EXPECT_FALSE(sequencer.Update());
  EXPECT_EQ(channel.Sent, Lines{"VER"});

  channel.Queue.PushItem("v1.0");
  EXPECT_TRUE(sequencer.Update());
  EXPECT_EQ(ToLines(sequencer.Response), Lines{"v1.0"});
  EXPECT_EQ(channel.Sent, Lines{"VER"});

  EXPECT_FALSE(sequencer.Update());
  EXPECT_EQ(channel.Sent, (Lines{"VER", "LAYER 1"}));
  EXPECT_EQ(ToLines(sequencer.SentCommands), (Lines{"VER", "LAYER"}));
  EXPECT_TRUE(sequencer.Commands.empty());
}

TEST_F(CommandSequencerTest, SendsTheWholeLineUntrimmedAndRecordsItsWord) {
  sequencer.Commands = {"KMS 00B100C2 "};
  sequencer.Update();
  EXPECT_EQ(channel.Sent, Lines{"KMS 00B100C2 "});
  EXPECT_EQ(ToLines(sequencer.SentCommands), Lines{"KMS"});
}

TEST_F(CommandSequencerTest, LineArrivedBeforeAnyCommandIsTheFirstCommandsReply) {
  channel.Queue.PushItem("early");
  sequencer.Commands = {"NOL?"};
  EXPECT_FALSE(sequencer.Update());
  EXPECT_TRUE(sequencer.Update());
  EXPECT_EQ(ToLines(sequencer.Response), Lines{"early"});
  EXPECT_EQ(ToLines(sequencer.SentCommands), Lines{"NOL?"});
}

TEST_F(CommandSequencerTest, OpenLoopSendInFlightLeavesThePairingAlone) {
  sequencer.Commands = {"LED?", "NOL?"};
  sequencer.Update();
  sequencer.SendOpenLoop("LED FF8000");
  EXPECT_EQ(channel.Sent, (Lines{"LED?", "LED FF8000"}));
  EXPECT_EQ(ToLines(sequencer.SentCommands), Lines{"LED?"});

  channel.Queue.PushItem("FF8000");
  EXPECT_TRUE(sequencer.Update());
  EXPECT_FALSE(sequencer.Update());
  EXPECT_EQ(channel.Sent, (Lines{"LED?", "LED FF8000", "NOL?"}));
  EXPECT_EQ(ToLines(sequencer.SentCommands), (Lines{"LED?", "NOL?"}));
}

TEST_F(CommandSequencerTest, FailedSendStillLeavesTheCommandInFlight) {
  sequencer.Commands = {"VER", "NOL?"};
  channel.FailSend = true;
  EXPECT_THROW(sequencer.Update(), std::runtime_error);
  EXPECT_EQ(ToLines(sequencer.SentCommands), Lines{"VER"});

  channel.FailSend = false;
  EXPECT_FALSE(sequencer.Update());  // waits for a reply instead of sending NOL?
  EXPECT_TRUE(channel.Sent.empty());
  channel.Queue.PushItem("late");
  EXPECT_TRUE(sequencer.Update());
  EXPECT_EQ(ToLines(sequencer.Response), Lines{"late"});
}

TEST_F(CommandSequencerTest, StepHandsBackEachReplyWithItsCommand) {
  sequencer.Commands = {"LAYER 2", "KMS?"};
  EXPECT_EQ(sequencer.Step(), std::nullopt);  // sends LAYER 2
  channel.Queue.PushItem("OK");
  EXPECT_EQ(sequencer.Step(), (TWyCommandReply{"LAYER", "OK", "LAYER 2"}));
  EXPECT_EQ(sequencer.Step(), std::nullopt);  // sends KMS?
  channel.Queue.PushItem("0001");
  EXPECT_EQ(sequencer.Step(), (TWyCommandReply{"KMS?", "0001", "KMS?"}));
  EXPECT_TRUE(sequencer.Response.empty());
  EXPECT_TRUE(sequencer.SentCommands.empty());
}

// A line that waits while no command is in flight answers nothing: it is taken out as out
// of turn, except before the first command after Clear, when it is left over from before.
TEST_F(CommandSequencerTest, LinesWaitingWhileNothingIsInFlightAreOutOfTurn) {
  sequencer.Commands = {"VER"};
  sequencer.Update();
  channel.Queue.PushItem("v1");
  channel.Queue.PushItem("v1 again");
  EXPECT_TRUE(sequencer.TakeLinesOutOfTurn().empty());  // VER in flight
  EXPECT_TRUE(sequencer.Update());
  EXPECT_EQ(sequencer.TakeLinesOutOfTurn(), Lines{"v1 again"});
  EXPECT_EQ(channel.Queue.QueueSize(), 0);

  sequencer.Clear();
  channel.Queue.PushItem("from before");
  EXPECT_TRUE(sequencer.TakeLinesOutOfTurn().empty());
  sequencer.Commands = {"NOL?"};
  sequencer.Update();
  EXPECT_EQ(ToLines(sequencer.Unasked), Lines{"from before"});
}

TEST_F(CommandSequencerTest, ClearForgetsTheCommandInFlightAndTheQueuedOnes) {
  sequencer.Commands = {"VER", "NOL?"};
  sequencer.Update();  // VER in flight, never answered
  sequencer.Clear();
  EXPECT_TRUE(sequencer.Commands.empty());
  EXPECT_TRUE(sequencer.SentCommands.empty());

  sequencer.Commands = {"LED?"};
  EXPECT_FALSE(sequencer.Update());
  EXPECT_EQ(channel.Sent, (Lines{"VER", "LED?"}));
  channel.Queue.PushItem("FF8000");
  EXPECT_EQ(sequencer.Step(), (TWyCommandReply{"LED?", "FF8000", "LED?"}));
}

TEST_F(CommandSequencerTest, OverdueCommandIsReportedOnceAndStaysInFlight) {
  TWyCommandSequencer::TClock::time_point now{};
  sequencer.Now = [&] { return now; };
  sequencer.Commands = {"VER"};
  EXPECT_EQ(sequencer.TakeOverdueCommand(2s), std::nullopt);  // nothing in flight
  sequencer.Update();
  now += 1999ms;
  EXPECT_EQ(sequencer.TakeOverdueCommand(2s), std::nullopt);
  now += 1ms;
  EXPECT_EQ(sequencer.TakeOverdueCommand(2s), std::optional<std::string>("VER"));
  now += 10s;
  EXPECT_EQ(sequencer.TakeOverdueCommand(2s), std::nullopt);

  channel.Queue.PushItem("late");
  EXPECT_EQ(sequencer.Step(), (TWyCommandReply{"VER", "late", "VER"}));
  EXPECT_EQ(sequencer.TakeOverdueCommand(2s), std::nullopt);
}

TEST(CommandWordTest, IsTheTrimmedTextBeforeTheFirstBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {"LAYER 2", "LAYER"},
      {"KMS?", "KMS?"},
      {"KMS 00B1", "KMS"},
      {"LED1 2 FF8000", "LED1"},
      {"VER\r", "VER"},
      {"\tLAYER 2", "LAYER"},
      {"A  B", "A"},
      {" LAYER 2", "LAYER 2"},  // a leading blank: the whole line, trimmed
      {"SAVE ", "SAVE"},
      {"", ""},
      {" ", ""},
  };
  for (const auto& [line, word] : cases)
    EXPECT_EQ(CommandWord(line), word) << '"' << line << '"';
}

}  // namespace
