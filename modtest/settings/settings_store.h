// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings: settings.ini in the folder the program started in,
// held in memory from start-up on, the merge of the pages' values into it on
// "Сохранить настройки", and the ports' devices and options (the "Порты"
// dialog), which are written at once. Every failure is shown in a box and
// leaves the file on disk as it was.
#pragma once

#include "ports/port_setup.h"
#include "settings/settings_list.h"
#include "settings/settings_reader.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class SettingsStore : public PortSetupStore {
    Q_DECLARE_TR_FUNCTIONS(SettingsStore)

public:
    enum class Opened {
        Read,    // the file's lines are held
        Missing, // no file: the program writes a fresh one and ends
        Refused, // not readable now: defaults, and no save this session
    };

    // Reads the file in `folder`, the program's working folder. A refused
    // file is reported here; the caller decides what a missing one means.
    Opened open(const QString& folder);

    const SettingsList& settings() const { return settings_; }
    const QString& path() const { return path_; }

    // Values that were not numbers, kept at their defaults: one box.
    void reportBadValues(const QList<SettingsReader::Problem>& problems) const;

    // Puts `values` of `keys` into the held lines, every other line kept
    // where it is (keys new to the file are appended in the order the file
    // has always had them), and writes the file. False when nothing was
    // written; the reason has been shown.
    bool save(const SettingsList& values, QStringList keys);

    // An optional key the program writes on its own (the language): set in
    // the held lines and written at once, every other line kept.
    void keep(const QString& key, const QString& value);

    // The ports' devices and options: read from the held lines; a change
    // goes to the library at once and to the file's port keys only.
    PortSetups portSetups() const override;
    void setPortSetups(const PortSetups& setups) override;

private:
    bool writable() const;
    bool write() const;

    SettingsList settings_;
    QString path_;
    // The file could not be read: the session runs on defaults and never
    // writes over it.
    bool saveRefused_ = false;
};
