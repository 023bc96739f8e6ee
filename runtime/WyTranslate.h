#pragma once
// Orvane's own texts in the user's language, for every library, Qt or not. A text is marked
// and fetched with WyTr; the programs plug in the translations when they start
// (translations/WyTranslation.h). Until then, and where no translation fits, a text is the
// English it is written in.

#include <initializer_list>
#include <string>

// `text` of `context` in the user's language. lupdate reads WyTr as QT_TRANSLATE_NOOP, so
// both arguments must be string literals.
std::string WyTr(const char* context, const char* text);

// `format` with %1, %2, ... replaced by `args` in one pass: an argument that itself holds
// "%2" stays as it is.
std::string WyFormat(const std::string& format, std::initializer_list<std::string> args);

// Answers WyTr: the translation of `text`, or an empty string where there is none.
using TWyTranslator = std::string (*)(const char* context, const char* text);

// Makes `translator` answer WyTr from now on.
void WySetTranslator(TWyTranslator translator);
