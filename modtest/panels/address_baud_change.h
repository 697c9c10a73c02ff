// SPDX-License-Identifier: GPL-3.0-or-later
// Giving a module a new address, baud rate and checksum setting, which it
// takes on at its next restart: the new rate's arrows and field, the
// checksum box, the success mark. The operator panel page and the analog
// input page each lay out their own controls and name the new address their
// own way; the exchange and what follows it live here.
//
// Once the module has taken a new setting with checksum, the general
// functions talk to it with checksum too, and their box says so.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <modproto.h>

class QCheckBox;
class QLineEdit;
class QWidget;
class ModuleCall;
class ModuleSelection;
class UpDown;

class AddressBaudChange : public QObject {
    Q_OBJECT
public:
    using Operation = void (*)(modproto_handle, uint8_t, uint8_t, int32_t, uint8_t, uint8_t,
                               int32_t*);
    struct Controls {
        UpDown* baudArrows;
        QLineEdit* baudEdit; // the rate sent is the one shown here
        QCheckBox* checksumBox;
        QWidget* successMark;
    };
    // `restartNotice`: how the user learns that the module must be restarted; a
    // source text of this class (QT_TRANSLATE_NOOP), shown in the language in force.
    // Empty: by the module's own answer -2, reported like any result and
    // counted as success. Else a module that answers 0, and this text in the
    // status bar after it.
    AddressBaudChange(const ModuleCall& call, ModuleSelection& generalModule, Operation operation,
                      const Controls& controls, std::function<uint8_t()> newAddress,
                      QString restartNotice, QObject* parent);

    // The rate the arrows point at, in the field.
    void showBaud();
    // Sends the change; a rate field that is not a whole number shows the
    // conversion error box and sends nothing.
    void apply();

private:
    const ModuleCall& call_;
    ModuleSelection& generalModule_;
    Operation operation_;
    Controls controls_;
    std::function<uint8_t()> newAddress_;
    QString restartNotice_;
};
