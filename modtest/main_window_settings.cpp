// SPDX-License-Identifier: GPL-3.0-or-later
// TFmain: start-up, the settings file and its save command.
#include "connection.h"
#include "language.h"
#include "main_window.h"
#include "message_box.h"
#include "page_tabs.h"
#include "panels/page.h"
#include "poller.h"
#include "settings_file.h"
#include "settings_reader.h"

#include <QApplication>
#include <QDir>
#include <algorithm>

namespace {
const QString kSettingsFile = QStringLiteral("settings.ini");
// The main window's own key.
const QString kProtocolKey = QStringLiteral("Protocol");
// Optional, like COM1..COM4: written only by the language menu.
const QString kLanguageKey = QStringLiteral("Language");
// The order in which a file that lacks them gets the keys the program has
// always written, so such a file reads as it always did. It decides order
// only: the keys written are those the pages declare, and a key not named
// here follows these, in the order of the pages.
const char16_t* const kAppendOrder[] = {
    u"Port",       u"Speed",       u"AutoOpen",         u"PortI702x",
    u"SpeedI702x", u"PortTimeout", u"PortTimeoutI702x", u"Protocol"};

int AppendRank(const QString& key) {
    int rank = 0;
    for (const char16_t* known : kAppendOrder) {
        if (key == QString::fromUtf16(known)) return rank;
        ++rank;
    }
    return rank;
}

QString ErrorCaption() {
    return TFmain::tr("Ошибка!");
}

// A value as the box quotes it: a line of a damaged file may be very long.
QString QuotedValue(const QString& text) {
    constexpr int kShownLength = 40;
    return u'"' + (text.size() > kShownLength ? text.left(kShownLength) + u'…' : text) + u'"';
}

QString BadValuesText(const QString& path, const QList<TSettingsReader::Problem>& problems) {
    QStringList lines;
    for (const TSettingsReader::Problem& problem : problems)
        lines << TFmain::tr("%1 = %2 (по умолчанию %3)")
                     .arg(problem.key, QuotedValue(problem.text))
                     .arg(problem.fallback);
    return TFmain::tr("В файле настроек \"%1\" значения не являются числами:\n%2\nДля этих "
                      "ключей взяты значения по умолчанию, остальные настройки загружены.")
        .arg(path, lines.join(u'\n'));
}
} // namespace

void TFmain::startUp() {
    programVersion_ = QStringLiteral("2.1");
    // The run's own choice first, so that even the missing file's box is in it.
    Language::Apply(Language::RunChoice());
    move(10, 10);
    settingsPath_ = QDir::current().absoluteFilePath(kSettingsFile);
    const SettingsFile::ReadResult file = SettingsFile::Read(settingsPath_);
    switch (file.status) {
    case SettingsFile::ReadResult::Missing:
        // The file first: a box nobody can answer (a session without a
        // display) must not keep it from being written.
        saveSettings();
        ShowMessageBox(ErrorCaption(), tr("Отсутствует либо поврежден файл c настройками!.\n Файл "
                                          "будет создан заново. Перезапустите приложение и "
                                          "сохраните настройки."));
        terminateRequested_ = true;
        return;
    case SettingsFile::ReadResult::Refused:
        // Something the user keeps there, or cannot read now: the window opens
        // on defaults, and a save must not replace it.
        ShowMessageBox(ErrorCaption(),
                       tr("Файл настроек \"%1\" не прочитан: %2.\nПрограмма запущена "
                          "с настройками по умолчанию. Сохранение настроек в этом "
                          "сеансе отключено, чтобы не затереть этот файл.")
                           .arg(settingsPath_, file.reason));
        settingsSaveRefused_ = true;
        // The defaults of a fresh file: the pages' controls hold theirs.
        settings_ = TSettingsList({QStringLiteral("Protocol=DCON")});
        break;
    case SettingsFile::ReadResult::Read:
        settings_ = TSettingsList::FromBytes(file.bytes);
        break;
    }
    loadSettings();
}

void TFmain::loadSettings() {
    // Optional device paths and options for COM1..COM4, handed to the library,
    // which reads them at every open. The settings file names the bench's
    // wiring, so it wins over a variable set in the environment.
    ApplyPortSetups(LoadPortSetups(settings_));
    // Without the key (or with a value it does not know) the program is Russian.
    if (Language::RunChoice().isEmpty()) Language::Apply(settings_.Value(kLanguageKey));

    // Every page reads all its keys; the values that were not numbers are
    // reported together, and only those keys keep their defaults.
    TSettingsReader reader(settings_);
    for (TPage* page : pages())
        page->loadSettings(reader);
    if (!reader.Problems().isEmpty())
        ShowMessageBox(ErrorCaption(), BadValuesText(settingsPath_, reader.Problems()));

    // Exact, case-sensitive values. Anything else keeps DCON and leaves both
    // banners shown, so a damaged value is visible at a glance.
    const QString protocol = reader.Text(kProtocolKey);
    int selected = Connection::Dcon;
    if (protocol == QStringLiteral("DCON")) showProtocolBanner(Connection::Dcon);
    if (protocol == QStringLiteral("MODBUS")) {
        selected = Connection::Modbus;
        showProtocolBanner(Connection::Modbus);
    }
    if (!connection_->selectProtocol(selected))
        ShowMessage(tr("Ошибка инициализации протокола обмена!"));

    const int version = DllVer();
    libraryVersion_ = QString::number(version);

    shared_.dotOnPicture = QPixmap(QStringLiteral(":/B1"));
    shared_.dotOffPicture = QPixmap(QStringLiteral(":/B2"));
    if (shared_.dotOnPicture.isNull() || shared_.dotOffPicture.isNull()) QApplication::beep();
    factoryMode_ = version % 2 != 0;

    for (TPage* page : pages())
        page->startUp();
    if (factoryMode_)
        for (TPage* page : pages())
            page->enterFactoryMode();
    pageTabs_->hideWaitingPages();
    activatePage(pages().first());
}

bool TFmain::settingsWritable() {
    if (!settingsSaveRefused_) return true;
    ShowMessageBox(ErrorCaption(), tr("Настройки не сохранены: файл настроек \"%1\" не был "
                                      "прочитан при запуске, и в этом сеансе программа его не "
                                      "перезаписывает.")
                                       .arg(settingsPath_));
    return false;
}

bool TFmain::writeSettings() {
    const QString failure = SettingsFile::Write(settingsPath_, settings_.ToBytes());
    if (failure.isEmpty()) return true;
    ShowMessageBox(ErrorCaption(), tr("Не удалось сохранить настройки в файл \"%1\": %2.\nФайл "
                                      "на диске не изменен.")
                                       .arg(settingsPath_, failure));
    return false;
}

bool TFmain::saveSettings() {
    if (!settingsWritable()) return false;
    // Each page gives the values of its keys, from its controls.
    TSettingsList values;
    for (TPage* page : pages())
        if (!page->saveSettings(values)) return false;
    values.SetValue(kProtocolKey, connection_->protocol() == Connection::Modbus
                                      ? QStringLiteral("MODBUS")
                                      : QStringLiteral("DCON"));
    QStringList keys;
    for (const TPage* page : pages())
        keys << page->settingsKeys();
    keys << kProtocolKey;
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        return AppendRank(a) < AppendRank(b);
    });
    for (const QString& key : keys)
        settings_.SetValue(key, values.Value(key));
    return writeSettings();
}

void TFmain::chooseLanguage(const QString& code) {
    Language::Apply(code);
    showLanguageChoice();
    if (settings_.Value(kLanguageKey) == Language::Current()) return;
    settings_.SetValue(kLanguageKey, Language::Current());
    if (settingsWritable()) writeSettings();
}

PortSetups TFmain::portSetups() const {
    return LoadPortSetups(settings_);
}

// Only the port keys are written: the pages' unsaved values wait for
// "Сохранить настройки".
void TFmain::setPortSetups(const PortSetups& setups) {
    const PortSetups previous = portSetups();
    if (setups == previous) return; // nothing to write, nor a refusal to show
    StorePortSetups(setups, previous, settings_);
    ApplyPortSetups(setups);
    if (settingsWritable()) writeSettings();
}
