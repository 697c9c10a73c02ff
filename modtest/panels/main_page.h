// SPDX-License-Identifier: GPL-3.0-or-later
// The "Main" page: port panel, module search, general functions, and the
// protocol's box (mini terminal under DCON, MODBUS diagnostics under MODBUS).
#pragma once

#include "page.h"

class TGeneralBox;
class TModbusBox;
class TPortPanel;
class TSearchBox;
class TTerminalBox;

class TMainPage : public TPage {
    Q_OBJECT
public:
    explicit TMainPage(const PageContext& context);

    TPortPanel* portPanel() const { return portPanel_; }
    TSearchBox* searchBox() const { return searchBox_; }
    TGeneralBox* generalBox() const { return generalBox_; }

    QStringList settingsKeys() const override;
    void loadSettings(TSettingsReader& settings) override;
    bool saveSettings(TSettingsList& settings) const override;
    void startUp() override;
    void closing() override;
    void connectionChanged() override;

    // A module chosen in the search list: the line is opened at its speed, the
    // general functions take its address and checksum, and the page that
    // serves its name takes it over and reads it.
    void openFoundModule(uint8_t address, int speedIndex, const QString& name, uint8_t checksum);

private:
    TPortPanel* portPanel_;
    TSearchBox* searchBox_;
    TGeneralBox* generalBox_;
    TTerminalBox* terminalBox_;
    TModbusBox* modbusBox_;
};
