// SPDX-License-Identifier: GPL-3.0-or-later
// The "Порты" dialog: the serial devices present (with their stable by-id
// names, maker, product, serial number, and the program holding each, if
// any) and what each of COM1..COM4 is mapped to, with the per-port options.
// The form is ports_dialog.ui; this class fills it and reads it back.
#pragma once

#include "port_setup.h"
#include "serial_device_list.h"

#include <QDialog>
#include <memory>

namespace Ui {
class PortsDialog;
}
class QCheckBox;
class QComboBox;

class PortsDialog : public QDialog {
    Q_OBJECT
public:
    // Shows `setups`; the devices come from listSerialDevices().
    PortsDialog(const PortSetups& setups, QWidget* parent = nullptr);
    ~PortsDialog() override;

    // What the dialog shows now, device names trimmed.
    PortSetups portSetups() const;

    // Lists the devices present again (an adapter plugged in or out).
    void refresh();

private:
    struct PortRow {
        QComboBox* device;
        QCheckBox* echo;
        QCheckBox* rs485;
    };
    void showDevices(const QList<SerialDevice>& devices);
    void offerDevices(const QList<SerialDevice>& devices);

    std::unique_ptr<Ui::PortsDialog> form_;
    std::array<PortRow, kPortCount> rows_;
};
