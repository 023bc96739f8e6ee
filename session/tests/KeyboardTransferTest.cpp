// Reading and writing the whole keyboard: which lines go out in which groups, what the
// replies make of it, and that nothing cancelled or stopped is reported as done.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "device/WyCommandSequencer.h"
#include "device/tests/FakeUniCom.h"
#include "keymap/WyKeymap.h"
#include "keymap/tests/RecordingLines.h"
#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "session/WyKeyboardSession.h"
#include "session/WyKeyboardTransfer.h"
#include "session/tests/LayerTexts.h"

namespace {

using TLines = std::vector<std::string>;

// A keyboard of two-key layers: layer n holds "0n0n"; `not_taken` keeps "0000" whatever
// is written; `layers` is its layer count.
struct TScriptedKeyboard {
  int Layers = 3;
  int NotTaken = -1;
  int Selected = 0;
  std::map<int, std::string> Held;

  std::string Answer(const std::string& line) {
    if (line == "NOL?") {
      return std::to_string(Layers);
    }
    if (line.starts_with("LAYER ")) {
      Selected = StrToInt(line.substr(6));
      return "OK";
    }
    if (line == "KMS?") {
      return Held.contains(Selected)
                 ? Held[Selected]
                 : "0" + std::to_string(Selected) + "0" + std::to_string(Selected);
    }
    if (line.starts_with("KMS ")) {
      Held[Selected] = Selected == NotTaken ? "0000" : line.substr(4);
    }
    return "OK";
  }
};

TWyCommandReply ReplyTo(const std::string& line, const std::string& reply) {
  return {CommandWord(line), reply, line};
}

// Runs `transfer` against `keyboard` with the view on layer 1; cancels once `cancel_after`
// groups went out (0: never). Returns every line sent, groups joined by " | ".
TLines RunTransfer(TWyKeyboardTransfer& transfer, TScriptedKeyboard& keyboard,
                   int cancel_after = 0) {
  TLines groups;
  for (int group = 1; transfer.Running(); ++group) {
    const TLines lines = transfer.NextLines(1);
    if (lines.empty()) {
      break;
    }
    std::string joined;
    for (const std::string& line : lines) {
      joined += (joined.empty() ? "" : " | ") + line;
    }
    groups.push_back(joined);
    if (group == cancel_after) {
      transfer.Cancel();
    }
    for (const std::string& line : lines) {
      transfer.TakeReply(ReplyTo(line, keyboard.Answer(line)));
    }
  }
  return groups;
}

std::vector<TWyKmsLine> Lines(const TLines& texts) {
  std::vector<TWyKmsLine> lines;
  for (const std::string& text : texts) {
    lines.emplace_back(text, 0);
  }
  return lines;
}

TEST(KeyboardTransferTest, ReadSendsEachLayerWithItsLayerLineAndKeepsTheTexts) {
  TScriptedKeyboard keyboard;
  TWyKeyboardTransfer transfer = TWyKeyboardTransfer::Read();
  EXPECT_EQ(RunTransfer(transfer, keyboard),
            (TLines{"NOL?", "LAYER 0 | KMS?", "LAYER 1 | KMS?", "LAYER 2 | KMS?", "LAYER 1"}));
  EXPECT_TRUE(transfer.Succeeded());
  EXPECT_EQ(transfer.LayerTexts(), (TLines{"0000", "0101", "0202"}));
  EXPECT_EQ(transfer.Verdict(), "Read keyboard: layers 0,1,2 read");
}

TEST(KeyboardTransferTest, ProgressNamesTheLayerAndTheStep) {
  TScriptedKeyboard keyboard;
  TWyKeyboardTransfer transfer = TWyKeyboardTransfer::Read();
  TLines progress;
  while (transfer.Running()) {
    const TLines lines = transfer.NextLines(0);
    progress.push_back(transfer.Progress());
    for (const std::string& line : lines) {
      transfer.TakeReply(ReplyTo(line, keyboard.Answer(line)));
    }
  }
  EXPECT_EQ(progress,
            (TLines{"checking the keyboard", "reading layer 0 (1/3)", "reading layer 1 (2/3)",
                    "reading layer 2 (3/3)", "checking the keyboard"}));
}

// What a write sends and says, for keyboards and cancels that differ only in data.
TEST(KeyboardTransferTest, WriteWritesEveryLayerThenVerifiesEach) {
  const TLines all_sent = {
      "KMS?",           "NOL?",   "LAYER 0 | KMS 1111", "LAYER 1 | KMS 2222", "LAYER 0 | KMS?",
      "LAYER 1 | KMS?", "LAYER 1"};
  struct TCase {
    const char* Name;
    int Layers;
    int NotTaken;
    int CancelAfter;
    TLines Sent;
    bool Succeeded;
    std::string Verdict;
    std::vector<int32_t> Verified;
  };
  const TCase cases[] = {
      {"all taken",
       2,
       -1,
       0,
       all_sent,
       true,
       "Write keyboard: layers 0,1 written and verified",
       {0, 1}},
      {"layer 1 not taken",
       2,
       1,
       0,
       all_sent,
       false,
       "Write keyboard: the keyboard did not take the keymap: layer 1 key 0: wrote 22, read 00, "
       "layer 1 key 1: wrote 22, read 00",
       {0}},
      {"more layers on the keyboard",
       3,
       -1,
       0,
       {"KMS?", "NOL?"},
       false,
       "Write keyboard refused: the keyboard has 3 layers, the project 2; nothing was written",
       {}},
      {"cancelled before writing",
       2,
       -1,
       2,
       {"KMS?", "NOL?"},
       false,
       "Write keyboard cancelled: nothing was written",
       {}},
      {"cancelled while writing",
       2,
       -1,
       3,
       {"KMS?", "NOL?", "LAYER 0 | KMS 1111"},
       false,
       "Write keyboard cancelled: the keyboard may hold part of the project; nothing was "
       "verified",
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedKeyboard keyboard{c.Layers, c.NotTaken, 0, {}};
    TWyKeyboardTransfer transfer = TWyKeyboardTransfer::Write(Lines({"1111", "2222"}));
    EXPECT_EQ(RunTransfer(transfer, keyboard, c.CancelAfter), c.Sent);
    EXPECT_FALSE(transfer.Running());
    EXPECT_EQ(transfer.Succeeded(), c.Succeeded);
    EXPECT_EQ(transfer.Verdict(), c.Verdict);
    EXPECT_EQ(transfer.VerifiedLayers(), c.Verified);
  }
}

TEST(KeyboardTransferTest, StoppedOrCancelledReadReportsNothingRead) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "stopped");
    TScriptedKeyboard keyboard;
    TWyKeyboardTransfer transfer = TWyKeyboardTransfer::Read();
    for (int group = 0; group < 2; ++group) {
      for (const std::string& line : transfer.NextLines(0)) {
        transfer.TakeReply(ReplyTo(line, keyboard.Answer(line)));
      }
    }
    cancel ? transfer.Cancel() : transfer.Stop("a line no command asked for");
    EXPECT_FALSE(transfer.Succeeded());
    EXPECT_TRUE(transfer.NextLines(0).empty());
    EXPECT_EQ(transfer.Verdict(), cancel
                                      ? "Read keyboard cancelled: nothing was read into the project"
                                      : "Read keyboard stopped (a line no command asked for): "
                                        "nothing was read into the project");
  }
}

TEST(KeyboardTransferTest, KeyDifferencesNamesThreeKeysAndCountsTheRest) {
  EXPECT_EQ(KeyDifferences("0102030405", "0102030405", 2), "");
  EXPECT_EQ(KeyDifferences("0102030405", "FF02FFFFFF", 2),
            "layer 2 key 0: wrote 01, read FF, layer 2 key 2: wrote 03, read FF, layer 2 key 3: "
            "wrote 04, read FF and 1 more keys");
  EXPECT_EQ(KeyDifferences("0102", "01", 0), "layer 0 key 1: wrote 02, read nothing");
}

// ---- In the session

struct TTransferListener : TWyKeyboardSessionListener {
  void TransferEnded(const std::string& verdict, bool succeeded) override {
    Verdicts.push_back(verdict);
    Succeeded = succeeded;
  }
  void EditMade(std::shared_ptr<TWyKeymapEdit> /*edit*/) override { ++Edits; }
  TLines Verdicts;
  bool Succeeded = false;
  int Edits = 0;
};

class TransferSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    session.LoadEmbeddedData("");
    channel->Ports = {"Keyboard (COM200)"};
    // Layer n of the keyboard: the counting layer with its first key n.
    channel->OnSend = [this](const std::string& line) {
      sent.push_back(line);
      if (line.starts_with("LAYER ")) {
        selected = StrToInt(line.substr(6));
      }
      std::string reply = "OK";
      if (line == "NOL?") {
        reply = std::to_string(session.Keymap().NUM_OF_LAYER);
      } else if (line == "KMS?") {
        reply = CountingLayerText().replace(0, 2, IntToHex(static_cast<uint32_t>(selected), 2));
      }
      channel->RxQueue.PushItem(reply);
    };
    ASSERT_TRUE(session.Open(channel->Ports[0], 0));
  }

  void PollUntilEnded() {
    for (int i = 0; i < 400 && session.TransferRunning(); ++i) {
      session.Poll(selected_layer);
    }
  }

  std::shared_ptr<TFakeChannelState> channel = std::make_shared<TFakeChannelState>();
  TRecordingLines log;
  TTransferListener listener;
  TWyKeyboardSession session{std::make_unique<TFakeUniCom>(channel), log, listener};
  TLines sent;
  int selected = 0;
  int32_t selected_layer = 0;
};

// A layer change while the keyboard is read comes between two layers, never between a
// layer's LAYER and its KMS?; the read still gives each row its own layer.
TEST_F(TransferSessionTest, ReadKeepsEachLayerLineWithItsReadAndEveryRowItsLayer) {
  session.StartReadKeyboard();
  for (int i = 0; i < 6; ++i) {
    session.Poll(0);
  }
  selected_layer = 1;
  session.ChangeLayer(1);
  PollUntilEnded();

  ASSERT_EQ(listener.Verdicts.size(), 1u);
  EXPECT_TRUE(listener.Succeeded) << listener.Verdicts.front();
  for (std::size_t i = 0; i + 1 < sent.size(); ++i) {
    if (sent[i + 1] == "KMS?" && sent[i].starts_with("LAYER ")) {
      continue;
    }
    EXPECT_NE(sent[i + 1], "KMS?") << "after " << sent[i];
  }
  for (int32_t layer = 0; layer < session.Keymap().NUM_OF_LAYER; ++layer) {
    EXPECT_EQ(session.Keymap().Keymap[layer][0], layer);
  }
  EXPECT_EQ(listener.Edits, 2);  // the layer read on the change, the whole keyboard
}

// Refused before anything goes out: not connected, out of step, a line too long, a second
// transfer while one runs.
TEST_F(TransferSessionTest, RefusedTransfersSendNothing) {
  TWyKeyboardSession idle{std::make_unique<TFakeUniCom>(channel), log, listener};
  EXPECT_THROW(idle.StartWriteKeyboard(), Exception);

  const int32_t line_max = session.Keymap().COMMAND_LINE_MAX;
  session.Keymap().COMMAND_LINE_MAX = 20;
  try {
    session.StartWriteKeyboard();
    ADD_FAILURE() << "a line longer than the firmware reads was not refused";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("nothing was written"), std::string::npos) << e.Message();
    EXPECT_NE(e.Detail().find("layer 0: "), std::string::npos) << e.Detail();
  }
  session.Keymap().COMMAND_LINE_MAX = line_max;
  EXPECT_FALSE(session.TransferRunning());

  session.StartWriteKeyboard();
  EXPECT_THROW(session.StartReadKeyboard(), Exception);
  session.CancelTransfer();
  for (int i = 0; i < 4; ++i) {
    session.Poll(0);
  }
  EXPECT_TRUE(sent.empty()) << sent.front();
  EXPECT_EQ(listener.Verdicts, (TLines{"Write keyboard cancelled: nothing was written"}));
}

}  // namespace
