#include "keys/WyLenientJson.h"

#include <vector>

namespace {

bool StartsName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool InName(char c) {
  return StartsName(c) || (c >= '0' && c <= '9');
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end of the string that starts with the double quote at `at`: one past its closing
// quote, or the end of the text.
std::size_t StringEnd(std::string_view text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i + 1;
  }
  return text.size();
}

// Whether a ':' follows `at`, with only blanks between.
bool ColonFollows(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at]))
    ++at;
  return at < text.size() && text[at] == ':';
}

// `json` with the commas of its top level that separate no two elements blanked out: one
// first, one after another, one last.
std::string WithoutEmptyElements(std::string json) {
  int depth = 0;
  bool element = false;  // something stands after the last comma kept
  std::size_t last_comma = std::string::npos;
  for (std::size_t at = 0; at < json.size(); ++at) {
    const char c = json[at];
    if (IsBlank(c))
      continue;
    if (c == ',' && depth == 0) {
      if (element)
        last_comma = at;
      else
        json[at] = ' ';
      element = false;
      continue;
    }
    element = true;
    if (c == '"')
      at = StringEnd(json, at) - 1;
    else if (c == '[' || c == '{')
      ++depth;
    else if ((c == ']' || c == '}') && depth > 0)
      --depth;
  }
  if (!element && last_comma != std::string::npos)
    json[last_comma] = ' ';
  return json;
}

// The end of the comment that starts at `at`, or `at` when none starts there: a line
// comment ends before its line break, a block comment after its "*/" (or with the text).
std::size_t CommentEnd(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("#") || rest.starts_with("//")) {
    const std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end;
  }
  if (rest.starts_with("/*")) {
    const std::size_t end = text.find("*/", at + 2);
    return end == std::string_view::npos ? text.size() : end + 2;
  }
  return at;
}

}  // namespace

std::string QuotePropertyNames(std::string_view text) {
  std::string json;
  json.reserve(text.size() + text.size() / 4);
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') {
      const std::size_t end = StringEnd(text, at);
      json.append(text.substr(at, end - at));
      at = end;
    } else if (StartsName(c)) {
      std::size_t end = at;
      while (end < text.size() && InName(text[end]))
        ++end;
      const std::string_view name = text.substr(at, end - at);
      if (ColonFollows(text, end)) {
        json += '"';
        json.append(name);
        json += '"';
      } else {
        json.append(name);  // true, false, null, or a mistake the JSON reader reports
      }
      at = end;
    } else {
      json += c;
      ++at;
    }
  }
  return json;
}

std::string RawDataJson(std::string_view text) {
  return "[" + WithoutEmptyElements(QuotePropertyNames(text)) + "]";
}

std::string HjsonCommentsAndCommasRemoved(std::string_view text) {
  std::string json;
  json.reserve(text.size());
  std::vector<std::size_t> commas;  // where in `json` the commas since the last element are
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    const std::size_t comment_end = CommentEnd(text, at);
    if (comment_end != at) {
      // Keep the comment's line breaks, so that a line number stays one in `text`.
      for (std::size_t i = at; i < comment_end; ++i)
        json += text[i] == '\n' ? '\n' : ' ';
      at = comment_end;
      continue;
    }
    if (c == ',') {
      commas.push_back(json.size());
    } else if (c == ']' || c == '}') {
      for (std::size_t comma : commas)
        json[comma] = ' ';
    }
    if (!IsBlank(c) && c != ',')
      commas.clear();
    if (c == '"') {
      const std::size_t end = StringEnd(text, at);
      json.append(text.substr(at, end - at));
      at = end;
    } else {
      json += c;
      ++at;
    }
  }
  return json;
}
