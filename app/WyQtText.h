#pragma once
// Text between the program's UTF-8 strings and Qt's strings.

#include <QString>
#include <string>
#include <string_view>

inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string S(const QString& text) {
  return text.toStdString();
}

// `value` in the general number format (FloatToStr) with the user's decimal separator.
std::string LocaleFloatToStr(double value);
