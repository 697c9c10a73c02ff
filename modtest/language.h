// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the user interface: Russian (the source texts) or English
// (the program's catalogue). Data never follows it: what goes to modules,
// settings.ini and the saved files stay as they are in either language.
#pragma once

#include <QString>

namespace Language {

inline const QString kRussian = QStringLiteral("ru");
inline const QString kEnglish = QStringLiteral("en");

// `text` as a language code ("ru" or "en", any case, blanks around ignored),
// or the empty text when it names neither.
QString parse(const QString& text);

// The language chosen for this run alone (`--lang`, else MODTEST_LANG); it
// wins over the settings file's key. Empty when neither chose one.
QString runChoice();
void setRunChoice(const QString& code);

// Installs the catalogues of `code` (a Parse result; anything else means
// Russian). Every widget then receives LanguageChange and retranslates.
void apply(const QString& code);
// The language applied last ("ru" before any).
QString current();

} // namespace Language
