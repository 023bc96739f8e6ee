// A session over the real device channel against keyboards that answer wrongly: what the
// connect commands make of each, what reached the keyboard and what Orvane holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "device/WyUniCom.h"
#include "device/tests/SimulatedLine.h"
#include "keymap/WyKeymap.h"
#include "keymap/tests/RecordingLines.h"
#include "runtime/WyExceptions.h"
#include "session/WyKeyboardSession.h"
#include "tools/tests/MisbehavingKeyboards.h"

namespace {

using TLines = std::vector<std::string>;

// Each keyboard of the table gets a line, a log and a session of its own, so the trouble one
// causes cannot carry over to the next.
TEST(MisbehavingKeyboardTest, SessionTakesOnlyWholeLayersAndWritesNothingUnasked) {
  for (const TMisbehavingKeyboard& keyboard : MisbehavingKeyboards) {
    SCOPED_TRACE(keyboard.Name);
    TSimulatedLine line;
    // Both layers hold the same codes, so a KMS? answer reads alike whichever of the two the
    // keyboard is on.
    line.Sim.SetLayer(0, CountingSimLayer());
    line.Sim.SetLayer(1, CountingSimLayer());
    line.Sim.SetMisbehaviour(keyboard.Misbehaviour);
    TRecordingLines log;
    TWyKeyboardSessionListener listener;
    TWyKeyboardSession session(CreateUniCom(), log, listener);
    session.LoadEmbeddedData("");
    const TWyKeymapTable before = session.Keymap().Keymap;

    ASSERT_TRUE(session.Open("Keyboard (" + line.Port + ")", 1));
    // LAYER 1 has to come before KMS?, because the keyboard answers KMS? with the layer it has
    // selected.
    for (const char* command : {"VER", "LAYER 1", "KMS?", "LED?"}) {
      session.QueueCommand(command);
    }
    std::vector<std::string> errors;
    // Polls for a fixed time instead of until the queue is empty, since a keyboard that stops in
    // the middle of a line never finishes its answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < deadline) {
      try {
        session.Poll(1);
      } catch (const Exception& e) {
        // Errors are gathered and polling goes on, so the session also has to cope with what
        // arrives after a bad reply.
        errors.push_back(e.Detail());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    for (const std::string& received : line.Sim.ReceivedLines()) {
      // The blank matters: "KMS " with keys stores a layer, while "KMS?" only reads one and is
      // expected here.
      EXPECT_FALSE(received.starts_with("KMS ")) << received;
    }
    EXPECT_EQ(line.Sim.Layer(0), CountingSimLayer());
    EXPECT_EQ(line.Sim.Layer(1), CountingSimLayer());
    // At most layer 1 may change, and only for a keyboard marked LayerTaken; for the others the
    // table must equal the one before connecting.
    TWyKeymapTable expected = before;
    if (keyboard.LayerTaken) {
      expected[1] = CountingSimLayer();
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
    EXPECT_EQ(session.Keymap().Keymap, expected);
    for (const std::string& logged : log.Lines) {
      // The length of 4 is given so that the zero byte belongs to the set; without it the string
      // would end before that byte.
      EXPECT_EQ(logged.find_first_of(std::string("\x1b\a\r\0", 4)), std::string::npos) << logged;
    }
  }
}

// A layer of the keyboard that differs from every other one and from the embedded ones.
TWyKeyboardSim::TLayer OwnLayer(int layer) {
  TWyKeyboardSim::TLayer codes(TWyKeyboardSim::KEYMAP_SIZE);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Layer 0 runs from 0x30 to 0x8F, layer 1 from 0x80 to 0xDF, and layer 2 from 0xD0 past 0xFF
    // to 0x2F. Ranges overlap, but at any one position the layers differ by 0x50, so keys written
    // to the wrong layer show.
    codes[i] = static_cast<uint8_t>(0x30 + 0x50 * layer + i);
  }
  return codes;
}

// Layers spun and "KMS" pressed while each keyboard of the table answers: every KMS line
// that reaches it carries the keys of the layer it is on, as read from that layer.
TEST(MisbehavingKeyboardTest, SpinningLayersWritesEachLayerOnlyItsOwnKeys) {
  for (const TMisbehavingKeyboard& keyboard : MisbehavingKeyboards) {
    SCOPED_TRACE(keyboard.Name);
    TSimulatedLine line;
    // For each layer, the texts a KMS line may carry while the keyboard is on it; here just the
    // one the layer started with.
    std::vector<std::set<std::string>> rows;
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      line.Sim.SetLayer(layer, OwnLayer(layer));
      rows.push_back({TWyKeyboardSim::LayerText(OwnLayer(layer))});
    }
    line.Sim.SetMisbehaviour(keyboard.Misbehaviour);
    TRecordingLines log;
    TWyKeyboardSessionListener listener;
    TWyKeyboardSession session(CreateUniCom(), log, listener);
    session.LoadEmbeddedData("");
    int32_t selected = 0;
    auto poll_for = [&](std::chrono::milliseconds time) {
      const auto until = std::chrono::steady_clock::now() + time;
      while (std::chrono::steady_clock::now() < until) {
        try {
          // The lambda holds `selected` by reference, so each poll passes the layer spun to last.
          session.Poll(selected);
        } catch (const Exception&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    };
    auto press_kms = [&] {
      try {
        session.QueueKms();
      } catch (const Exception&) {  // refused: out of step, or a read still queued
      }
    };

    ASSERT_TRUE(session.Open("Keyboard (" + line.Port + ")", 0));
    for (const char* command : {"VER", "LAYER 0", "KMS?", "LED?"}) {
      session.QueueCommand(command);
    }
    poll_for(std::chrono::milliseconds(300));
    // The spin goes on after 50 ms whether or not the answers have come, so presses can fall
    // between a layer change and its read. It ends on layer 1, which the checks at the end rely
    // on.
    for (int32_t layer : {1, 2, 0, 1}) {
      selected = layer;
      session.ChangeLayer(layer);
      poll_for(std::chrono::milliseconds(50));
      press_kms();
    }
    // A keyboard that answers gets until every command is answered; the others a second.
    auto settle = [&] {
      // Such a keyboard may never let the queue run empty, so waiting for that would only use up
      // the ten seconds.
      if (!keyboard.LayerTaken) {
        poll_for(std::chrono::milliseconds(1000));
        return;
      }
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < until &&
             (session.Sequencer().InFlight() || !session.Sequencer().Commands.empty())) {
        poll_for(std::chrono::milliseconds(20));
      }
    };
    settle();
    // Presses during the spin may all have been refused; once everything is answered, this one can
    // go through.
    press_kms();
    settle();

    const std::vector<std::string> received = line.Sim.ReceivedLines();
    EXPECT_EQ(KmsLinesOffTheirLayer(received, keyboard.Misbehaviour, rows),
              std::vector<std::string>{});
    for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
      // A store of a layer's own keys leaves it as it was, so any difference means that keys of
      // another layer were written.
      EXPECT_EQ(line.Sim.Layer(layer), OwnLayer(layer));
    }
    if (keyboard.LayerTaken) {
      EXPECT_TRUE(session.InStep());
      EXPECT_EQ(session.CurrentLayer(), 1);
      EXPECT_EQ(session.Keymap().Keymap[1], OwnLayer(1));
      // Without this, a session that refused every press would pass the checks above.
      EXPECT_TRUE(std::any_of(received.begin(), received.end(),
                              [](const std::string& sent) { return sent.starts_with("KMS "); }));
    }
  }
}

// A keyboard a layer behind answers each layer's KMS? with the layer below's keys, of the
// right length: Orvane cannot tell. Spinning through the layers without an edit must still
// leave every layer as it was: a row not edited since it was read is not written back.
TEST(MisbehavingKeyboardTest, SpinningLayersWithoutAnEditWritesNothing) {
  TSimulatedLine line;
  for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
    line.Sim.SetLayer(layer, OwnLayer(layer));
  }
  line.Sim.SetMisbehaviour(TWyKeyboardSim::mbStaleLayer);
  TRecordingLines log;
  TWyKeyboardSessionListener listener;
  TWyKeyboardSession session(CreateUniCom(), log, listener);
  session.LoadEmbeddedData("");
  int32_t selected = 0;
  auto poll_until_answered = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      session.Poll(selected);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until &&
             (session.Sequencer().InFlight() || !session.Sequencer().Commands.empty()));
  };

  ASSERT_TRUE(session.Open("Keyboard (" + line.Port + ")", 0));
  for (const char* command : {"VER", "LAYER 0", "KMS?", "LED?"}) {
    session.QueueCommand(command);
  }
  poll_until_answered();
  for (int32_t layer : {1, 2, 0, 1, 2, 0}) {
    selected = layer;
    session.ChangeLayer(layer);
    poll_until_answered();
    EXPECT_EQ(session.CurrentLayer(), layer);
  }

  for (const std::string& received : line.Sim.ReceivedLines()) {
    EXPECT_FALSE(received.starts_with("KMS ")) << received;
  }
  for (int layer = 0; layer < TWyKeyboardSim::NUM_OF_LAYER; ++layer) {
    EXPECT_EQ(line.Sim.Layer(layer), OwnLayer(layer));
  }
  EXPECT_TRUE(session.InStep());
}

}  // namespace
