// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports_dialog.h"

#include "line_lock_holder.h"
#include "ui_ports_dialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The by-id name is long: it comes last and takes the width that is left, so
// the shorter columns (the holder among them) stay in view.
enum Column {
    // The values are the table's column indices, 0 to 5; showDevices places each cell by them, and
    // the constructor stretches StableNameColumn alone.
    PathColumn,
    MakerColumn,
    ProductColumn,
    SerialColumn,
    HolderColumn,
    StableNameColumn
};

// Each cell also carries its text as a tooltip, so a value cut off by a narrow column can still be
// read in full; the table takes ownership of the item in setItem.
QTableWidgetItem* cell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    cell->setToolTip(text);
    return cell;
}

} // namespace

PortsDialog::PortsDialog(const PortSetups& setups, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Ui::PortsDialog>()) {
    setObjectName(QStringLiteral("portsDialog"));
    // setupUi must run first: it creates every widget that rows_ and the loop below point at.
    form_->setupUi(this);
    rows_ = {{{form_->com1DeviceBox, form_->com1EchoBox, form_->com1Rs485Box},
              {form_->com2DeviceBox, form_->com2EchoBox, form_->com2Rs485Box},
              {form_->com3DeviceBox, form_->com3EchoBox, form_->com3Rs485Box},
              {form_->com4DeviceBox, form_->com4EchoBox, form_->com4Rs485Box}}};
    for (int i = 0; i < kPortCount; ++i) {
        const PortRow& row = rows_[i];
        // The combo's line edit gets a name and accessible name derived from the combo's own, so
        // it can be found and announced on its own.
        row.device->lineEdit()->setObjectName(row.device->objectName() + QStringLiteral("Edit"));
        row.device->lineEdit()->setAccessibleName(row.device->accessibleName());
        // The placeholder uses the 0-based i, so COM1 shows /dev/ttyS0, the same default
        // applyPortSetups gives an empty device.
        row.device->lineEdit()->setPlaceholderText(tr("/dev/ttyS%1 (по умолчанию)").arg(i));
        // The loaded device is set before refresh(); offerDevices keeps whatever text the field
        // holds, so this value survives the list being filled.
        row.device->setEditText(setups[i].device);
        row.echo->setChecked(setups[i].echo);
        row.rs485->setChecked(setups[i].rs485);
    }
    QHeaderView* header = form_->deviceTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(StableNameColumn, QHeaderView::Stretch);
    form_->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    connect(form_->refreshButton, &QPushButton::clicked, this, &PortsDialog::refresh);
    connect(form_->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Called here so the table, the count label and every port's list are filled before the dialog
    // first shows.
    refresh();
}

PortsDialog::~PortsDialog() = default;

PortSetups PortsDialog::portSetups() const {
    PortSetups setups;
    for (int i = 0; i < kPortCount; ++i)
        setups[i] = {rows_[i].device->currentText().trimmed(), rows_[i].echo->isChecked(),
                     rows_[i].rs485->isChecked()};
    return setups;
}

void PortsDialog::refresh() {
    const QList<SerialDevice> devices = listSerialDevices();
    showDevices(devices);
    offerDevices(devices);
}

void PortsDialog::showDevices(const QList<SerialDevice>& devices) {
    QTableWidget* table = form_->deviceTable;
    // Setting the count to 0 first removes the previous listing's items, so no old cell survives
    // in a row the new listing reuses.
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(devices.size()));
    for (int row = 0; row < devices.size(); ++row) {
        const SerialDevice& device = devices[row];
        // A device that no program holds leaves the holder column empty.
        const std::optional<LockHolder> holder = findLockHolder(device.path);
        table->setItem(row, PathColumn, cell(device.path));
        table->setItem(row, StableNameColumn, cell(device.stableName));
        table->setItem(row, MakerColumn, cell(device.manufacturer));
        table->setItem(row, ProductColumn, cell(device.product));
        table->setItem(row, SerialColumn, cell(device.serialNumber));
        table->setItem(row, HolderColumn, cell(holder ? lockHolderText(*holder) : QString()));
    }
    // The label gives either the "none found" text or the count, e.g. "Найдено устройств: 3" for
    // three devices.
    form_->deviceCountLabel->setText(devices.isEmpty()
                                         ? tr("Последовательные устройства не найдены.")
                                         : tr("Найдено устройств: %1").arg(devices.size()));
}

// Each port's list offers the devices by the name a mapping should keep; the
// text already in the field stays, whatever it is.
void PortsDialog::offerDevices(const QList<SerialDevice>& devices) {
    for (const PortRow& row : rows_) {
        // The text is saved before clear(), which would otherwise drop what the user typed or the
        // loaded device.
        const QString text = row.device->currentText();
        row.device->clear();
        for (const SerialDevice& device : devices) {
            row.device->addItem(device.preferredName());
            // The item shows the preferred (by-id) name; its tooltip shows the /dev path behind
            // it.
            row.device->setItemData(row.device->count() - 1, device.path, Qt::ToolTipRole);
        }
        row.device->setEditText(text);
    }
}
