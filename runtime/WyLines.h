#pragma once
// Where a component writes its log lines: the window's log pane implements it.

#include <string_view>

class TWyLines {
 public:
  virtual ~TWyLines() = default;
  // Appends `line` as one new last line.
  virtual void Add(std::string_view line) = 0;
};
