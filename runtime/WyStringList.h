#pragma once
// An ordered list of text lines with name=value lookup, and the comma-text splitter.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines) : FLines(lines) {}

  int Count() const { return static_cast<int>(FLines.size()); }
  bool Empty() const { return FLines.empty(); }
  const std::string& operator[](int index) const;  // EArgumentOutOfRangeException
  std::string& operator[](int index);
  void Add(std::string line) { FLines.push_back(std::move(line)); }
  void Delete(int index);
  void Clear() { FLines.clear(); }

  // The value after the first "=" of the first entry whose name (text before the first
  // "=") equals `name` without regard to ASCII letter case; nothing when no entry matches.
  std::optional<std::string> Value(std::string_view name) const;

  // Replaces the contents with the lines of `text`, split at CR LF, LF or CR; a last line
  // without line end counts, a final line end adds no empty line.
  void SetText(std::string_view text);
  // The lines joined, each followed by LF.
  std::string Text() const;

  const std::vector<std::string>& Lines() const { return FLines; }
  auto begin() const { return FLines.begin(); }
  auto end() const { return FLines.end(); }
  bool operator==(const TStringList&) const = default;

 private:
  std::vector<std::string> FLines;
};

// The first line of `text`, split as TStringList::SetText splits it; `text` keeps what
// follows its line end.
std::string_view CutLine(std::string_view& text);
// Calls `line` for each line of `text`, split as TStringList::SetText splits it.
void ForEachLine(std::string_view text, const std::function<void(std::string_view)>& line);

// Cuts one line into fields: blanks (U+0001..U+0020) and commas separate fields, a double
// quote opens a quoted field in which a doubled quote stands for one quote.
std::vector<std::string> SplitCommaText(std::string_view text);
