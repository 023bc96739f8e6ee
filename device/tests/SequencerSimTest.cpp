#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/WyCommandSequencer.h"
#include "device/WySerialChannel.h"
#include "device/tests/SimulatedLine.h"
#include "serial/WyComm.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

Lines ToLines(const std::deque<std::string>& queue) {
  return Lines(queue.begin(), queue.end());
}

// The sequencer and the channel on the simulated keyboard, stepped like the poll timer.
class SequencerSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel.Baudrate = 115200;
    channel.SetPort(line.Port);
    channel.Open();
    sequencer.Comm = &channel;
  }

  // Steps until `count` replies were taken in all, at most `max_steps` times.
  void StepUntilResponses(std::size_t count, int max_steps = 1000) {
    for (int step = 0; step < max_steps && sequencer.Response.size() < count; ++step) {
      sequencer.Update();
    }
  }

  TSimulatedLine line;
  TWySerialChannel channel;
  TWyCommandSequencer sequencer;
};

TEST_F(SequencerSimTest, RepliesPairWithTheirCommandsInOrder) {
  TWyKeyboardSim::TLayer layer1 = TWyKeyboardSim::DefaultLayer();
  layer1[0] = 0x0A;
  layer1[1] = 0x0B;
  const std::string kms = "KMS " + TWyKeyboardSim::LayerText(layer1);
  line.Sim.SetReplyDelay(20ms);
  sequencer.Commands = {"LAYER 1", kms, "KMS?", "LED?", "NOL?"};
  StepUntilResponses(5);

  EXPECT_EQ(ToLines(sequencer.SentCommands), (Lines{"LAYER", "KMS", "KMS?", "LED?", "NOL?"}));
  EXPECT_EQ(ToLines(sequencer.Response),
            (Lines{"OK", "OK", TWyKeyboardSim::LayerText(layer1), "000000", "3"}));
  EXPECT_EQ(line.Sim.ReceivedLines(), (Lines{"LAYER 1", kms, "KMS?", "LED?", "NOL?"}));
}

TEST_F(SequencerSimTest, OnlyOneCommandIsInFlightAtATime) {
  line.Sim.SetReplyDelay(30ms);
  sequencer.Commands = {"VER", "NOL?", "LED?"};
  for (int step = 0; step < 1000 && sequencer.Response.size() < 3; ++step) {
    sequencer.Update();
    // The keyboard never holds more than one unanswered command.
    EXPECT_LE(line.Sim.ReceivedLines().size(), sequencer.Response.size() + 1);
  }
  EXPECT_EQ(sequencer.Response.size(), 3u);
}

TEST_F(SequencerSimTest, SilentKeyboardHoldsTheQueueWithoutHoldingTheCaller) {
  line.Sim.SetSilent(true);
  sequencer.Commands = {"VER", "NOL?"};

  auto slowest = std::chrono::steady_clock::duration::zero();
  for (int step = 0; step < 20; ++step) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sequencer.Update());
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
  }
  RecordProperty(
      "slowest_update_us",
      std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(slowest).count()));
  EXPECT_LT(slowest, 1s);  // sanity only: each step waits on the queue's 10 ms pop

  EXPECT_EQ(line.Sim.ReceivedLines(), Lines{"VER"});
  EXPECT_EQ(ToLines(sequencer.Commands), Lines{"NOL?"});
}

TEST_F(SequencerSimTest, LateUnsolicitedLineIsTakenAsTheNextReply) {
  line.Sim.SetSilent(true);
  sequencer.Commands = {"VER", "NOL?"};
  sequencer.Update();
  ASSERT_TRUE(line.Sim.WaitReceived(1));

  line.Sim.SendLine("BOOT");
  line.Sim.SetSilent(false);
  StepUntilResponses(2);

  EXPECT_EQ(ToLines(sequencer.SentCommands), (Lines{"VER", "NOL?"}));
  EXPECT_EQ(ToLines(sequencer.Response), (Lines{"BOOT", "3"}));
}

TEST_F(SequencerSimTest, OpenLoopLedLineIsAppliedAndNeverAnswered) {
  sequencer.Commands = {"LED?"};
  sequencer.Update();
  sequencer.SendOpenLoop("LED1 2 FF8000");
  StepUntilResponses(1);
  sequencer.Commands = {"NOL?"};
  StepUntilResponses(2);

  EXPECT_EQ(ToLines(sequencer.Response), (Lines{"000000", "3"}));
  EXPECT_EQ(line.Sim.LedColor(2), 0xFF8000u);
}

TEST_F(SequencerSimTest, KeyboardThatHungUpIsReportedToTheCaller) {
  line.Sim.HangUp();
  sequencer.Commands = {"VER"};
  EXPECT_THROW(sequencer.Update(), EWyCommError);
  EXPECT_EQ(ToLines(sequencer.SentCommands), Lines{"VER"});
  EXPECT_FALSE(sequencer.Update());  // still in flight, nothing arrives
}

}  // namespace
