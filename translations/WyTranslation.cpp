#include "translations/WyTranslation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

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

// Replaces %1..%9 in `text` by `args` in one pass.
QString FillIn(const QString& text, std::initializer_list<std::string> args) {
  QString result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      const auto index = static_cast<std::size_t>(text[i + 1].unicode() - u'1');
      if (index < args.size()) {
        result += QString::fromStdString(*(args.begin() + index));
        ++i;
        continue;
      }
    }
    result += c;
  }
  return result;
}

}  // namespace

void WyInstallTranslations(QCoreApplication& application) {
  application.installTranslator(&OrvaneTranslator());
  static QTranslator qt_translator;
  if (LoadCatalogue(qt_translator, "qtbase")) {
    application.installTranslator(&qt_translator);
  }
}

std::string WyTr(const char* context, const char* text) {
  const QString translated = OrvaneTranslator().translate(context, text);
  return translated.isEmpty() ? std::string(text) : translated.toStdString();
}

std::string WyFormat(const std::string& format, std::initializer_list<std::string> args) {
  return FillIn(QString::fromStdString(format), args).toStdString();
}

std::string WyTranslationLanguage() {
  return Language().isEmpty() ? "en" : Language().toStdString();
}
