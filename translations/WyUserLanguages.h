#pragma once
// The languages the user reads, most wanted first, as the platform says them ("ja_JP",
// "en-US", ...); empty where the platform asks for no language.

#include <QStringList>

QStringList WyUserLanguages();
