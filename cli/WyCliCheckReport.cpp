#include "cli/WyCliCheckReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/WyCliError.h"
#include "device/WyUniCom.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyTranslate.h"

namespace {

using TClock = std::chrono::steady_clock;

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

}  // namespace

std::string CheckTable(const std::vector<TWyRuleResult>& results) {
  std::size_t width = 0;
  for (const TWyRuleResult& result : results) {
    width = std::max(width, result.Rule.size());
  }
  std::string table;
  for (const TWyRuleResult& result : results) {
    table += result.Rule + std::string(width + 2 - result.Rule.size(), ' ');
    switch (result.Outcome) {
      case TWyRuleResult::roHolds:
        table += "ok";
        break;
      case TWyRuleResult::roBroken:
        table += result.Why;
        break;
      case TWyRuleResult::roNotTried:
        table += "not tried: " + result.Why;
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
