#pragma once
// orvane-cli check on the keyboard a port holds open, and its results as a table or as JSON.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "cli/WyCliCheck.h"

class TWyUniCom;

// The results as a table: one line per rule, "ok" or what went wrong.
std::string CheckTable(const std::vector<TWyRuleResult>& results);
// The results as a JSON object for scripts.
std::string CheckJson(const std::string& port, const TWyCheckTarget& target,
                      const std::vector<TWyRuleResult>& results);
// How many rules do not hold.
std::size_t BrokenRules(const std::vector<TWyRuleResult>& results);

// Checks the keyboard that `channel` holds open on `port` (its name in messages). Raises
// ECliError when the link breaks.
std::vector<TWyRuleResult> CheckKeyboard(TWyUniCom& channel, const std::string& port,
                                         const TWyCheckTarget& target,
                                         std::chrono::milliseconds reply_timeout);
