// SPDX-License-Identifier: GPL-3.0-or-later
// How the pages read their keys from the settings file at start-up.
//
// A value that is not a whole number does not stop the loading: that key takes
// its default and the key with its text is noted, so that the main window
// reports all of them once every page has read its keys. A key that no line
// holds takes its default quietly (the next save adds its line).
#pragma once

#include "settings/settings_list.h"

#include <QList>
#include <QString>

class SettingsReader {
public:
    explicit SettingsReader(const SettingsList& settings) : settings_(settings) {}

    // The key's text; empty when no line holds it.
    QString text(const QString& key) const { return settings_.value(key); }
    // The key's value as a whole number (strictly, see ParseStrictInt), or
    // `fallback` when no line holds it or its text is not a number.
    int intValue(const QString& key, int fallback);

    struct Problem {
        QString key;
        QString text; // the value as the file holds it
        int fallback; // what was taken instead
    };
    // The values that were not numbers, in the order they were read.
    const QList<Problem>& problems() const { return problems_; }

private:
    const SettingsList& settings_;
    QList<Problem> problems_;
};
