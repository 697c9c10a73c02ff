// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"
#include "program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

namespace {
constexpr int kUsageError = 64; // sysexits EX_USAGE
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("modtest"));
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("Language of this run: ru or en (default: the "
                                                 "settings file's Language key, else ru)."),
                                  QStringLiteral("ru|en"));
    options.addOption(lang);
    // process() answers --help itself and ends the program on an option it does not know, before
    // the checks below run.
    options.process(app);
    if (options.isSet(lang)) {
        // An empty result from Language::parse means the value is refused. The run then ends with
        // kUsageError before any window or Program is built.
        if (Language::parse(options.value(lang)).isEmpty()) {
            std::fprintf(stderr, "modtest: --lang takes ru or en, not \"%s\"\n",
                         qPrintable(options.value(lang)));
            return kUsageError;
        }
        Language::setRunChoice(options.value(lang));
    }
    // Program is built only after setRunChoice, so a --lang choice is already in place when its
    // construction runs.
    Program program;
    // Without a settings file start-up has written a fresh one and asked to end.
    if (program.mainWindow.terminateRequested()) return 0;
    program.mainWindow.show();
    return app.exec(); // closing the main window ends it
}
