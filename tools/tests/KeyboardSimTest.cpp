#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "keymap/WyKeymap.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"
#include "tools/tests/ReadUntil.h"

namespace {

using namespace std::chrono_literals;

// The command set alone, without a line: a sim on a descriptor it never reads.
class KeyboardSimAnswerTest : public ::testing::Test {
 protected:
  TWyKeyboardSim sim{-1};
};

TEST_F(KeyboardSimAnswerTest, AnswersEverySequencedCommandWithOneLine) {
  struct Case {
    std::string line;
    std::string answer;
  };
  const Case cases[] = {
      {"KMS?", TWyKeyboardSim::LayerText(TWyKeyboardSim::DefaultLayer())},
      {"LED?", "000000"},
      {"NOL?", "3"},
      {"LAYER 2", "OK"},
      {"LAYER 3", "ERR layer"},
      {"LAYER x", "ERR layer"},
      {"KMS 0G", "ERR kms"},
      {"KMS 0", "ERR kms"},
      {"KMS 0A0BFF", "ERR kms"},  // only a whole layer is stored
      {"SAVE", "OK"},
      {"LOAD", "OK"},
      {"CLRE2P", "OK"},
      {"ver", "ERR unknown command"},
      {"BOGUS 1", "ERR unknown command"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim.Answer(c.line), c.answer) << c.line;
  }
  EXPECT_FALSE(sim.Answer("VER").value_or("").empty());
  EXPECT_FALSE(sim.Answer("DBG1").value_or("").empty());
}

TEST_F(KeyboardSimAnswerTest, DefaultLayerIsTheFirmwaresKeymap) {
  const std::string text = TWyKeyboardSim::LayerText(TWyKeyboardSim::DefaultLayer());
  ASSERT_EQ(text.size(), 192u);
  EXPECT_EQ(text.substr(0, 8), "00B100C2");    // _____ KC_ESC _____ KC_F1
  EXPECT_EQ(text.substr(184, 8), "84D8D9D7");  // KC_RCTL KC_LEFT KC_DOWN KC_RGHT
}

TEST_F(KeyboardSimAnswerTest, KmsActsOnTheSelectedLayer) {
  TWyKeyboardSim::TLayer expected = TWyKeyboardSim::DefaultLayer();
  expected[0] = 0x0A;
  expected[1] = 0x0B;
  expected[2] = 0xFF;
  ASSERT_EQ(sim.Answer("LAYER 1"), "OK");
  ASSERT_EQ(sim.Answer("KMS " + TWyKeyboardSim::LayerText(expected)), "OK");

  EXPECT_EQ(sim.Layer(1), expected);
  EXPECT_EQ(sim.Layer(0), TWyKeyboardSim::DefaultLayer());
  EXPECT_EQ(sim.Answer("KMS?"), TWyKeyboardSim::LayerText(expected));
  ASSERT_EQ(sim.Answer("LAYER 0"), "OK");
  EXPECT_EQ(sim.Answer("KMS?"), TWyKeyboardSim::LayerText(TWyKeyboardSim::DefaultLayer()));
}

// A keyboard of more layers than its keymap has rows: the layers beyond start empty.
TEST(KeyboardSimLayersTest, AKeyboardOfMoreLayersAnswersForEachAndStartsThemEmpty) {
  TWyKeymap keymap;
  keymap.LoadSource("");
  keymap.NUM_OF_LAYER = 32;
  TWyKeyboardSim sim(-1, TWySimKeyboard::Of(keymap));
  EXPECT_EQ(sim.Answer("NOL?"), "32");
  EXPECT_EQ(sim.Answer("LAYER 32"), "ERR layer");
  ASSERT_EQ(sim.Answer("LAYER 31"), "OK");
  EXPECT_EQ(sim.Answer("KMS?"), std::string(2 * TWyKeyboardSim::KEYMAP_SIZE, '0'));
  EXPECT_EQ(sim.Layer(2), TWyKeyboardSim::DefaultLayer(2));
}
TEST_F(KeyboardSimAnswerTest, EepromKeepsWhatWasSavedUntilCleared) {
  const auto layer_of = [](uint8_t first) {
    TWyKeyboardSim::TLayer codes = TWyKeyboardSim::DefaultLayer();
    codes[0] = first;
    return "KMS " + TWyKeyboardSim::LayerText(codes);
  };
  sim.Answer(layer_of(0x11));
  sim.Answer("SAVE");
  sim.Answer(layer_of(0x22));
  sim.Answer("LOAD");
  EXPECT_EQ(sim.Layer(0)[0], 0x11);
  sim.Answer("CLRE2P");
  sim.Answer("LOAD");
  EXPECT_EQ(sim.Layer(0), TWyKeyboardSim::TLayer(TWyKeyboardSim::KEYMAP_SIZE));
}

TEST_F(KeyboardSimAnswerTest, LedLinesAreAppliedAndNotAnswered) {
  EXPECT_EQ(sim.Answer("LED FF8000"), std::nullopt);
  EXPECT_EQ(sim.LedColor(0), 0xFF8000u);
  EXPECT_EQ(sim.LedColor(11), 0xFF8000u);
  EXPECT_EQ(sim.Answer("LED1 2 0000FF"), std::nullopt);
  EXPECT_EQ(sim.LedColor(2), 0x0000FFu);
  EXPECT_EQ(sim.LedColor(1), 0xFF8000u);
  EXPECT_EQ(sim.Answer("LED?"), "FF8000");
  // Malformed colour lines change nothing and are not answered either.
  EXPECT_EQ(sim.Answer("LED1 12 000000"), std::nullopt);
  EXPECT_EQ(sim.Answer("LED XYZ"), std::nullopt);
  EXPECT_EQ(sim.LedColor(0), 0xFF8000u);
}

// A keyboard other than the built-in one: its size, layers, LEDs and line buffer. A line
// that does not fit the buffer (with the string's end) is an error and changes nothing.
TEST(KeyboardSimOwnKeyboardTest, AnswersAsThatKeyboardsFirmware) {
  TWyKeyboardSim sim(-1, TWySimKeyboard{3, 1, 12, {{1, 2, 3}, {4, 5, 6}}});
  struct Case {
    std::string line;
    std::string answer;
  };
  const Case cases[] = {
      {"NOL?", "2"},
      {"KMS?", "010203"},
      {"LAYER 2", "ERR layer"},
      {"KMS 0A0B0C", "OK"},        // 10 characters and the end: fits 12
      {"KMS 0A0B0C0", "ERR kms"},  // fits the buffer, is no layer text
      {"KMS 0102", "ERR kms"},     // a layer is stored whole or not at all
      {"KMS 0A0B0C0D0E", "ERR line too long"},
      {"KMS?", "0A0B0C"},
      {"LED1 1 0000FF", "ERR line too long"},
      {"LED1 1 00FF", std::string()},  // LED lines that fit are not answered
      {"LAYER 1", "OK"},
      {"KMS?", "040506"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim.Answer(c.line).value_or(""), c.answer) << c.line;
  }
  EXPECT_EQ(sim.Layer(0), (TWyKeyboardSim::TLayer{10, 11, 12}));
  EXPECT_EQ(sim.LedColor(1), 0u);
  EXPECT_THROW(sim.LedColor(2), std::out_of_range);  // NUMPIXELS 1 on each of two halves
}

// Without a limit the line buffer holds the longest layer text; a keyboard whose rows do not
// have its layer size is not one the firmware's loop can play.
TEST(KeyboardSimOwnKeyboardTest, AKeyboardWithoutALimitTakesAnyLayerAndRowsMustFit) {
  const TWyKeyboardSim::TLayer big(40000, 0x5A);
  TWyKeyboardSim sim(-1, TWySimKeyboard{40000, 0, 0, {TWyKeyboardSim::TLayer(40000)}});
  EXPECT_EQ(sim.Answer("KMS " + TWyKeyboardSim::LayerText(big)), "OK");
  EXPECT_EQ(sim.Layer(0), big);
  EXPECT_THROW(TWyKeyboardSim(-1, TWySimKeyboard{3, 0, 0, {{1, 2, 3}, {4, 5}}}),
               std::invalid_argument);
}

// The sim on a real pseudo-terminal; the test holds the slave end as the program would.
class KeyboardSimLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slave = open(terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    sim = std::make_unique<TWyKeyboardSim>(terminal.ReleaseMaster());
    sim->Start();
  }
  void TearDown() override {
    sim.reset();
    if (slave >= 0)
      close(slave);
  }

  void Send(const std::string& bytes) {
    ASSERT_EQ(write(slave, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What arrives until `count` bytes are in or `wait` has passed.
  std::string Receive(std::size_t count, std::chrono::milliseconds wait = 2000ms) {
    return ReadUntil(slave, wait, [count](const std::string& got) { return got.size() >= count; });
  }

  TWyPseudoTerminal terminal;
  int slave = -1;
  std::unique_ptr<TWyKeyboardSim> sim;
};

TEST_F(KeyboardSimLineTest, AnswersEachLineWithCrLfAndLogsWhatItReceived) {
  Send("NOL?\r\nLED 010203\nLAYER 1\n");
  EXPECT_EQ(Receive(7), "3\r\nOK\r\n");
  ASSERT_TRUE(sim->WaitReceived(3));
  EXPECT_EQ(sim->ReceivedLines(), (std::vector<std::string>{"NOL?", "LED 010203", "LAYER 1"}));
  EXPECT_EQ(sim->SelectedLayer(), 1);
}

TEST_F(KeyboardSimLineTest, ALineSplitAcrossWritesIsOneLine) {
  Send("NO");
  Send("L?\n");
  EXPECT_EQ(Receive(3), "3\r\n");
}

TEST_F(KeyboardSimLineTest, SilentKeyboardReceivesButDoesNotAnswer) {
  sim->SetSilent(true);
  Send("VER\n");
  ASSERT_TRUE(sim->WaitReceived(1));
  EXPECT_EQ(Receive(1, 100ms), "");
}

TEST_F(KeyboardSimLineTest, DelayedAnswerStillArrives) {
  sim->SetReplyDelay(50ms);
  Send("NOL?\n");
  EXPECT_EQ(Receive(3), "3\r\n");
}

TEST_F(KeyboardSimLineTest, UnsolicitedAndRawBytesGoOutAsGiven) {
  sim->SendLine("HELLO");
  sim->SendRaw("\x01\xFFgarbage");
  EXPECT_EQ(Receive(16), "HELLO\r\n\x01\xFFgarbage");
}

TEST_F(KeyboardSimLineTest, HangUpEndsTheLine) {
  sim->HangUp();
  char byte;
  pollfd in = {slave, POLLIN, 0};
  ASSERT_EQ(poll(&in, 1, 2000), 1);
  EXPECT_TRUE(in.revents & (POLLHUP | POLLERR | POLLIN));
  EXPECT_LE(read(slave, &byte, 1), 0);
}

// The answers fill the line because nobody reads them: stopping must not wait for room.
TEST_F(KeyboardSimLineTest, StopsWhileItsAnswersFillALineNobodyReads) {
  std::string commands;
  for (int i = 0; i < 400; ++i)
    commands += "KMS?\n";
  Send(commands);
  ASSERT_TRUE(sim->WaitReceived(10));
  sim->Stop();  // returned: the answers that found no room were dropped
  const std::string answer = TWyKeyboardSim::LayerText(sim->Layer(0)) + "\r\n";
  EXPECT_TRUE(Receive(answer.size()).starts_with(answer));
}

TEST(KeyboardSimReopenTest, AnswersAgainAfterTheOtherEndReopens) {
  TWyPseudoTerminal terminal;
  TWyKeyboardSim sim(terminal.ReleaseMaster());
  sim.Start();
  for (int round = 0; round < 2; ++round) {
    const int slave = open(terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(write(slave, "NOL?\n", 5), 5);
    pollfd in = {slave, POLLIN, 0};
    ASSERT_EQ(poll(&in, 1, 2000), 1);
    char buffer[8] = {};
    EXPECT_GT(read(slave, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '3');
    close(slave);
  }
}

}  // namespace
