#include "app/WyMemoLines.h"

#include <QPlainTextEdit>

void TMemoLines::Add(std::string_view line) {
  FMemo.appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}
