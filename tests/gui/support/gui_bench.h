// SPDX-License-Identifier: GPL-3.0-or-later
// What every GUI test of modtest needs: a fresh working directory for
// settings.ini, message boxes recorded instead of shown, the main window
// started and closed like the program does it, controls found by name.
#pragma once

#include "application.h"
#include "connection.h"
#include "main_window.h"
#include "message_box.h"
#include "module_selector.h"
#include "poller.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <initializer_list>
#include <memory>

namespace guitest {

// Settings file contents: the lines joined by CR LF, the last one ended too.
inline QByteArray SettingsLines(std::initializer_list<QByteArray> lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Closes the window (its shutdown runs, the port is closed) before deleting it.
struct CloseAndDelete {
    void operator()(TFmain* fmain) const {
        fmain->close();
        delete fmain;
    }
};
using FmainPtr = std::unique_ptr<TFmain, CloseAndDelete>;

class TGuiBench {
public:
    TGuiBench() : previousDir_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        previousBox_ = SetMessageBoxHandler([this](const QString& caption, const QString& text) {
            Boxes.append(caption + u'|' + text);
        });
    }
    ~TGuiBench() {
        SetMessageBoxHandler(previousBox_);
        QDir::setCurrent(previousDir_);
    }
    TGuiBench(const TGuiBench&) = delete;
    TGuiBench& operator=(const TGuiBench&) = delete;

    void WriteSettings(const QByteArray& bytes) const {
        QFile file(QStringLiteral("settings.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray ReadSettings() const {
        QFile file(QStringLiteral("settings.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool SettingsExist() const { return QFile::exists(QStringLiteral("settings.ini")); }

    FmainPtr Start() { return FmainPtr(new TFmain); }

    QStringList Boxes; // "caption|text" of every box shown, in order

private:
    QTemporaryDir dir_;
    QString previousDir_;
    TMessageBoxHandler previousBox_;
};

// A control of the main window by its name; fails the test when it is missing.
template <class W> W* Control(TFmain& fmain, const char* name) {
    W* widget = fmain.findChild<W*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

// A page's module selector by its name ("generalModule", "hmiModule", ...).
inline ModuleSelector* Selector(TFmain& fmain, const char* name) {
    return Control<ModuleSelector>(fmain, name);
}

// Shown as far as the window goes (the window itself is not shown in tests).
inline bool Shown(QWidget* widget) {
    return !widget->isHidden();
}

} // namespace guitest

// The program's application object (its event hook shows the error box), then the tests.
#define MODTEST_GUI_MAIN(TestClass)                                                                \
    int main(int argc, char** argv) {                                                              \
        TApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
