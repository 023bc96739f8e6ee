#pragma once
// The log pane as the session sees it: each line is appended to a QPlainTextEdit, which
// scrolls to it.

#include <QStringList>

#include "runtime/WyLines.h"

class QPlainTextEdit;

class TMemoLines : public TWyLines {
 public:
  explicit TMemoLines(QPlainTextEdit& memo) : FMemo(memo) {}
  void Add(std::string_view line) override;

  // Lines added between BeginUpdate and EndUpdate reach the pane in one insertion at
  // EndUpdate, which spares the pane a layout pass per line (the start-up import writes
  // about 160 lines).
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

 private:
  void Append(const QString& text);

  QPlainTextEdit& FMemo;
  int FUpdateCount = 0;
  QStringList FPending;
};

// BeginUpdate for the life of the object; EndUpdate also when an error leaves the scope.
class TMemoLinesUpdate {
 public:
  explicit TMemoLinesUpdate(TMemoLines& lines) : FLines(lines) { FLines.BeginUpdate(); }
  ~TMemoLinesUpdate() { FLines.EndUpdate(); }
  TMemoLinesUpdate(const TMemoLinesUpdate&) = delete;
  TMemoLinesUpdate& operator=(const TMemoLinesUpdate&) = delete;

 private:
  TMemoLines& FLines;
};
