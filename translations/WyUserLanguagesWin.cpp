#include "translations/WyUserLanguages.h"

#include <QLocale>

// The user's display languages (GetUserPreferredUILanguages, through Qt).
QStringList WyUserLanguages() {
  return QLocale::system().uiLanguages();
}
