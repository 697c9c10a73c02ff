// SPDX-License-Identifier: GPL-3.0-or-later
// The intelligent-mode setpoints of the "QLEX-ADC" page ("Интеллектуальный
// режим"): the module compares an analog input with a stored setpoint and
// sets or clears a bit of one of its output ports. The box reads a setpoint
// when its number changes, writes, enables, disables and erases setpoints and
// switches the mode on and off. Its operations go with the checksum setting
// of the general functions, not the page's own.
#pragma once

#include "panels/module_call.h"

#include <QGroupBox>
#include <QList>
#include <cstdint>
#include <memory>

namespace Ui {
class SetpointBox;
}
class QSpinBox;
class QToolButton;
struct PageContext;

class SetpointBox : public QGroupBox {
    Q_OBJECT
public:
    // The setpoints go to `module` with the checksum setting of the general
    // functions (from `context`).
    SetpointBox(const PageContext& context, const ModuleTarget& module, QWidget* parent);
    ~SetpointBox() override;

    // The controls that start an exchange on the line.
    QList<QWidget*> lineControls() const;

private:
    void showIntellectCaption();
    void readSetpoint();
    void showModeHint();
    void showPortLetter();
    void writeSetpoint();
    void enableSetpoint(bool enable);
    void clearAllSetpoints();
    void switchIntellectMode();

    MixedTarget target_;
    ModuleCall call_;
    std::unique_ptr<Ui::SetpointBox> ui_;
    bool modeHintShown_ = false;       // the mode field's hint is no longer the form's
    bool intellectSwitchedOn_ = false; // the intellect mode button's last click switched it on
    bool setpointEnabled_ = false;     // the setpoint read last is enabled (the mode field is lime)
};
