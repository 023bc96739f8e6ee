#pragma once
// The window's and orvane-cli's own texts in the user's language. The translations are built
// into the programs as Qt resources (":/translations/orvane_<language>.qm", beside Qt's own
// "qtbase_<language>.qm"); the language is the system's, English where none fits.

#include <initializer_list>
#include <string>

class QCoreApplication;

// Installs Orvane's and Qt's translations of the user's language on `application`, so
// that tr() and Qt's own dialogs speak it.
void WyInstallTranslations(QCoreApplication& application);

// `text` of `context` in the user's language. Needs no QCoreApplication.
std::string WyTr(const char* context, const char* text);

// `format` with %1, %2, ... replaced by `args` in one pass: an argument that itself holds
// "%2" stays as it is.
std::string WyFormat(const std::string& format, std::initializer_list<std::string> args);

// The language the texts are shown in: "ja", or "en" where no translation fits.
std::string WyTranslationLanguage();
