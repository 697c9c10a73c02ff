// SPDX-License-Identifier: GPL-3.0-or-later
// What every GUI test of modtest needs: a fresh working directory for
// settings.ini, message boxes recorded instead of shown, the main window
// started and closed like the program does it, controls found by name.
#pragma once

#include "controls/module_selector.h"
#include "line/connection.h"
#include "line/poller.h"
#include "message_box.h"
#include "settings/settings_store.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <vector>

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
    void operator()(MainWindow* fmain) const {
        fmain->close();
        delete fmain;
    }
};
using FmainPtr = std::unique_ptr<MainWindow, CloseAndDelete>;

class GuiBench {
public:
    GuiBench() : previousDir_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        previousBox_ = setMessageBoxHandler([this](const QString& caption, const QString& text) {
            Boxes.append(caption + u'|' + text);
        });
    }
    ~GuiBench() {
        setMessageBoxHandler(previousBox_);
        QDir::setCurrent(previousDir_);
    }
    GuiBench(const GuiBench&) = delete;
    GuiBench& operator=(const GuiBench&) = delete;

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

    // Each start has a settings store of its own, kept as long as the bench.
    FmainPtr Start() {
        stores_.push_back(std::make_unique<SettingsStore>());
        return FmainPtr(new MainWindow(*stores_.back()));
    }

    QStringList Boxes; // "caption|text" of every box shown, in order

private:
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<SettingsStore>> stores_;
    QString previousDir_;
    MessageBoxHandler previousBox_;
};

// A control of the main window by its name; fails the test when it is missing.
template <class W> W* Control(MainWindow& fmain, const char* name) {
    W* widget = fmain.findChild<W*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

// A page's module selector by its name ("generalModule", "hmiModule", ...).
inline ModuleSelector* Selector(MainWindow& fmain, const char* name) {
    return Control<ModuleSelector>(fmain, name);
}

// Shown as far as the window goes (the window itself is not shown in tests).
inline bool Shown(QWidget* widget) {
    return !widget->isHidden();
}

} // namespace guitest

// The application object, then the tests.
#define MODTEST_GUI_MAIN(TestClass)                                                                \
    int main(int argc, char** argv) {                                                              \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
