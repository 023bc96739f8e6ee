#include "app/WyMemoLines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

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

// Appends and scrolls to the new last line. A caret at the end stays at the end of what is
// appended, so only a caret the user put elsewhere is moved; the scroll bars then show the
// start of the new line. Unlike ensureCursorVisible this makes the pane lay out no text: with
// the start-up import that was a layout pass of the whole log.
void TMemoLines::Append(const QString& text) {
  if (!FMemo.textCursor().atEnd()) {
    FMemo.moveCursor(QTextCursor::End);
  }
  FMemo.appendPlainText(text);
  QScrollBar* vertical = FMemo.verticalScrollBar();
  vertical->setValue(vertical->maximum());
  FMemo.horizontalScrollBar()->setValue(0);
}
