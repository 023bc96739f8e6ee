// A session over the real device channel against keyboards that answer wrongly: what the
// connect commands make of each, what reached the keyboard and what Orvane holds.

#include <gtest/gtest.h>

#include <chrono>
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

std::vector<uint8_t> Row(const TWyKeyboardSim::TLayer& layer) {
  return {layer.begin(), layer.end()};
}

TEST(MisbehavingKeyboardTest, SessionTakesOnlyWholeLayersAndWritesNothingUnasked) {
  for (const TMisbehavingKeyboard& keyboard : MisbehavingKeyboards) {
    SCOPED_TRACE(keyboard.Name);
    TSimulatedLine line;
    line.Sim.SetLayer(0, CountingSimLayer());
    line.Sim.SetLayer(1, CountingSimLayer());
    line.Sim.SetMisbehaviour(keyboard.Misbehaviour);
    TRecordingLines log;
    TWyKeyboardSessionListener listener;
    TWyKeyboardSession session(CreateUniCom(), log, listener);
    session.LoadEmbeddedData("");
    const TWyKeymapTable before = session.Keymap().Keymap;

    ASSERT_TRUE(session.Open("Keyboard (" + line.Port + ")", 1));
    for (const char* command : {"VER", "LAYER 1", "KMS?", "LED?"}) {
      session.QueueCommand(command);
    }
    std::vector<std::string> errors;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < deadline) {
      try {
        session.Poll(1);
      } catch (const Exception& e) {
        errors.push_back(e.Detail());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    for (const std::string& received : line.Sim.ReceivedLines()) {
      EXPECT_FALSE(received.starts_with("KMS ")) << received;
    }
    EXPECT_EQ(line.Sim.Layer(0), CountingSimLayer());
    EXPECT_EQ(line.Sim.Layer(1), CountingSimLayer());
    TWyKeymapTable expected = before;
    if (keyboard.LayerTaken) {
      expected[1] = Row(CountingSimLayer());
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
    EXPECT_EQ(session.Keymap().Keymap, expected);
    for (const std::string& logged : log.Lines) {
      EXPECT_EQ(logged.find_first_of(std::string("\x1b\a\r\0", 4)), std::string::npos) << logged;
    }
  }
}

}  // namespace
