#include "runtime/WyStringList.h"

#include <cstdint>
#include <cstring>

#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"

const std::string& TStringList::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRangeException();
  return FLines[static_cast<std::size_t>(index)];
}

std::string& TStringList::operator[](int index) {
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRangeException();
  return FLines[static_cast<std::size_t>(index)];
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRangeException();
  FLines.erase(FLines.begin() + index);
}

std::optional<std::string> TStringList::Value(std::string_view name) const {
  for (const std::string& line : FLines) {
    const auto equals = line.find('=');
    if (equals != std::string::npos && SameText(std::string_view(line).substr(0, equals), name)) {
      return line.substr(equals + 1);
    }
  }
  return std::nullopt;
}

void TStringList::SetText(std::string_view text) {
  FLines.clear();
  ForEachLine(text, [this](std::string_view line) { FLines.emplace_back(line); });
}

std::string TStringList::Text() const {
  std::string text;
  for (const std::string& line : FLines) {
    text += line;
    text += '\n';
  }
  return text;
}

namespace {

bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 0x01 && code <= 0x20;
}

void SkipBlanks(std::string_view text, std::size_t& i) {
  while (i < text.size() && IsBlank(text[i]))
    ++i;
}

// A field that starts at a double quote: up to the next quote that is not doubled.
std::string ReadQuotedField(std::string_view text, std::size_t& i) {
  std::string field;
  ++i;  // opening quote
  while (i < text.size()) {
    if (text[i] == '"') {
      if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        i += 2;
        continue;
      }
      ++i;  // closing quote
      break;
    }
    field += text[i++];
  }
  return field;
}

std::string ReadPlainField(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && !IsBlank(text[i]) && text[i] != ',')
    ++i;
  return std::string(text.substr(start, i - start));
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  SkipBlanks(text, i);
  while (i < text.size()) {
    fields.push_back(text[i] == '"' ? ReadQuotedField(text, i) : ReadPlainField(text, i));
    SkipBlanks(text, i);
    if (i < text.size() && text[i] == ',') {
      if (i + 1 == text.size())
        fields.emplace_back();
      ++i;
      SkipBlanks(text, i);
    }
  }
  return fields;
}

namespace {

// True when one of the eight bytes of `word` is CR or LF: a byte of `word ^ pattern` is
// zero exactly where `word` holds the pattern's byte.
bool HasLineEnd(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  const uint64_t lf = word ^ (kOnes * '\n');
  const uint64_t cr = word ^ (kOnes * '\r');
  return (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits;
}

}  // namespace

std::string_view CutLine(std::string_view& text) {
  // A plain scan, eight bytes at a time where no line ends among them: find_first_of
  // costs several times as much per character.
  std::size_t end = 0;
  for (uint64_t word; end + 8 <= text.size(); end += 8) {
    std::memcpy(&word, text.data() + end, sizeof word);
    if (HasLineEnd(word))
      break;
  }
  while (end < text.size() && text[end] != '\n' && text[end] != '\r')
    ++end;
  const std::string_view line(text.data(), end);
  std::size_t next = end < text.size() ? end + 1 : end;
  if (next < text.size() && text[end] == '\r' && text[next] == '\n')
    ++next;
  text.remove_prefix(next);
  return line;
}

void ForEachLine(std::string_view text, const std::function<void(std::string_view)>& line) {
  while (!text.empty())
    line(CutLine(text));
}
