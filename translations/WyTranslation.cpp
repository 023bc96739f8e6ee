#include "translations/WyTranslation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include "runtime/WyTranslate.h"
#include "translations/WyUserLanguages.h"

namespace {

const QString ResourceFolder = QStringLiteral(":/translations");

// The first of the user's languages Orvane has a translation for; empty for English.
QString ChosenLanguage() {
  for (const QString& language : WyUserLanguages()) {
    QString code = QLocale(language).name().section(u'_', 0, 0);
    if (code == u"en") {
      return {};
    }
    if (QFile::exists(QStringLiteral("%1/orvane_%2.qm").arg(ResourceFolder, code))) {
      return code;
    }
  }
  return {};
}

const QString& Language() {
  static const QString language = ChosenLanguage();
  return language;
}

// Loads "<catalogue>_<language>.qm" into `translator` from the programs' own resources, or
// else from Qt's catalogues on the system (Qt's own, on Linux), if there is one.
bool LoadCatalogue(QTranslator& translator, const char* catalogue) {
  if (Language().isEmpty()) {
    return false;
  }
  const QString name = QString::fromLatin1(catalogue) + u'_' + Language();
  return translator.load(name, ResourceFolder) ||
         translator.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QTranslator& OrvaneTranslator() {
  static QTranslator* translator = [] {
    auto* loaded = new QTranslator;  // lives as long as the program
    LoadCatalogue(*loaded, "orvane");
    return loaded;
  }();
  return *translator;
}

// Orvane's translation of `text`, empty where there is none.
std::string Translate(const char* context, const char* text) {
  return OrvaneTranslator().translate(context, text).toStdString();
}

}  // namespace

void WyUseTranslations() { WySetTranslator(Translate); }

void WyInstallTranslations(QCoreApplication& application) {
  WyUseTranslations();
  application.installTranslator(&OrvaneTranslator());
  static QTranslator qt_translator;
  if (LoadCatalogue(qt_translator, "qtbase")) {
    application.installTranslator(&qt_translator);
  }
}

std::string WyTranslationLanguage() {
  return Language().isEmpty() ? "en" : Language().toStdString();
}
