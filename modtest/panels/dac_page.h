// SPDX-License-Identifier: GPL-3.0-or-later
// The "I-702x DAC" page: an I-702x output module on a line of its own (port,
// speed, time-out). For each exchange the page swaps its line in for the main
// line and swaps the main line back afterwards, whatever the exchange gave.
// The output slider sets channel 0 from -10 V to +10 V.
#pragma once

#include "dac/drag_reporter.h"
#include "line/connection.h"
#include "module_call.h"
#include "page.h"

#include <memory>

class ModuleSelector;
class LineSettingsEditor;
class UpDown;
namespace Ui {
class DacPage;
}

class DacPage : public Page {
    Q_OBJECT
public:
    explicit DacPage(const PageContext& context);
    ~DacPage() override;

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    // The page's own line.
    const Connection::LineSettings& line() const;

    // Keys PortI702x, SpeedI702x and PortTimeoutI702x.
    QStringList settingsKeys() const override;
    void loadSettings(SettingsReader& settings) override;
    bool saveSettings(SettingsList& settings) const override;

    // The "Читать" button: the module's name, read over the page's line.
    void readModuleName();

    QString servedModuleName() const override { return QStringLiteral("7024"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { readModuleName(); }

private:
    // Every change of the slider's position, however made, sets the output.
    void setOutput(int position);

    std::unique_ptr<Ui::DacPage> form_;
    UpDown* portArrows_;
    UpDown* speedArrows_;
    // Only stored: the page applies the settings whenever it opens its own line.
    LineSettingsEditor* lineEditor_;
    ModuleSelector* moduleSelector_;
    ModuleCall nameCall_;
    // The output command goes with the checksum setting of the general
    // functions, and its failures are reported once per drag.
    MixedTarget outputTarget_;
    DragReporter outputReporter_;
    ModuleCall outputCall_;
};
