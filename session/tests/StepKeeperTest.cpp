// Getting back in step, driven by a clock and scripted lines alone.

#include <gtest/gtest.h>

#include "keymap/tests/RecordingLines.h"
#include "session/WyStepKeeper.h"

namespace {

using namespace std::chrono_literals;
using TLines = std::vector<std::string>;

class StepKeeperTest : public testing::Test {
 protected:
  // Out of step at t0, then quiet until the keeper asks VER.
  void QuietUntilVersion() {
    keeper.GoOutOfStep("a line no command asked for", t0);
    ASSERT_TRUE(keeper.WaitUntilQuiet({}, t0 + QuietTime));
  }

  TRecordingLines log;
  TWyStepKeeper keeper{log};
  const TWyStepKeeper::TTime t0{std::chrono::seconds(100)};
};

TEST_F(StepKeeperTest, LinesThatKeepComingPutOffReadingAgain) {
  keeper.GoOutOfStep("the reply to KMS? was refused", t0);
  EXPECT_FALSE(keeper.InStep());
  EXPECT_TRUE(keeper.WaitingQuiet());
  EXPECT_EQ(log.Lines.back(),
            "out of step with the keyboard (the reply to KMS? was refused): nothing is written "
            "until it has been read again");
  EXPECT_TRUE(keeper.ReadAgainCommands(1).empty());

  EXPECT_FALSE(keeper.WaitUntilQuiet({}, t0 + QuietTime - 1ms));
  EXPECT_FALSE(keeper.WaitUntilQuiet({"ab\x01", "cd"}, t0 + QuietTime - 1ms));
  EXPECT_EQ(TLines(log.Lines.end() - 2, log.Lines.end()),
            (TLines{"ignored a line while out of step: ab\\x01",
                    "ignored a line while out of step: cd"}));
  // The quiet starts again with the last line.
  EXPECT_FALSE(keeper.WaitUntilQuiet({}, t0 + 2 * QuietTime - 2ms));
  EXPECT_TRUE(keeper.ReadAgainCommands(1).empty());
  EXPECT_TRUE(keeper.WaitUntilQuiet({}, t0 + 2 * QuietTime - 1ms));
  EXPECT_FALSE(keeper.WaitingQuiet());
  EXPECT_EQ(keeper.ReadAgainCommands(1), TLines{"VER"});
}

TEST_F(StepKeeperTest, OnlyTheSelectedLayerReadWholeBringsItBackInStep) {
  QuietUntilVersion();
  // Replies out of the order of reading again move nothing.
  EXPECT_FALSE(keeper.AdvanceReadAgain("KMS?", true));
  EXPECT_EQ(keeper.ReadAgainCommands(2), TLines{"VER"});
  EXPECT_FALSE(keeper.AdvanceReadAgain("VER", false));
  EXPECT_EQ(keeper.ReadAgainCommands(2), (TLines{"LAYER 2", "KMS?"}));

  EXPECT_FALSE(keeper.AdvanceReadAgain("LAYER", true));
  EXPECT_FALSE(keeper.AdvanceReadAgain("KMS?", false));  // not read into the selected layer
  EXPECT_FALSE(keeper.InStep());
  EXPECT_EQ(keeper.ReadAgainCommands(0), (TLines{"LAYER 0", "KMS?"}));

  EXPECT_TRUE(keeper.AdvanceReadAgain("KMS?", true));
  EXPECT_TRUE(keeper.InStep());
  EXPECT_EQ(log.Lines.back(), "back in step with the keyboard");
  EXPECT_TRUE(keeper.ReadAgainCommands(2).empty());
  EXPECT_FALSE(keeper.AdvanceReadAgain("KMS?", true));  // in step: nothing to advance
}

TEST_F(StepKeeperTest, LosingStepWhileReadingAgainStartsOverAndResetEndsIt) {
  QuietUntilVersion();
  keeper.AdvanceReadAgain("VER", true);
  keeper.GoOutOfStep("the reply to LAYER was refused", t0 + 1s);
  EXPECT_TRUE(keeper.WaitingQuiet());
  EXPECT_FALSE(keeper.WaitUntilQuiet({}, t0 + 1s + QuietTime - 1ms));
  EXPECT_TRUE(keeper.WaitUntilQuiet({}, t0 + 1s + QuietTime));
  EXPECT_EQ(keeper.ReadAgainCommands(1), TLines{"VER"});

  keeper.Reset();
  EXPECT_TRUE(keeper.InStep());
  EXPECT_TRUE(keeper.ReadAgainCommands(1).empty());
}

}  // namespace
