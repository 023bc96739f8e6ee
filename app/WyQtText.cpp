#include "app/WyQtText.h"

#include <QLocale>

#include "runtime/WySysUtils.h"

std::string LocaleFloatToStr(double value) {
  std::string text = FloatToStr(value);
  if (const std::size_t point = text.find('.'); point != std::string::npos) {
    text.replace(point, 1, S(QLocale().decimalPoint()));
  }
  return text;
}
