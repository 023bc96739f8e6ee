#include "app/WyMemoLines.h"

#include <QPlainTextEdit>

void TMemoLines::Add(std::string_view line) {
  const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  if (FUpdateCount > 0) {
    FPending << text;
  } else {
    Append(text);
  }
}

void TMemoLines::EndUpdate() {
  if (--FUpdateCount > 0 || FPending.isEmpty())
    return;
  Append(FPending.join(QLatin1Char('\n')));
  FPending.clear();
}

// Appends and scrolls to the new last line.
void TMemoLines::Append(const QString& text) {
  FMemo.appendPlainText(text);
  FMemo.moveCursor(QTextCursor::End);
  FMemo.ensureCursorVisible();
}
