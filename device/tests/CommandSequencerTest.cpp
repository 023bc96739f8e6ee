#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/WyCommandSequencer.h"
#include "device/tests/FakeUniCom.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

Lines ToLines(const std::deque<std::string>& queue) {
  return Lines(queue.begin(), queue.end());
}

class CommandSequencerTest : public ::testing::Test {
 protected:
  CommandSequencerTest() { sequencer.Comm = &fake; }

  // Replies wait 10 ms in the queue, as on a real line.
  std::shared_ptr<TFakeChannelState> state = std::make_shared<TFakeChannelState>(10, 10ms);
  TFakeChannelState& channel = *state;
  TFakeUniCom fake{state};
  TWyCommandSequencer sequencer;
};

TEST_F(CommandSequencerTest, IdleSequencerSendsNothingAndLeavesArrivedLinesQueued) {
  channel.RxQueue.PushItem("unasked");
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(sequencer.Update());
  EXPECT_TRUE(channel.Sent.empty());
  EXPECT_TRUE(sequencer.Response.empty());
  EXPECT_EQ(channel.RxQueue.QueueSize(), 1);
}

TEST_F(CommandSequencerTest, SendsOneCommandAndWaitsForItsReplyBeforeTheNext) {
  sequencer.Commands = {"VER", "LAYER 1"};

  EXPECT_FALSE(sequencer.Update());
  EXPECT_EQ(channel.Sent, Lines{"VER"});
  EXPECT_EQ(ToLines(sequencer.SentCommands), Lines{"VER"});

  EXPECT_FALSE(sequencer.Update());
  EXPECT_FALSE(sequencer.Update());
  EXPECT_EQ(channel.Sent, Lines{"VER"});

  channel.RxQueue.PushItem("v1.0");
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
  channel.RxQueue.PushItem("early");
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

  channel.RxQueue.PushItem("FF8000");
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
  channel.RxQueue.PushItem("late");
  EXPECT_TRUE(sequencer.Update());
  EXPECT_EQ(ToLines(sequencer.Response), Lines{"late"});
}

TEST_F(CommandSequencerTest, StepHandsBackEachReplyWithItsCommand) {
  sequencer.Commands = {"LAYER 2", "KMS?"};
  EXPECT_EQ(sequencer.Step(), std::nullopt);  // sends LAYER 2
  channel.RxQueue.PushItem("OK");
  EXPECT_EQ(sequencer.Step(), (TWyCommandReply{"LAYER", "OK", "LAYER 2"}));
  EXPECT_EQ(sequencer.Step(), std::nullopt);  // sends KMS?
  channel.RxQueue.PushItem("0001");
  EXPECT_EQ(sequencer.Step(), (TWyCommandReply{"KMS?", "0001", "KMS?"}));
  EXPECT_TRUE(sequencer.Response.empty());
  EXPECT_TRUE(sequencer.SentCommands.empty());
}

// A line that waits while no command is in flight answers nothing: it is taken out as out
// of turn, except before the first command after Clear, when it is left over from before.
TEST_F(CommandSequencerTest, LinesWaitingWhileNothingIsInFlightAreOutOfTurn) {
  sequencer.Commands = {"VER"};
  sequencer.Update();
  channel.RxQueue.PushItem("v1");
  channel.RxQueue.PushItem("v1 again");
  EXPECT_TRUE(sequencer.TakeLinesOutOfTurn().empty());  // VER in flight
  EXPECT_TRUE(sequencer.Update());
  EXPECT_EQ(sequencer.TakeLinesOutOfTurn(), Lines{"v1 again"});
  EXPECT_EQ(channel.RxQueue.QueueSize(), 0);

  sequencer.Clear();
  channel.RxQueue.PushItem("from before");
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
  channel.RxQueue.PushItem("FF8000");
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

  channel.RxQueue.PushItem("late");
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
