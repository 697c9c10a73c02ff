// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QString& RunChoiceStore() {
    static QString choice;
    return choice;
}

QString& CurrentStore() {
    static QString current = Language::kRussian;
    return current;
}

// Both live for the whole program: QCoreApplication keeps only pointers.
QTranslator& ProgramCatalogue() {
    static QTranslator translator;
    return translator;
}

QTranslator& QtCatalogue() {
    static QTranslator translator;
    return translator;
}

} // namespace

namespace Language {

QString Parse(const QString& text) {
    const QString code = text.trimmed().toLower();
    return code == kRussian || code == kEnglish ? code : QString();
}

QString RunChoice() {
    if (!RunChoiceStore().isEmpty()) return RunChoiceStore();
    return Parse(qEnvironmentVariable("MODTEST_LANG"));
}

void SetRunChoice(const QString& code) {
    RunChoiceStore() = Parse(code);
}

// The program's texts are Russian in the source, so Russian needs no catalogue
// of its own, and English is built into the program (":/i18n"). Qt's own texts
// (standard buttons, file and colour dialogs) are English in Qt's source: in
// English nothing is loaded for them, and in Russian the qtbase catalogue of
// the Qt the program runs on is loaded from Qt's translations folder (Debian:
// qt6-translations-l10n). That catalogue, not a copy built into the program,
// because its source texts must be those of the installed Qt's very version.
void Apply(const QString& code) {
    const QString language = Parse(code) == kEnglish ? kEnglish : kRussian;
    QCoreApplication::removeTranslator(&ProgramCatalogue());
    QCoreApplication::removeTranslator(&QtCatalogue());
    if (language == kEnglish) {
        if (ProgramCatalogue().load(QStringLiteral(":/i18n/modtest_en.qm")))
            QCoreApplication::installTranslator(&ProgramCatalogue());
    } else if (QtCatalogue().load(QLocale(QLocale::Russian), QStringLiteral("qtbase"),
                                  QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&QtCatalogue());
    }
    // The default locale is left as it was: numbers in fields are data and
    // keep their format in either language.
    CurrentStore() = language;
}

QString Current() {
    return CurrentStore();
}

} // namespace Language
