// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/line_settings_editor.h"

#include "controls/timeout_entry.h"
#include "controls/updown.h"
#include "settings/port_tables.h"
#include "settings/settings_list.h"
#include "settings/settings_reader.h"
#include "settings/strict_int.h"

#include <QLineEdit>

LineSettingsEditor::LineSettingsEditor(const Controls& controls, Keys keys, QObject* parent)
    : QObject(parent), controls_(controls), keys_(std::move(keys)) {
    // The initial settings come from the controls as they stand when the editor is made, before
    // any settings file is loaded.
    settings_.port = controls_.portArrows->position();
    settings_.baud = baudTable(controls_.speedArrows->position());
    // If the shown text is not a strict integer, settings_.timeout keeps its default value.
    settings_.timeout = parseStrictInt(controls_.timeoutEdit->text()).value_or(settings_.timeout);
    connect(controls_.portArrows, &UpDown::stepped, this, &LineSettingsEditor::portStepped);
    connect(controls_.speedArrows, &UpDown::stepped, this, &LineSettingsEditor::speedStepped);
    connect(controls_.timeoutEdit, &QLineEdit::textChanged, this,
            &LineSettingsEditor::timeoutEdited);
}

void LineSettingsEditor::load(SettingsReader& settings) {
    // A missing port key falls back to the arrows' current position. The controls are set
    // directly, so loading never emits portChanged.
    settings_.port = portNumberOf(settings.intValue(keys_.port, controls_.portArrows->position()));
    controls_.portArrows->setPosition(settings_.port);
    controls_.portEdit->setText(portName(settings_.port));

    // The stored speed is an index into the speed table, not a rate; showSpeed moves the arrows
    // and fills in both the rate and its text.
    showSpeed(speedIndexOf(settings.intValue(keys_.speed, controls_.speedArrows->position())));

    const int shownTimeout =
        parseStrictInt(controls_.timeoutEdit->text()).value_or(settings_.timeout);
    settings_.timeout = settings.intValue(keys_.timeout, shownTimeout);
    // textChanged is blocked while the loaded value is written, so timeoutEdited does not run and
    // no timeoutChanged is emitted during a load.
    const QSignalBlocker quiet(controls_.timeoutEdit);
    controls_.timeoutEdit->setText(QString::number(settings_.timeout));
}

bool LineSettingsEditor::save(SettingsList& settings) const {
    const std::optional<int> timeout = takeInt(controls_.timeoutEdit->text());
    // If takeInt rejects the timeout text, nothing is written, not even the port or speed, and the
    // caller gets false.
    if (!timeout) return false;
    settings.setValue(keys_.port, QString::number(controls_.portArrows->position()));
    // The speed is saved as the arrows' index, the same form that load reads back through
    // speedIndexOf.
    settings.setValue(keys_.speed, QString::number(controls_.speedArrows->position()));
    settings.setValue(keys_.timeout, QString::number(*timeout));
    return true;
}

void LineSettingsEditor::showSpeed(int speedIndex) {
    controls_.speedArrows->setPosition(speedIndex);
    settings_.baud = baudTable(speedIndex);
    controls_.speedEdit->setText(QString::number(settings_.baud));
}

void LineSettingsEditor::portStepped() {
    settings_.port = controls_.portArrows->position();
    controls_.portEdit->setText(portName(settings_.port));
    // Only a step by the user emits portChanged; load sets the port without emitting it.
    emit portChanged(settings_.port);
}

void LineSettingsEditor::speedStepped() {
    settings_.baud = baudTable(controls_.speedArrows->position());
    controls_.speedEdit->setText(QString::number(settings_.baud));
    emit speedChanged(settings_.baud);
}

void LineSettingsEditor::timeoutEdited() {
    // timeoutChanged is emitted only when takeTimeoutText reports success for the new text.
    if (takeTimeoutText(controls_.timeoutEdit, settings_.timeout))
        emit timeoutChanged(settings_.timeout);
}
