// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"
#include "language.h"
#include "program.h"

#include <QCommandLineParser>
#include <cstdio>

namespace {
constexpr int kUsageError = 64; // sysexits EX_USAGE
}

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("Language of this run: ru or en (default: the "
                                                 "settings file's Language key, else ru)."),
                                  QStringLiteral("ru|en"));
    options.addOption(lang);
    options.process(app);
    if (options.isSet(lang)) {
        if (Language::Parse(options.value(lang)).isEmpty()) {
            std::fprintf(stderr, "modtest: --lang takes ru or en, not \"%s\"\n",
                         qPrintable(options.value(lang)));
            return kUsageError;
        }
        Language::SetRunChoice(options.value(lang));
    }
    TProgram program;
    // Without a settings file start-up has written a fresh one and asked to end.
    if (program.mainWindow.terminateRequested()) return 0;
    program.mainWindow.show();
    return app.exec(); // closing the main window ends it
}
