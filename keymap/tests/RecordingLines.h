#pragma once
// A log pane for tests: keeps every line written to it.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/WyLines.h"

class TRecordingLines : public TWyLines {
 public:
  void Add(std::string_view line) override { Lines.emplace_back(line); }
  std::vector<std::string> Lines;
};
