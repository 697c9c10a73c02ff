// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QString& runChoiceStore() {
    static QString choice;
    return choice;
}

QString& currentStore() {
    static QString current = Language::kRussian;
    return current;
}

// Both live for the whole program: QCoreApplication keeps only pointers.
QTranslator& programCatalogue() {
    static QTranslator translator;
    return translator;
}

QTranslator& qtCatalogue() {
    static QTranslator translator;
    return translator;
}

} // namespace

namespace Language {

QString parse(const QString& text) {
    const QString code = text.trimmed().toLower();
    return code == kRussian || code == kEnglish ? code : QString();
}

QString runChoice() {
    if (!runChoiceStore().isEmpty()) return runChoiceStore();
    return parse(qEnvironmentVariable("MODTEST_LANG"));
}

void setRunChoice(const QString& code) {
    runChoiceStore() = parse(code);
}

// The program's texts are Russian in the source, so Russian needs no catalogue
// of its own, and English is built into the program (":/i18n"). Qt's own texts
// (standard buttons, file and colour dialogs) are English in Qt's source: in
// English nothing is loaded for them, and in Russian the qtbase catalogue of
// the Qt the program runs on is loaded from Qt's translations folder (Debian:
// qt6-translations-l10n). That catalogue, not a copy built into the program,
// because its source texts must be those of the installed Qt's very version.
void apply(const QString& code) {
    const QString language = parse(code) == kEnglish ? kEnglish : kRussian;
    QCoreApplication::removeTranslator(&programCatalogue());
    QCoreApplication::removeTranslator(&qtCatalogue());
    if (language == kEnglish) {
        if (programCatalogue().load(QStringLiteral(":/i18n/modtest_en.qm")))
            QCoreApplication::installTranslator(&programCatalogue());
    } else if (qtCatalogue().load(QLocale(QLocale::Russian), QStringLiteral("qtbase"),
                                  QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtCatalogue());
    }
    // The default locale is left as it was: numbers in fields are data and
    // keep their format in either language.
    currentStore() = language;
}

QString current() {
    return currentStore();
}

} // namespace Language
