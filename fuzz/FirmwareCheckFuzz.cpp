// orvane-cli check against a keyboard that says anything: the first byte says whether the
// EEPROM is tried (its lowest bit), then each input line is the next line the keyboard
// sends, "." (or a line that is empty when trimmed) a wait in which nothing comes.
// Whatever it says, the check ends with one result per rule, says why for each one that
// does not hold, and sends nothing Orvane would not: no line longer than the firmware's
// buffer but the one that tests it, no KMS but a layer, one key short or one key long, and
// no SAVE, LOAD or CLRE2P unless the EEPROM was asked for.

#include <string>
#include <vector>

#include "cli/WyCliCheck.h"
#include "fuzz/FuzzCheck.h"
#include "runtime/WySysUtils.h"

namespace {

// A small keyboard, so that whole layers are within the fuzzer's reach.
constexpr TWyCheckTarget Keyboard{3, 4, 24, false};

class TFuzzLine : public TWyCheckLine {
 public:
  explicit TFuzzLine(std::string_view input) : FInput(input) {}

  void Send(const std::string& line) override { Sent.push_back(line); }

  std::optional<std::string> Receive(std::chrono::milliseconds) override {
    if (FInput.empty()) {
      return std::nullopt;
    }
    const std::size_t end = std::min(FInput.find('\n'), FInput.size());
    const std::string line = Trim(std::string(FInput.substr(0, end)));
    FInput.remove_prefix(std::min(end + 1, FInput.size()));
    if (line.empty() || line == ".") {
      return std::nullopt;
    }
    return line;
  }

  std::vector<std::string> Sent;

 private:
  std::string_view FInput;
};

bool IsUpperHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  TWyCheckTarget target = Keyboard;
  target.Eeprom = (data[0] & 1) != 0;
  TFuzzLine line(FuzzText(data + 1, size - 1));
  const std::vector<TWyRuleResult> results =
      TWyFirmwareCheck(line, target, std::chrono::seconds(3)).Run();

  FuzzCheck(results.size() == 15, "one result per rule");
  for (const TWyRuleResult& result : results) {
    FuzzCheck(!result.Rule.empty(), "every rule is named");
    FuzzCheck((result.Outcome == TWyRuleResult::roHolds) == result.Why.empty(),
              "a rule that does not hold says why, one that holds says nothing");
  }
  const std::size_t digits = 2 * static_cast<std::size_t>(target.KEYMAP_SIZE);
  for (const std::string& sent : line.Sent) {
    FuzzCheck(sent.size() <= static_cast<std::size_t>(target.COMMAND_LINE_MAX),
              "no line is longer than the buffer's test line");
    if (sent.starts_with("KMS ")) {
      const std::string keys = sent.substr(4);
      FuzzCheck(IsUpperHex(keys) && (keys.size() == digits || keys.size() + 2 == digits ||
                                     keys.size() == digits + 2),
                "a KMS carries a layer, one key short or one key long");
    }
    if (!target.Eeprom) {
      FuzzCheck(sent != "SAVE" && sent != "LOAD" && sent != "CLRE2P",
                "the EEPROM is left alone unless asked for");
    }
  }
  return 0;
}
