// SPDX-License-Identifier: GPL-3.0-or-later
// The "Main" page: port panel, module search, general functions, and the
// protocol's box (mini terminal under DCON, MODBUS diagnostics under MODBUS).
#pragma once

#include "page.h"

class GeneralBox;
class ModbusBox;
class PortPanel;
class SearchBox;
class TerminalBox;

class MainPage : public Page {
    Q_OBJECT
public:
    explicit MainPage(const PageContext& context);

    PortPanel* portPanel() const { return portPanel_; }
    SearchBox* searchBox() const { return searchBox_; }
    GeneralBox* generalBox() const { return generalBox_; }

    QStringList settingsKeys() const override;
    void loadSettings(SettingsReader& settings) override;
    bool saveSettings(SettingsList& settings) const override;
    void startUp() override;
    void closing() override;
    void connectionChanged() override;

    // A module chosen in the search list: the line is opened at its speed, the
    // general functions take its address and checksum, and the page that
    // serves its name takes it over and reads it.
    void openFoundModule(uint8_t address, int speedIndex, const QString& name, uint8_t checksum);

private:
    PortPanel* portPanel_;
    SearchBox* searchBox_;
    GeneralBox* generalBox_;
    TerminalBox* terminalBox_;
    ModbusBox* modbusBox_;
};
