// SPDX-License-Identifier: GPL-3.0-or-later
// The "I-702x DAC" page: an I-702x output module on a line of its own (port,
// speed, time-out). For each exchange the page swaps its line in for the main
// line and swaps the main line back afterwards, whatever the exchange gave.
// The output slider sets channel 0 from -10 V to +10 V.
#pragma once

#include "connection.h"
#include "dac/drag_reporter.h"
#include "module_call.h"
#include "page.h"

#include <memory>

class ModuleSelector;
class TLineSettingsEditor;
class TUpDown;
namespace Ui {
class DacPage;
}

class TDacPage : public TPage {
    Q_OBJECT
public:
    explicit TDacPage(const PageContext& context);
    ~TDacPage() override;

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    // The page's own line.
    const Connection::LineSettings& line() const;

    // Keys PortI702x, SpeedI702x and PortTimeoutI702x.
    QStringList settingsKeys() const override;
    void loadSettings(TSettingsReader& settings) override;
    bool saveSettings(TSettingsList& settings) const override;

    // The "Читать" button: the module's name, read over the page's line.
    void readModuleName();

    QString servedModuleName() const override { return QStringLiteral("7024"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { readModuleName(); }

private:
    // Every change of the slider's position, however made, sets the output.
    void setOutput(int position);

    std::unique_ptr<Ui::DacPage> form_;
    TUpDown* portArrows_;
    TUpDown* speedArrows_;
    // Only stored: the page applies the settings whenever it opens its own line.
    TLineSettingsEditor* lineEditor_;
    ModuleSelector* moduleSelector_;
    TModuleCall nameCall_;
    // The output command goes with the checksum setting of the general
    // functions, and its failures are reported once per drag.
    TMixedTarget outputTarget_;
    TDragReporter outputReporter_;
    TModuleCall outputCall_;
};
