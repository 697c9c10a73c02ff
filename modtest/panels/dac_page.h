// The "I-702x DAC" page: an I-702x output module on a line of its own (port,
// speed, time-out), which the page swaps in for the main line while it talks.
#pragma once

#include "connection.h"
#include "page.h"

class ModuleSelector;
class QLineEdit;
class TUpDown;

class TDacPage : public TPage {
    Q_OBJECT
public:
    explicit TDacPage(TFmain& fmain);

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    // The page's own line.
    const Connection::LineSettings& line() const { return line_; }

    // Keys PortI702x, SpeedI702x and PortTimeoutI702x.
    bool loadSettings(const TSettingsList& settings) override;
    bool saveSettings(TSettingsList& settings) const override;

    // Hook: reads the module's name over the page's line; arrives with the
    // page's output functions.
    void readModuleName();

    QString servedModuleName() const override { return QStringLiteral("7024"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { readModuleName(); }

private:
    void portStepped();
    void speedStepped();
    void timeoutEdited();

    Connection::LineSettings line_;
    QLineEdit* portEdit_;
    TUpDown* portArrows_;
    QLineEdit* speedEdit_;
    TUpDown* speedArrows_;
    QLineEdit* timeoutEdit_;
    ModuleSelector* moduleSelector_;
};
