// SPDX-License-Identifier: GPL-3.0-or-later
// The editor of a line's settings: a port field with its arrows (COM1..COM4),
// a speed field with its arrows (the baud table), a read time-out field. It
// keeps the settings the controls show, loads and saves them under the keys
// it is given, and says when the user changed one; what a change does (reopen
// the main line, or only store it) is the owner's business. The port panel
// and the output module's page each have one, over controls of their own
// layout.
#pragma once

#include "line/connection.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QLineEdit;
class SettingsList;
class SettingsReader;
class UpDown;

class LineSettingsEditor : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit* portEdit;
        UpDown* portArrows;
        QLineEdit* speedEdit;
        UpDown* speedArrows;
        QLineEdit* timeoutEdit;
    };
    struct Keys {
        QString port;
        QString speed;
        QString timeout;
    };

    LineSettingsEditor(const Controls& controls, Keys keys, QObject* parent);

    const Connection::LineSettings& settings() const { return settings_; }
    QStringList keys() const { return {keys_.port, keys_.speed, keys_.timeout}; }

    // A key that is missing or not a number keeps what the controls show
    // before loading, the values a fresh settings file holds. Nothing is
    // signalled: the stored values are shown, not chosen.
    void load(SettingsReader& settings);
    // False (after the conversion error box) when the time-out field does not
    // hold a whole number; nothing is written then.
    bool save(SettingsList& settings) const;

    // A speed chosen by the program (a found module), shown without a signal.
    void showSpeed(int speedIndex);

signals:
    void portChanged(int port);
    void speedChanged(int baud);
    // Only for a text that reads as a time-out (see TakeTimeoutText).
    void timeoutChanged(int timeout);

private:
    void portStepped();
    void speedStepped();
    void timeoutEdited();

    Controls controls_;
    Keys keys_;
    Connection::LineSettings settings_;
};
