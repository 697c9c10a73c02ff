// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_settings_editor.h"

#include "port_tables.h"
#include "settings_list.h"
#include "settings_reader.h"
#include "strict_int.h"
#include "timeout_entry.h"
#include "updown.h"

#include <QLineEdit>

// The initial settings come from what the controls already show, before any file is read. The port
// is the port arrows' position, the baud is BaudTable at the speed arrows' position, and the
// timeout is the edit's text only when it parses strictly.
TLineSettingsEditor::TLineSettingsEditor(const Controls& controls, Keys keys, QObject* parent)
    : QObject(parent), controls_(controls), keys_(std::move(keys)) {
    settings_.port = controls_.portArrows->position();
    settings_.baud = BaudTable(controls_.speedArrows->position());
    // value_or keeps the member's own initial timeout when the edit's text is not a strict
    // integer.
    settings_.timeout = ParseStrictInt(controls_.timeoutEdit->text()).value_or(settings_.timeout);
    connect(controls_.portArrows, &TUpDown::stepped, this, &TLineSettingsEditor::portStepped);
    connect(controls_.speedArrows, &TUpDown::stepped, this, &TLineSettingsEditor::speedStepped);
    connect(controls_.timeoutEdit, &QLineEdit::textChanged, this,
            &TLineSettingsEditor::timeoutEdited);
}

void TLineSettingsEditor::load(TSettingsReader& settings) {
    // Each key read falls back to the control's present position when absent. Port and speed
    // values pass through PortNumberOf and SpeedIndexOf before they reach the arrows.
    settings_.port = PortNumberOf(settings.Int(keys_.port, controls_.portArrows->position()));
    controls_.portArrows->setPosition(settings_.port);
    controls_.portEdit->setText(PortName(settings_.port));

    showSpeed(SpeedIndexOf(settings.Int(keys_.speed, controls_.speedArrows->position())));

    // A missing timeout key falls back to the shown text if it parses, else to the value held in
    // settings_.
    const int shownTimeout =
        ParseStrictInt(controls_.timeoutEdit->text()).value_or(settings_.timeout);
    settings_.timeout = settings.Int(keys_.timeout, shownTimeout);
    // The blocker silences textChanged while the loaded value is written, so timeoutEdited() does
    // not run and no timeoutChanged is emitted for a load. It is released at the end of the scope.
    const QSignalBlocker quiet(controls_.timeoutEdit);
    controls_.timeoutEdit->setText(QString::number(settings_.timeout));
}

bool TLineSettingsEditor::save(TSettingsList& settings) const {
    // The timeout text is checked before anything is written, so a refused value returns false
    // with no key set. Port and speed are stored as arrow positions, not as the baud rate.
    const std::optional<int> timeout = TakeInt(controls_.timeoutEdit->text());
    if (!timeout) return false;
    settings.SetValue(keys_.port, QString::number(controls_.portArrows->position()));
    settings.SetValue(keys_.speed, QString::number(controls_.speedArrows->position()));
    settings.SetValue(keys_.timeout, QString::number(*timeout));
    return true;
}

void TLineSettingsEditor::showSpeed(int speedIndex) {
    controls_.speedArrows->setPosition(speedIndex);
    settings_.baud = BaudTable(speedIndex);
    controls_.speedEdit->setText(QString::number(settings_.baud));
}

void TLineSettingsEditor::portStepped() {
    settings_.port = controls_.portArrows->position();
    controls_.portEdit->setText(PortName(settings_.port));
    emit portChanged(settings_.port);
}

void TLineSettingsEditor::speedStepped() {
    settings_.baud = BaudTable(controls_.speedArrows->position());
    controls_.speedEdit->setText(QString::number(settings_.baud));
    emit speedChanged(settings_.baud);
}

void TLineSettingsEditor::timeoutEdited() {
    // timeoutChanged is emitted only when TakeTimeoutText returns true, carrying settings_.timeout
    // as it stands after that call.
    if (TakeTimeoutText(controls_.timeoutEdit, settings_.timeout))
        emit timeoutChanged(settings_.timeout);
}
