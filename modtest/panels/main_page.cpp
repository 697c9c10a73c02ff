// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_page.h"

#include "general_box.h"
#include "line/connection.h"
#include "line/module_selection.h"
#include "modbus_box.h"
#include "module_call.h"
#include "page_navigator.h"
#include "port_panel.h"
#include "search_box.h"
#include "settings/port_tables.h"
#include "terminal_box.h"

#include <QGridLayout>

MainPage::MainPage(const PageContext& context)
    : Page(context, QStringLiteral("mainPage"), QStringLiteral("Main")) {
    portPanel_ = new PortPanel(context, this);
    searchBox_ = new SearchBox(context, this);
    generalBox_ = new GeneralBox(context, this);
    // The terminal and the diagnostics talk to the general functions' module.
    terminalBox_ = new TerminalBox(context, context.generalModule, this);
    // Created last: it lies above the terminal.
    modbusBox_ = new ModbusBox(context, context.generalModule, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(portPanel_, 0, 0);
    grid->addWidget(searchBox_, 1, 0, 2, 1);
    grid->addWidget(generalBox_, 0, 1, 2, 1);
    grid->addWidget(terminalBox_, 2, 1);
    grid->addWidget(modbusBox_, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    connect(searchBox_, &SearchBox::moduleChosen, this, &MainPage::openFoundModule);
    for (const QList<QWidget*>& controls :
         {generalBox_->lineControls(), terminalBox_->lineControls(), modbusBox_->lineControls()})
        for (QWidget* control : controls)
            addLineControl(control);
}

QStringList MainPage::settingsKeys() const {
    return portPanel_->settingsKeys();
}

void MainPage::loadSettings(SettingsReader& settings) {
    portPanel_->loadSettings(settings);
}

bool MainPage::saveSettings(SettingsList& settings) const {
    return portPanel_->saveSettings(settings);
}

void MainPage::startUp() {
    portPanel_->openIfAsked();
    terminalBox_->clearLog();
    connectionChanged();
}

// The protocol's own box lies in front.
void MainPage::connectionChanged() {
    const bool modbus = connection().protocol() == Connection::Modbus;
    terminalBox_->setVisible(!modbus);
    modbusBox_->setVisible(modbus);
}

// Closing the window during a scan or a terminal loop ends it rather than
// letting it run on behind a closed window; the box timers stop with it.
void MainPage::closing() {
    searchBox_->stopClear();
    terminalBox_->stop();
    generalBox_->stop();
}

void MainPage::openFoundModule(uint8_t address, int speedIndex, const QString& name,
                               uint8_t checksum) {
    searchBox_->stopClear();
    connection().close(); // not reported: the line is opened again at once
    const ModuleCall call(connection(), context().generalModule, context().reporter);
    if (!call.settle(connection().openAt(baudTable(speedIndex)))) return;
    context().generalModule.setAddress(address);
    portPanel_->showSpeed(speedIndex);
    context().navigator.openFoundModule(name, address, speedIndex, checksum);
    context().generalModule.setChecksum(checksum);
}
