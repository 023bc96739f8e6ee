#include "translations/WyUserLanguages.h"

#include <QLocale>
#include <cstdlib>
#include <string>

// LANGUAGE comes first, then LC_ALL, LC_MESSAGES and LANG, as for gettext; and like gettext
// the "C" and "POSIX" locales ask for no language, whatever LANGUAGE says.
QStringList WyUserLanguages() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      const std::string locale = value;
      if (locale == "C" || locale.starts_with("C.") || locale == "POSIX") {
        return {};
      }
      break;
    }
  }
  return QLocale::system().uiLanguages();
}
