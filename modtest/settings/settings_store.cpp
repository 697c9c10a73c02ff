// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_store.h"

#include "message_box.h"
#include "settings/settings_file.h"

#include <QDir>
#include <algorithm>

namespace {

const QString kSettingsFile = QStringLiteral("settings.ini");

// The order in which a file that lacks them gets the keys the program has
// always written, so such a file reads as it always did. It decides order
// only: the keys written are those the pages declare, and a key not named
// here follows these, in the order of the pages.
const char16_t* const kAppendOrder[] = {
    u"Port",       u"Speed",       u"AutoOpen",         u"PortI702x",
    u"SpeedI702x", u"PortTimeout", u"PortTimeoutI702x", u"Protocol"};

int appendRank(const QString& key) {
    int rank = 0;
    for (const char16_t* known : kAppendOrder) {
        if (key == QString::fromUtf16(known)) return rank;
        ++rank;
    }
    return rank;
}

// A value as the box quotes it: a line of a damaged file may be very long.
QString quotedValue(const QString& text) {
    constexpr int kShownLength = 40;
    return u'"' + (text.size() > kShownLength ? text.left(kShownLength) + u'…' : text) + u'"';
}

} // namespace

SettingsStore::Opened SettingsStore::open(const QString& folder) {
    path_ = QDir(folder).absoluteFilePath(kSettingsFile);
    saveRefused_ = false;
    const SettingsFile::ReadResult file = SettingsFile::read(path_);
    switch (file.status) {
    case SettingsFile::ReadResult::Missing:
        settings_ = SettingsList();
        return Opened::Missing;
    case SettingsFile::ReadResult::Refused:
        // Something the user keeps there, or cannot read now: the window opens
        // on defaults, and a save must not replace it.
        showMessageBox(tr("Ошибка!"),
                       tr("Файл настроек \"%1\" не прочитан: %2.\nПрограмма запущена "
                          "с настройками по умолчанию. Сохранение настроек в этом "
                          "сеансе отключено, чтобы не затереть этот файл.")
                           .arg(path_, file.reason));
        saveRefused_ = true;
        // The defaults of a fresh file: the pages' controls hold theirs.
        settings_ = SettingsList({QStringLiteral("Protocol=DCON")});
        return Opened::Refused;
    case SettingsFile::ReadResult::Read:
        break;
    }
    settings_ = SettingsList::fromBytes(file.bytes);
    return Opened::Read;
}

void SettingsStore::reportBadValues(const QList<SettingsReader::Problem>& problems) const {
    if (problems.isEmpty()) return;
    QStringList lines;
    for (const SettingsReader::Problem& problem : problems)
        lines << tr("%1 = %2 (по умолчанию %3)")
                     .arg(problem.key, quotedValue(problem.text))
                     .arg(problem.fallback);
    showMessageBox(tr("Ошибка!"),
                   tr("В файле настроек \"%1\" значения не являются числами:\n%2\nДля этих "
                      "ключей взяты значения по умолчанию, остальные настройки загружены.")
                       .arg(path_, lines.join(u'\n')));
}

bool SettingsStore::writable() const {
    if (!saveRefused_) return true;
    showMessageBox(tr("Ошибка!"), tr("Настройки не сохранены: файл настроек \"%1\" не был "
                                     "прочитан при запуске, и в этом сеансе программа его не "
                                     "перезаписывает.")
                                      .arg(path_));
    return false;
}

bool SettingsStore::write() const {
    const QString failure = SettingsFile::write(path_, settings_.toBytes());
    if (failure.isEmpty()) return true;
    showMessageBox(tr("Ошибка!"), tr("Не удалось сохранить настройки в файл \"%1\": %2.\nФайл "
                                     "на диске не изменен.")
                                      .arg(path_, failure));
    return false;
}

bool SettingsStore::save(const SettingsList& values, QStringList keys) {
    if (!writable()) return false;
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        return appendRank(a) < appendRank(b);
    });
    for (const QString& key : keys)
        settings_.setValue(key, values.value(key));
    return write();
}

void SettingsStore::keep(const QString& key, const QString& value) {
    if (settings_.value(key) == value) return; // nothing to write, nor a refusal to show
    settings_.setValue(key, value);
    if (writable()) write();
}

PortSetups SettingsStore::portSetups() const {
    return loadPortSetups(settings_);
}

// Only the port keys are written: the pages' unsaved values wait for
// "Сохранить настройки".
void SettingsStore::setPortSetups(const PortSetups& setups) {
    const PortSetups previous = portSetups();
    if (setups == previous) return; // nothing to write, nor a refusal to show
    storePortSetups(setups, previous, settings_);
    applyPortSetups(setups);
    if (writable()) write();
}
