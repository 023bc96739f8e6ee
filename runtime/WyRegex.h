#pragma once
// A compiled PCRE2 pattern (8-bit, case-sensitive, ASCII character classes) searched
// anywhere in a text. Compile once, search many times.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

class TWyRegex {
 public:
  // Raises Exception with the compiler's message when the pattern is invalid.
  explicit TWyRegex(std::string_view pattern);
  ~TWyRegex();
  TWyRegex(const TWyRegex&) = delete;
  TWyRegex& operator=(const TWyRegex&) = delete;

  // The captured groups of the first match, group 0 (the whole match) first; a group that
  // took no part in the match is empty. Nothing when the pattern does not occur.
  std::optional<std::vector<std::string>> Match(std::string_view subject) const;

 private:
  pcre2_real_code_8* FCode;
};
