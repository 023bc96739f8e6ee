// The firmware's command loop (firmware/WyOrvane.h) fed arbitrary bytes. The first four bytes
// give the keyboard: keys (0 to 63), layers (1 to 4) and whether the keymap is a table or
// get/set calls, LEDs (0 to 3), the line buffer (2 to 257 bytes); the rest is what the host
// sends. The keymap and the line buffer are allocated to their exact size, so that the
// sanitizers see every access past them. Each line, at its line feed:
// - gets at most one answer, one line ended by CR LF, and nothing is written before;
// - an answer is no longer than the longest the loop has (a layer text, the version, DBG1);
// - a line that does not fit the buffer is answered "ERR line too long", an empty one not;
// - a line answered with an error changes nothing: keys, LEDs, EEPROM, the selected layer;
//   an unanswered one changes LEDs only, an "OK" at most the selected layer's keys;
// - "KMS?" is answered with the selected layer's keys.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "firmware/WyOrvane.h"
#include "fuzz/FuzzCheck.h"

namespace {

const char* const kVersion = "fuzz keyboard 1.0";
constexpr size_t kLongestOwnAnswer = 24;  // "layer=65535 led0=RRGGBB" and the like

struct TFuzzKeyboard {
  size_t Keys = 0;
  uint16_t Layers = 1;
  std::vector<uint8_t> Keymap;  // Layers rows of Keys
  std::vector<std::array<uint8_t, 3>> Leds;
  int EepromCalls = 0;
  std::string Output;

  bool operator==(const TFuzzKeyboard& other) const {
    return Keymap == other.Keymap && Leds == other.Leds && EepromCalls == other.EepromCalls;
  }
};

TFuzzKeyboard& Of(void* context) {
  return *static_cast<TFuzzKeyboard*>(context);
}

TWyOrvaneHooks HooksFor(TFuzzKeyboard& keyboard, bool table) {
  TWyOrvaneHooks hooks{};
  hooks.context = &keyboard;
  hooks.write = [](void* self, const char* bytes, size_t count) {
    Of(self).Output.append(bytes, count);
  };
  if (table) {
    hooks.keymap = keyboard.Keymap.data();
  } else {
    hooks.get_key = [](void* self, uint16_t layer, size_t key) {
      FuzzCheck(layer < Of(self).Layers && key < Of(self).Keys, "keys read within the keymap");
      return Of(self).Keymap[layer * Of(self).Keys + key];
    };
    hooks.set_key = [](void* self, uint16_t layer, size_t key, uint8_t code) {
      FuzzCheck(layer < Of(self).Layers && key < Of(self).Keys, "keys set within the keymap");
      Of(self).Keymap[layer * Of(self).Keys + key] = code;
    };
  }
  hooks.set_led = [](void* self, uint16_t led, uint8_t red, uint8_t green, uint8_t blue) {
    Of(self).Leds.at(led) = {red, green, blue};
  };
  hooks.set_all_leds = [](void* self, uint8_t red, uint8_t green, uint8_t blue) {
    std::fill(Of(self).Leds.begin(), Of(self).Leds.end(), std::array<uint8_t, 3>{red, green, blue});
  };
  hooks.eeprom_save = [](void* self) { ++Of(self).EepromCalls; };
  hooks.eeprom_load = [](void* self) { ++Of(self).EepromCalls; };
  hooks.eeprom_clear = [](void* self) { ++Of(self).EepromCalls; };
  hooks.version = kVersion;
  return hooks;
}

std::string HexOf(const uint8_t* codes, size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += digits[codes[i] >> 4];
    text += digits[codes[i] & 0x0F];
  }
  return text;
}

// The rows other than `layer` are as they were.
bool OtherRowsKept(const TFuzzKeyboard& now, const TFuzzKeyboard& before, uint16_t layer) {
  for (uint16_t row = 0; row < now.Layers; ++row) {
    if (row != layer &&
        !std::equal(now.Keymap.begin() + row * now.Keys, now.Keymap.begin() + (row + 1) * now.Keys,
                    before.Keymap.begin() + row * now.Keys))
      return false;
  }
  return true;
}

void CheckAnswer(const TFuzzKeyboard& keyboard, const TFuzzKeyboard& before, uint16_t layer_before,
                 const TWyOrvane& orvane, const std::string& line, size_t line_max) {
  const std::string& out = keyboard.Output;
  const size_t bound = std::max({2 * keyboard.Keys, std::strlen(kVersion), kLongestOwnAnswer}) + 2;
  if (!out.empty()) {
    FuzzCheck(
        out.size() >= 2 && out.find('\n') == out.size() - 1 && out.find('\r') == out.size() - 2,
        "an answer is one line ended by CR LF");
    FuzzCheck(out.size() <= bound, "an answer is no longer than the longest answer");
  }
  const std::string answer = out.empty() ? "" : out.substr(0, out.size() - 2);
  // The line as the loop keeps it: a CR right before the line feed is no part of it.
  const size_t length = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
  const bool fits = length + 1 <= line_max;
  if (!fits)
    FuzzCheck(answer == "ERR line too long", "a line too long for the buffer is refused");
  if (line.empty())
    FuzzCheck(out.empty(), "an empty line is not answered");

  if (out.empty()) {
    FuzzCheck(keyboard.Keymap == before.Keymap && keyboard.EepromCalls == before.EepromCalls &&
                  orvane.layer == layer_before,
              "an unanswered line changes the LEDs at most");
  } else if (answer.starts_with("ERR")) {
    FuzzCheck(keyboard == before && orvane.layer == layer_before,
              "a line answered with an error changes nothing");
  } else {
    FuzzCheck(keyboard.Leds == before.Leds, "only unanswered lines set LEDs");
    FuzzCheck(OtherRowsKept(keyboard, before, orvane.layer),
              "a line changes the keys of the selected layer at most");
  }
  FuzzCheck(orvane.layer < keyboard.Layers, "the selected layer exists");
  if (fits && line == "KMS?") {
    FuzzCheck(answer == HexOf(keyboard.Keymap.data() + orvane.layer * keyboard.Keys, keyboard.Keys),
              "KMS? is answered with the selected layer's keys");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4)
    return 0;
  TFuzzKeyboard keyboard;
  keyboard.Keys = data[0] % 64;
  keyboard.Layers = static_cast<uint16_t>(1 + data[1] % 4);
  const bool table = (data[1] & 0x10) != 0 && keyboard.Keys > 0;
  keyboard.Leds.resize(data[2] % 4);
  const size_t line_max = 2 + size_t{data[3]};
  keyboard.Keymap.resize(keyboard.Layers * keyboard.Keys);
  for (size_t i = 0; i < keyboard.Keymap.size(); ++i)
    keyboard.Keymap[i] = static_cast<uint8_t>(i * 7);

  std::vector<char> line_buffer(line_max);
  const TWyOrvaneHooks hooks = HooksFor(keyboard, table);
  const TWyOrvaneKeyboard size_of{keyboard.Keys, keyboard.Layers,
                                  static_cast<uint16_t>(keyboard.Leds.size()), line_buffer.data(),
                                  line_max};
  TWyOrvane orvane;
  FuzzCheck(WyOrvaneInit(&orvane, &size_of, &hooks) == 0, "the loop takes the keyboard");

  std::string line;
  TFuzzKeyboard before = keyboard;
  uint16_t layer_before = orvane.layer;
  for (size_t i = 4; i < size; ++i) {
    WyOrvaneReceive(&orvane, data[i]);
    if (data[i] != '\n') {
      FuzzCheck(keyboard.Output.empty(), "nothing is answered before the line feed");
      line += static_cast<char>(data[i]);
      continue;
    }
    CheckAnswer(keyboard, before, layer_before, orvane, line, line_max);
    keyboard.Output.clear();
    line.clear();
    before = keyboard;
    layer_before = orvane.layer;
  }
  return 0;
}
