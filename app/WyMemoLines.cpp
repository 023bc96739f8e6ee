#include "app/WyMemoLines.h"

#include <QPlainTextEdit>

void TMemoLines::Add(std::string_view line) {
  const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  if (FUpdateCount > 0) {
    FPending << text;
  } else {
    FMemo.appendPlainText(text);
  }
}

void TMemoLines::EndUpdate() {
  if (--FUpdateCount > 0 || FPending.isEmpty())
    return;
  FMemo.appendPlainText(FPending.join(QLatin1Char('\n')));
  FPending.clear();
}
