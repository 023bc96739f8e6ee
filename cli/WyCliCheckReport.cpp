#include "cli/WyCliCheckReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/WyCliError.h"
#include "device/WyUniCom.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyTranslate.h"

namespace {

using TClock = std::chrono::steady_clock;

// An outcome as the JSON names it: in English, like every JSON value.
const char* OutcomeText(TWyRuleResult::TOutcome outcome) {
  switch (outcome) {
    case TWyRuleResult::roHolds:
      return "ok";
    case TWyRuleResult::roBroken:
      return "broken";
    case TWyRuleResult::roNotTried:
      break;
  }
  return "not tried";
}

// The check's line over the device channel of orvane-cli.
class TWyChannelLine : public TWyCheckLine {
 public:
  TWyChannelLine(TWyUniCom& channel, const std::string& port) : FChannel(channel), FPort(port) {}

  void Send(const std::string& line) override {
    try {
      FChannel.SendLine(line);
    } catch (const Exception& e) {
      throw ECliError(
          WyFormat(WyTr("orvane-cli", "the link to %1 broke: %2"), {FPort, e.Message()}));
    }
  }

  std::optional<std::string> Receive(std::chrono::milliseconds within) override {
    const TClock::time_point deadline = TClock::now() + within;
    std::string line;
    do {
      try {
        if (FChannel.ReceiveLine(line) == TWaitResult::wrSignaled) {
          return line;
        }
      } catch (const Exception& e) {
        throw ECliError(
            WyFormat(WyTr("orvane-cli", "the link to %1 broke: %2"), {FPort, e.Message()}));
      }
      if (!FChannel.GetConnected()) {
        const std::string reason = FChannel.LinkLostReason();
        throw ECliError(reason.empty()
                            ? WyFormat(WyTr("orvane-cli", "the keyboard on %1 went away"), {FPort})
                            : WyFormat(WyTr("orvane-cli", "the keyboard on %1 went away: %2"),
                                       {FPort, reason}));
      }
    } while (TClock::now() < deadline);
    return std::nullopt;
  }

 private:
  TWyUniCom& FChannel;
  std::string FPort;
};

// The columns `text` takes on a terminal: a code point of the East Asian wide ranges (kana,
// kanji, hangul, full-width forms) takes two, any other one.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
      code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
    columns += wide ? 2 : 1;
    at += length;
  }
  return columns;
}

}  // namespace

std::string CheckTable(const std::vector<TWyRuleResult>& results) {
  std::size_t width = 0;
  for (const TWyRuleResult& result : results) {
    width = std::max(width, Columns(result.Rule));
  }
  std::string table;
  for (const TWyRuleResult& result : results) {
    table += result.Rule + std::string(width + 2 - Columns(result.Rule), ' ');
    switch (result.Outcome) {
      case TWyRuleResult::roHolds:
        table += WyTr("orvane-cli", "ok");
        break;
      case TWyRuleResult::roBroken:
        table += result.Why;
        break;
      case TWyRuleResult::roNotTried:
        table += WyFormat(WyTr("orvane-cli", "not tried: %1"), {result.Why});
        break;
    }
    table += "\n";
  }
  return table;
}

std::string CheckJson(const std::string& port, const TWyCheckTarget& target,
                      const std::vector<TWyRuleResult>& results) {
  nlohmann::ordered_json rules = nlohmann::ordered_json::array();
  for (const TWyRuleResult& result : results) {
    rules.push_back(
        {{"rule", result.Rule}, {"result", OutcomeText(result.Outcome)}, {"why", result.Why}});
  }
  const nlohmann::ordered_json report = {{"port", port},
                                         {"keyboard",
                                          {{"layers", target.NUM_OF_LAYER},
                                           {"keys", target.KEYMAP_SIZE},
                                           {"command_line_max", target.COMMAND_LINE_MAX}}},
                                         {"holds", BrokenRules(results) == 0},
                                         {"rules", rules}};
  return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::size_t BrokenRules(const std::vector<TWyRuleResult>& results) {
  return static_cast<std::size_t>(std::count_if(
      results.begin(), results.end(),
      [](const TWyRuleResult& result) { return result.Outcome == TWyRuleResult::roBroken; }));
}

std::vector<TWyRuleResult> CheckKeyboard(TWyUniCom& channel, const std::string& port,
                                         const TWyCheckTarget& target,
                                         std::chrono::milliseconds reply_timeout) {
  TWyChannelLine line(channel, port);
  return TWyFirmwareCheck(line, target, reply_timeout).Run();
}
