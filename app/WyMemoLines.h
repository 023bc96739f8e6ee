#pragma once
// The log pane as the keymap store sees it: each line is appended to a QPlainTextEdit.

#include "runtime/WyLines.h"

class QPlainTextEdit;

class TMemoLines : public TWyLines {
 public:
  explicit TMemoLines(QPlainTextEdit& memo) : FMemo(memo) {}
  void Add(std::string_view line) override;

 private:
  QPlainTextEdit& FMemo;
};
