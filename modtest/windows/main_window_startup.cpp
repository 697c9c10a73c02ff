// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: start-up from the settings, and the save command.
#include "language.h"
#include "line/connection.h"
#include "message_box.h"
#include "panels/page.h"
#include "settings/settings_reader.h"
#include "settings/settings_store.h"
#include "windows/main_window.h"
#include "windows/page_tabs.h"

#include <QApplication>
#include <QDir>
#include <package_version.h>

namespace {
// The main window's own key.
const QString kProtocolKey = QStringLiteral("Protocol");
// Optional, like COM1..COM4: written only by the language menu.
const QString kLanguageKey = QStringLiteral("Language");
} // namespace

void MainWindow::startUp() {
    // The one version of the build (the project's, from CMake).
    programVersion_ = QStringLiteral(MODTEST_PACKAGE_VERSION);
    // The run's own choice first, so that even the missing file's box is in it.
    Language::apply(Language::runChoice());
    move(10, 10);
    if (settingsStore_.open(QDir::currentPath()) == SettingsStore::Opened::Missing) {
        // The file first: a box nobody can answer (a session without a
        // display) must not keep it from being written.
        saveSettings();
        showMessageBox(tr("Ошибка!"), tr("Отсутствует либо поврежден файл c настройками!.\n Файл "
                                         "будет создан заново. Перезапустите приложение и "
                                         "сохраните настройки."));
        terminateRequested_ = true;
        return;
    }
    loadSettings();
}

void MainWindow::loadSettings() {
    // Optional device paths and options for COM1..COM4, handed to the library,
    // which reads them at every open. The settings file names the bench's
    // wiring, so it wins over a variable set in the environment.
    applyPortSetups(settingsStore_.portSetups());
    // Without the key (or with a value it does not know) the program is Russian.
    if (Language::runChoice().isEmpty())
        Language::apply(settingsStore_.settings().value(kLanguageKey));

    // Every page reads all its keys; the values that were not numbers are
    // reported together, and only those keys keep their defaults.
    SettingsReader reader(settingsStore_.settings());
    for (Page* page : pages())
        page->loadSettings(reader);
    settingsStore_.reportBadValues(reader.problems());

    // Exact, case-sensitive values. Anything else keeps DCON and leaves both
    // banners shown, so a damaged value is visible at a glance.
    const QString protocol = reader.text(kProtocolKey);
    Connection::Protocol selected = Connection::Dcon;
    if (protocol == QStringLiteral("DCON")) showProtocolBanner(Connection::Dcon);
    if (protocol == QStringLiteral("MODBUS")) {
        selected = Connection::Modbus;
        showProtocolBanner(Connection::Modbus);
    }
    if (!connection_->selectProtocol(selected))
        showMessage(tr("Ошибка инициализации протокола обмена!"));

    const int version = DllVer();
    libraryVersion_ = QString::number(version);

    shared_.dotOnPicture = QPixmap(QStringLiteral(":/B1"));
    shared_.dotOffPicture = QPixmap(QStringLiteral(":/B2"));
    if (shared_.dotOnPicture.isNull() || shared_.dotOffPicture.isNull()) QApplication::beep();
    factoryMode_ = version % 2 != 0;

    for (Page* page : pages())
        page->startUp();
    if (factoryMode_)
        for (Page* page : pages())
            page->enterFactoryMode();
    pageTabs_->hideWaitingPages();
    activatePage(pages().first());
}

bool MainWindow::saveSettings() {
    // Each page gives the values of its keys, from its controls.
    SettingsList values;
    for (Page* page : pages())
        if (!page->saveSettings(values)) return false;
    values.setValue(kProtocolKey, connection_->protocol() == Connection::Modbus
                                      ? QStringLiteral("MODBUS")
                                      : QStringLiteral("DCON"));
    QStringList keys;
    for (const Page* page : pages())
        keys << page->settingsKeys();
    keys << kProtocolKey;
    return settingsStore_.save(values, keys);
}

void MainWindow::chooseLanguage(const QString& code) {
    Language::apply(code);
    showLanguageChoice();
    settingsStore_.keep(kLanguageKey, Language::current());
}
