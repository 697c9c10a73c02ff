// SPDX-License-Identifier: GPL-3.0-or-later
#include "address_baud_change.h"

#include "controls/updown.h"
#include "line/module_selection.h"
#include "module_call.h"
#include "settings/port_tables.h"
#include "settings/strict_int.h"

#include <QCheckBox>
#include <QLineEdit>

AddressBaudChange::AddressBaudChange(const ModuleCall& call, ModuleSelection& generalModule,
                                     Operation operation, const Controls& controls,
                                     std::function<uint8_t()> newAddress, QString restartNotice,
                                     QObject* parent)
    : QObject(parent), call_(call), generalModule_(generalModule), operation_(operation),
      controls_(controls), newAddress_(std::move(newAddress)),
      restartNotice_(std::move(restartNotice)) {
    connect(controls_.baudArrows, &UpDown::stepped, this, &AddressBaudChange::showBaud);
}

// This shows baudTable's rate for the arrows' position. apply reads the field, so a rate typed
// over it is the one sent.
void AddressBaudChange::showBaud() {
    controls_.baudEdit->setText(QString::number(baudTable(controls_.baudArrows->position())));
}

void AddressBaudChange::apply() {
    const std::optional<int> baud = takeInt(controls_.baudEdit->text());
    if (!baud) return;
    const uint8_t checksum = controls_.checksumBox->isChecked() ? 1 : 0;
    // The new address is asked for at the moment of sending, each page in its own way.
    const int32_t result =
        call_.send(operation_, newAddress_(), static_cast<int32_t>(*baud), checksum);
    bool taken = false;
    // With no notice, settleRestart takes the module's own answer. Otherwise settle decides, and
    // the notice follows only on success.
    if (restartNotice_.isEmpty()) {
        taken = call_.settleRestart(result, controls_.successMark);
    } else {
        taken = call_.settle(result, controls_.successMark);
        // The notice is translated when it is shown, in this class's context, so it follows the
        // language currently in force.
        if (taken) call_.showStatus(tr(qUtf8Printable(restartNotice_)));
    }
    // A change that succeeds without checksum leaves the general selection's checksum as it was.
    if (taken && checksum != 0) generalModule_.setChecksum(1);
}
