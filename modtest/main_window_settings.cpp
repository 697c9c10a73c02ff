// TFmain: start-up, the settings file and its save command.
#include "connection.h"
#include "main_window.h"
#include "message_box.h"
#include "panels/main_page.h"
#include "panels/page.h"
#include "poller.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <cstdlib>

namespace {
const QString kSettingsFile = QStringLiteral("settings.ini");
// The keys the program writes, in the order a new file lists them. Every
// other line of the file is kept as it is.
const char16_t* const kSavedKeys[] = {
    u"Port",       u"Speed",       u"AutoOpen",         u"PortI702x",
    u"SpeedI702x", u"PortTimeout", u"PortTimeoutI702x", u"Protocol"};
} // namespace

void TFmain::startUp() {
    programVersion_ = QStringLiteral("2.1");
    move(10, 10);
    QFile file(kSettingsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageBox(QStringLiteral("Ошибка!"),
                       QStringLiteral("Отсутствует либо поврежден файл c настройками!.\n Файл "
                                      "будет создан заново. Перезапустите приложение и "
                                      "сохраните настройки."));
        saveSettings();
        terminateRequested_ = true;
        return;
    }
    settings_ = TSettingsList::FromBytes(file.readAll());
    file.close();
    // A value that is not a number has been reported; the window opens with
    // the steps before it done.
    loadSettings();
}

bool TFmain::loadSettings() {
    // Optional device paths for COM1..COM4, handed to the library, which reads
    // them at every open. The settings file names the bench's wiring, so it
    // wins over a variable set in the environment.
    for (int n = 1; n <= 4; ++n) {
        const QString path = settings_.Value(QStringLiteral("COM%1").arg(n));
        if (!path.isEmpty())
            setenv(QStringLiteral("MODPROTO_COM%1").arg(n).toLatin1().constData(),
                   QFile::encodeName(path).constData(), 1);
    }

    for (TPage* page : pages_)
        if (!page->loadSettings(settings_)) return false;

    // Exact, case-sensitive values. Anything else keeps DCON and leaves both
    // banners shown, so a damaged value is visible at a glance.
    const QString protocol = settings_.Value(QStringLiteral("Protocol"));
    int selected = Connection::Dcon;
    if (protocol == QStringLiteral("DCON")) showProtocolBanner(Connection::Dcon);
    if (protocol == QStringLiteral("MODBUS")) {
        selected = Connection::Modbus;
        showProtocolBanner(Connection::Modbus);
    }
    if (!connection_->selectProtocol(selected))
        ShowMessage(QStringLiteral("Ошибка инициализации протокола обмена!"));

    setWindowTitle(QStringLiteral("Тестовая утилита для модулей производства VORDA Data Systems."));
    const int version = DllVer();
    libraryVersion_ = QString::number(version);

    dotOnPicture_ = QPixmap(QStringLiteral(":/B1"));
    dotOffPicture_ = QPixmap(QStringLiteral(":/B2"));
    if (dotOnPicture_.isNull() || dotOffPicture_.isNull()) QApplication::beep();
    factoryMode_ = version % 2 != 0;

    for (TPage* page : pages_)
        page->startUp();
    if (factoryMode_)
        for (TPage* page : pages_)
            page->enterFactoryMode();
    for (TPage* page : pages_)
        if (page->hiddenAtStart()) pageTabs_->setTabVisible(pageTabs_->indexOf(page), false);
    activatePage(mainPage_);
    return true;
}

bool TFmain::saveSettings() {
    // Each page gives the values of its keys, from its controls.
    TSettingsList values;
    for (TPage* page : pages_)
        if (!page->saveSettings(values)) return false;
    values.SetValue(QStringLiteral("Protocol"), connection_->protocol() == Connection::Modbus
                                                    ? QStringLiteral("MODBUS")
                                                    : QStringLiteral("DCON"));
    for (const char16_t* key : kSavedKeys) {
        const QString name = QString::fromUtf16(key);
        settings_.SetValue(name, values.Value(name));
    }
    QFile file(kSettingsFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(settings_.ToBytes()) < 0) {
        ShowMessage(QStringLiteral("Cannot create file \"%1\".").arg(kSettingsFile));
        return false;
    }
    return true;
}
