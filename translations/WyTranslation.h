#pragma once
// The window's and orvane-cli's own texts in the user's language. The translations are built
// into the programs as Qt resources (":/translations/orvane_<language>.qm", beside Qt's own
// "qtbase_<language>.qm"); the language is the system's, English where none fits.

#include <string>

class QCoreApplication;

// Makes WyTr (runtime/WyTranslate.h) answer in the user's language. Needs no
// QCoreApplication; calling it again changes nothing.
void WyUseTranslations();

// Does what WyUseTranslations does, and installs Orvane's and Qt's translations on
// `application`, so that tr() and Qt's own dialogs speak the same language.
void WyInstallTranslations(QCoreApplication& application);

// The language the texts are shown in: "ja", or "en" where no translation fits.
std::string WyTranslationLanguage();
