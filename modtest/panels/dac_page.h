// The "I-702x DAC" page: an I-702x output module on a line of its own (port,
// speed, time-out). For each exchange the page swaps its line in for the main
// line and swaps the main line back afterwards, whatever the exchange gave.
// The output slider sets channel 0 from -10 V to +10 V.
#pragma once

#include "connection.h"
#include "page.h"

#include <memory>

class ModuleSelector;
class TUpDown;
namespace Ui {
class DacPage;
}

class TDacPage : public TPage {
    Q_OBJECT
public:
    explicit TDacPage(TFmain& fmain);
    ~TDacPage() override;

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    // The page's own line.
    const Connection::LineSettings& line() const { return line_; }

    // Keys PortI702x, SpeedI702x and PortTimeoutI702x.
    void loadSettings(TSettingsReader& settings) override;
    bool saveSettings(TSettingsList& settings) const override;

    // The "Читать" button: the module's name, read over the page's line.
    void readModuleName();

    QString servedModuleName() const override { return QStringLiteral("7024"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { readModuleName(); }

private:
    void portStepped();
    void speedStepped();
    void timeoutEdited();
    // Every change of the slider's position, however made, sets the output.
    void setOutput(int position);
    void reportOutputFailure(int32_t code);
    uint8_t commandChecksum() const;

    std::unique_ptr<Ui::DacPage> form_;
    Connection::LineSettings line_;
    TUpDown* portArrows_;
    TUpDown* speedArrows_;
    ModuleSelector* moduleSelector_;
    // A drag passes many positions: a failure is reported once for the drag.
    bool failureReportedInDrag_ = false;
};
