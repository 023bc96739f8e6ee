#include "firmware/WyOrvane.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TLines = std::vector<std::string>;

// A keyboard of 3 layers of 4 keys and 2 LEDs, its keymap in a table, a line buffer of 16
// bytes (15 characters and the string's end). Records every byte written and every hook run.
class TTestKeyboard {
 public:
  static constexpr size_t Keys = 4;
  static constexpr uint16_t Layers = 3;

  explicit TTestKeyboard(bool table = true, size_t line_max = 16) : FLine(line_max) {
    for (size_t layer = 0; layer < Layers; ++layer)
      for (size_t key = 0; key < Keys; ++key)
        Keymap[layer][key] = static_cast<uint8_t>(layer * 16 + key);
    Hooks.context = this;
    Hooks.write = [](void* self, const char* bytes, size_t count) {
      static_cast<TTestKeyboard*>(self)->Output.append(bytes, count);
    };
    if (table) {
      Hooks.keymap = &Keymap[0][0];
    } else {
      Hooks.get_key = [](void* self, uint16_t layer, size_t key) {
        return static_cast<TTestKeyboard*>(self)->Keymap.at(layer).at(key);
      };
      Hooks.set_key = [](void* self, uint16_t layer, size_t key, uint8_t code) {
        static_cast<TTestKeyboard*>(self)->Keymap.at(layer).at(key) = code;
      };
    }
    Hooks.set_led = [](void* self, uint16_t led, uint8_t r, uint8_t g, uint8_t b) {
      static_cast<TTestKeyboard*>(self)->Leds.at(led) = {r, g, b};
    };
    Hooks.set_all_leds = [](void* self, uint8_t r, uint8_t g, uint8_t b) {
      for (auto& led : static_cast<TTestKeyboard*>(self)->Leds)
        led = {r, g, b};
    };
    Hooks.eeprom_save = [](void* self) { static_cast<TTestKeyboard*>(self)->Calls += "save "; };
    Hooks.eeprom_load = [](void* self) { static_cast<TTestKeyboard*>(self)->Calls += "load "; };
    Hooks.eeprom_clear = [](void* self) { static_cast<TTestKeyboard*>(self)->Calls += "clear "; };
    Hooks.version = "test keyboard 2.1";
    const TWyOrvaneKeyboard keyboard{Keys, Layers, 2, FLine.data(), FLine.size()};
    EXPECT_EQ(WyOrvaneInit(&Orvane, &keyboard, &Hooks), 0);
  }
  TTestKeyboard(const TTestKeyboard&) = delete;

  void Receive(const std::string& bytes) {
    WyOrvaneReceiveBytes(&Orvane, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // The answer to `line` sent with a line feed: its text without CR LF, or nothing when
  // nothing was written. Fails the test on an answer that is not one CR LF line.
  std::optional<std::string> Ask(const std::string& line) {
    Output.clear();
    Receive(line + "\n");
    return TakeLine();
  }
  std::optional<std::string> TakeLine() {
    std::string out;
    out.swap(Output);
    if (out.empty())
      return std::nullopt;
    EXPECT_EQ(out.find("\r\n"), out.size() - 2) << out;
    return out.substr(0, out.size() - 2);
  }

  std::array<std::array<uint8_t, Keys>, Layers> Keymap{};
  std::array<std::array<uint8_t, 3>, 2> Leds{};
  std::string Output;
  std::string Calls;
  TWyOrvaneHooks Hooks{};
  TWyOrvane Orvane{};

 private:
  std::vector<char> FLine;
};

struct TCase {
  const char* line;
  std::optional<std::string> answer;
};

void ExpectAnswers(TTestKeyboard& keyboard, const std::vector<TCase>& cases) {
  for (const TCase& c : cases)
    EXPECT_EQ(keyboard.Ask(c.line), c.answer) << '"' << c.line << '"';
}

TEST(WyOrvaneTest, AnswersEveryCommandWithOneLine) {
  TTestKeyboard keyboard;
  ExpectAnswers(keyboard, {
                              {"VER", "test keyboard 2.1"},
                              {"KMS?", "00010203"},
                              {"NOL?", "3"},
                              {"LED?", "000000"},
                              {"DBG1", "layer=0 led0=000000"},
                              {"LAYER 2", "OK"},
                              {"KMS?", "20212223"},
                              {"LAYER 3", "ERR layer"},
                              {"LAYER", "ERR layer"},
                              {"LAYER ", "ERR layer"},
                              {"LAYER -1", "ERR layer"},
                              {"LAYER 1x", "ERR layer"},
                              {"LAYER 999999999", "ERR layer"},
                              {"DBG1", "layer=2 led0=000000"},
                              {"LAYER 01", "OK"},
                              {"SAVE", "OK"},
                              {"LOAD", "OK"},
                              {"CLRE2P", "OK"},
                              {"ver", "ERR unknown command"},
                              {"VER ", "ERR unknown command"},
                              {"KMS? ", "ERR unknown command"},
                              {"BOGUS 1", "ERR unknown command"},
                              {" VER", "ERR unknown command"},
                          });
  EXPECT_EQ(keyboard.Calls, "save load clear ");
}

// A layer text is stored only whole: exactly two hex digits per key, else nothing changes.
TEST(WyOrvaneTest, StoresOnlyAWholeLayerText) {
  for (const bool table : {true, false}) {
    TTestKeyboard keyboard(table);
    const auto before = keyboard.Keymap;
    ExpectAnswers(keyboard, {
                                {"LAYER 1", "OK"},
                                {"KMS 0A0B", "ERR kms"},            // the first keys only
                                {"KMS 0A0B0C0D0E", "ERR kms"},      // a key more
                                {"KMS 0A0B0C0", "ERR kms"},         // half a pair
                                {"KMS 0A0B0C0G", "ERR kms"},        // the last pair no hex
                                {"KMS  0A0B0C0", "ERR kms"},        // two blanks
                                {"KMS", "ERR kms"},                 // no text at all
                                {"KMS 0A0B0C\x01\x02", "ERR kms"},  // bytes that are no text
                            });
    EXPECT_EQ(keyboard.Keymap, before) << "table " << table;
    ExpectAnswers(keyboard, {{"KMS 0a0BfF80", "OK"}, {"KMS?", "0A0BFF80"}});
    EXPECT_EQ(keyboard.Keymap[1], (std::array<uint8_t, 4>{0x0A, 0x0B, 0xFF, 0x80}));
    EXPECT_EQ(keyboard.Keymap[0], before[0]);
    EXPECT_EQ(keyboard.Keymap[2], before[2]);
  }
}

TEST(WyOrvaneTest, LedLinesAreCarriedOutAndNeverAnswered) {
  TTestKeyboard keyboard;
  using TRgb = std::array<uint8_t, 3>;
  ExpectAnswers(keyboard, {{"LED FF8000", std::nullopt}, {"LED?", "FF8000"}});
  EXPECT_EQ(keyboard.Leds[1], (TRgb{0xFF, 0x80, 0x00}));
  ExpectAnswers(keyboard, {
                              {"LED1 1 0000FF", std::nullopt},
                              {"LED1 0 102030", std::nullopt},
                              {"LED?", "102030"},
                              {"DBG1", "layer=0 led0=102030"},
                          });
  EXPECT_EQ(keyboard.Leds[1], (TRgb{0x00, 0x00, 0xFF}));
  const auto before = keyboard.Leds;
  // Malformed ones are dropped, unanswered too.
  ExpectAnswers(keyboard, {
                              {"LED1 2 FFFFFF", std::nullopt},  // no such LED
                              {"LED1 1 FFFFF", std::nullopt},
                              {"LED1 1FFFFFF", std::nullopt},
                              {"LED1  1 FFFFFF", std::nullopt},
                              {"LED XYZ123", std::nullopt},
                              {"LED FFFFFF ", std::nullopt},
                              {"LED", std::nullopt},
                              {"LED1", std::nullopt},
                              {"LED?", "102030"},
                          });
  EXPECT_EQ(keyboard.Leds, before);
}

// The buffer of 16 bytes holds 15 characters and the string's end. A longer line, whatever
// it is, is read to its line feed, answered once and changes nothing.
TEST(WyOrvaneTest, ALineLongerThanTheBufferIsAnsweredOnceAndChangesNothing) {
  TTestKeyboard keyboard;
  const auto before = keyboard.Keymap;
  ExpectAnswers(keyboard, {
                              {"KMS 0A0B0C0D0E0F", "ERR line too long"},  // 16 characters
                              {"LED1 1 0000FF000", "ERR line too long"},
                              {"LAYER 2", "OK"},
                              {"KMS 0A0B0C0D", "OK"},  // 12 characters fit
                          });
  EXPECT_EQ(keyboard.Leds[1], (std::array<uint8_t, 3>{}));
  EXPECT_EQ(before[0], keyboard.Keymap[0]);
  EXPECT_EQ(keyboard.Ask(std::string(5000, 'K')), "ERR line too long");
  EXPECT_EQ(keyboard.Ask("KMS?"), "0A0B0C0D");  // the next line is read afresh
  // 15 characters fit exactly, a CR before the line feed is not one of them.
  EXPECT_EQ(keyboard.Ask("LAYER 0000000001"), "ERR line too long");
  EXPECT_EQ(keyboard.Ask("LAYER 000000001\r"), "OK");
  EXPECT_EQ(keyboard.Ask("KMS?"), "10111213");
}

TEST(WyOrvaneTest, FramesLinesAtTheLineFeedWhateverComesBetween) {
  TTestKeyboard keyboard;
  // Lines split anywhere, CR LF ends, empty lines, and bytes that are no text.
  keyboard.Receive("V");
  keyboard.Receive("ER\r");
  EXPECT_EQ(keyboard.Output, "");
  keyboard.Receive("\nNOL?\n\n\r\n");
  EXPECT_EQ(keyboard.Output, "test keyboard 2.1\r\n3\r\n");
  keyboard.Output.clear();
  keyboard.Receive(std::string("\x00\xFF\x1B[2J\n", 7));
  EXPECT_EQ(keyboard.TakeLine(), "ERR unknown command");
  keyboard.Receive("VER\r\r\n");  // only the CR before the line feed goes
  EXPECT_EQ(keyboard.TakeLine(), "ERR unknown command");
  keyboard.Receive("V\rER\n");
  EXPECT_EQ(keyboard.TakeLine(), "ERR unknown command");
  EXPECT_EQ(keyboard.Ask("VER"), "test keyboard 2.1");
}

TEST(WyOrvaneTest, AKeyboardWithoutLedsEepromOrVersionSaysSo) {
  TTestKeyboard keyboard;
  keyboard.Hooks.eeprom_save = nullptr;
  keyboard.Hooks.eeprom_load = nullptr;
  keyboard.Hooks.eeprom_clear = nullptr;
  keyboard.Hooks.set_led = nullptr;
  keyboard.Hooks.set_all_leds = nullptr;
  ExpectAnswers(keyboard, {
                              {"SAVE", "ERR no eeprom"},
                              {"LOAD", "ERR no eeprom"},
                              {"CLRE2P", "ERR no eeprom"},
                              {"LED 010203", std::nullopt},
                              {"LED?", "010203"},
                          });
  // An empty answer would be no answer at all to Orvane.
  for (const char* version : {static_cast<const char*>(nullptr), ""}) {
    keyboard.Hooks.version = version;
    EXPECT_EQ(keyboard.Ask("VER"), "unnamed keyboard");
  }
}

TEST(WyOrvaneTest, RefusesAKeyboardItCannotServe) {
  TTestKeyboard keyboard;
  char line[16];
  TWyOrvane orvane;
  const TWyOrvaneHooks none{};
  const TWyOrvaneKeyboard good{4, 3, 0, line, sizeof line};
  EXPECT_EQ(WyOrvaneInit(&orvane, &good, &keyboard.Hooks), 0);
  EXPECT_EQ(WyOrvaneInit(&orvane, &good, &none), -1);
  TWyOrvaneHooks keys_without_set = keyboard.Hooks;
  keys_without_set.keymap = nullptr;
  keys_without_set.get_key = [](void*, uint16_t, size_t) -> uint8_t { return 0; };
  EXPECT_EQ(WyOrvaneInit(&orvane, &good, &keys_without_set), -1);
  const TWyOrvaneKeyboard bad[] = {
      {4, 0, 0, line, sizeof line},
      {4, 3, 0, line, 1},
      {4, 3, 0, nullptr, 16},
  };
  for (const TWyOrvaneKeyboard& b : bad)
    EXPECT_EQ(WyOrvaneInit(&orvane, &b, &keyboard.Hooks), -1);
  // A refused loop ignores what it is fed.
  const std::string ver = "VER\n";
  WyOrvaneReceiveBytes(&orvane, reinterpret_cast<const uint8_t*>(ver.data()), ver.size());
  EXPECT_EQ(keyboard.Output, "");
}

}  // namespace
