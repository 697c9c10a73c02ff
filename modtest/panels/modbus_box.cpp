// SPDX-License-Identifier: GPL-3.0-or-later
#include "modbus_box.h"

#include "controls/form_controls.h"
#include "line/connection.h"
#include "message_box.h"
#include "page_context.h"
#include "retranslation.h"
#include "text_format.h"
#include "ui_modbus_box.h"

#include <array>
#include <cstdint>

namespace {

// The sub-function each line of the list sends, in the list's order.
constexpr std::array<uint8_t, 9> kSubFunctions{0, 1, 2, 4, 10, 11, 12, 13, 14};
constexpr uint8_t kNoneSelected = 255;

} // namespace

ModbusBox::ModbusBox(const PageContext& context, const ModuleTarget& target, QWidget* parent)
    : QGroupBox(parent), call_(context.connection, target, context.reporter),
      ui_(std::make_unique<Ui::ModbusBox>()) {
    ui_->setupUi(this);
    retranslate(this, [this] { ui_->retranslateUi(this); });
    setObjectName(QStringLiteral("modbusBox")); // it lies over the mini terminal, in the same place
    QListWidget* list = ui_->diagnosticList;
    list->setFixedHeight(list->sizeHintForRow(0) + 2 * list->frameWidth()); // one line high
    connect(ui_->runDiagnosticButton, &QPushButton::clicked, this, &ModbusBox::runDiagnostic);
}

ModbusBox::~ModbusBox() = default;

QList<QWidget*> ModbusBox::lineControls() const {
    return {ui_->runDiagnosticButton};
}

void ModbusBox::runDiagnostic() {
    // The selected line, not merely the current one: focus alone selects nothing.
    const QModelIndexList selected = ui_->diagnosticList->selectionModel()->selectedIndexes();
    const uint8_t index =
        selected.isEmpty() ? kNoneSelected : static_cast<uint8_t>(selected.first().row());
    if (index >= kSubFunctions.size()) {
        showMessage(tr("Не выбрана функция!"));
        return;
    }
    int32_t value = 0;
    // A failure leaves the last answer in the edit.
    if (!call_.runMarked(ui_->diagnosticMark, MBDiagnosticResult, kSubFunctions[index], &value))
        return;
    ui_->diagnosticResultEdit->setText(tr("Результат (HEX): ") + hexText(value, 4));
}
