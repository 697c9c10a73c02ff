// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file held in memory as an ordered list of lines "key=value".
// Keys are found case-insensitively as the text before the first '='; lines the
// program does not know, and lines without '=', stay where they are.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class SettingsList {
public:
    SettingsList() = default;
    explicit SettingsList(QStringList lines) : lines_(std::move(lines)) {}

    const QStringList& lines() const { return lines_; }

    // The value of the first line holding `key`, or the empty text.
    QString value(const QString& key) const;
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    // Replaces the value in place, or appends "key=value" as the last line.
    void setValue(const QString& key, const QString& value);

    // File contents: Windows-1251, lines ended by CR LF (CR or LF alone also end a line on load).
    static SettingsList fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

private:
    int indexOf(const QString& key) const;
    QStringList lines_;
};
