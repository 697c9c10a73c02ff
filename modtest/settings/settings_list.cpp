// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_list.h"

#include "codec.h"

#include <QRegularExpression>

int SettingsList::indexOf(const QString& key) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const int equals = lines_[i].indexOf(u'=');
        // The key is the text before the first '=', compared without trimming, so the line "
        // COM1=x" does not match COM1; a line without '=' never matches.
        if (equals >= 0 && lines_[i].left(equals).compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString SettingsList::value(const QString& key) const {
    const int i = indexOf(key);
    // The value is everything after the first '=', further '=' signs included: the line "A=b=c"
    // gives "b=c" for key A.
    return i < 0 ? QString() : lines_[i].mid(lines_[i].indexOf(u'=') + 1);
}

void SettingsList::setValue(const QString& key, const QString& value) {
    const int i = indexOf(key);
    if (i < 0) {
        // A new key is appended after every other line, unknown lines and lines without '='
        // included.
        lines_.append(key + u'=' + value);
    } else {
        // The line keeps the spelling of its key.
        lines_[i] = lines_[i].left(lines_[i].indexOf(u'=') + 1) + value;
    }
}

SettingsList SettingsList::fromBytes(const QByteArray& bytes) {
    QStringList lines =
        Cp1251::decode(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final line end closes the last line; it does not open an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return SettingsList(std::move(lines));
}

QByteArray SettingsList::toBytes() const {
    QByteArray bytes;
    for (const QString& line : lines_)
        bytes += Cp1251::encode(line) + "\r\n";
    return bytes;
}
