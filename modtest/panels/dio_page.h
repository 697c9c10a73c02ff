// SPDX-License-Identifier: GPL-3.0-or-later
// The "QLEX-DIO" page: the discrete lines of one QLEX-DIO module as rows of
// lamps, one row per port A..D. The module's configuration says which lines
// are inputs; a click on any lamp writes every output and reads every input
// back. Lines are active-low: an output that is on is written as 0, an input
// that reads 0 is on.
#pragma once

#include "dio/lamp.h"
#include "dio/line_bits.h"
#include "module_call.h"
#include "page.h"

#include <QPointer>
#include <array>
#include <memory>

class ModuleSelector;
class QFrame;
class QToolButton;
class DioPortRow;
namespace Ui {
class DioPage;
}

class DioPage : public Page {
    Q_OBJECT
public:
    explicit DioPage(const PageContext& context);
    ~DioPage() override;

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    int channelCount() const { return channelCount_; }
    // The lamp of `line`, or null when the page shows no such line.
    DioLamp* lamp(int line) const;

    // Reads the module's input/output configuration and builds the rows anew
    // for it. A failure is reported and leaves the rows as they were.
    void loadConfiguration();
    // The "Загр.конф." button: loadConfiguration(), then the button shows the
    // lit lamp, whether or not the read succeeded.
    void loadConfigurationAndMarkButton();
    // Builds the rows for `channels` lines (1..32, eight to a port), replacing
    // the rows there are. Any other count is refused with a message.
    void buildChannelRows(int channels);

    void startUp() override { buildChannelRows(27); }
    // The page reads the configuration whenever the user makes it active.
    void activated() override { loadConfiguration(); }
    QString servedModuleName() const override { return QStringLiteral("QLEX-DIO"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { loadConfigurationAndMarkButton(); }

private:
    void rebuildRows();
    LineKind kindOf(int line) const;
    uint32_t outputsDown() const;
    void warnOfUnshownInputs();
    void writeOutputsAndReadInputs();
    void showInputs(const PortBytes& inputs);

    std::unique_ptr<Ui::DioPage> form_;
    ModuleSelector* moduleSelector_;
    ModuleCall call_;
    std::array<QFrame*, kDioPorts> portPanels_{};
    std::array<QPointer<DioPortRow>, kDioPorts> rows_{};
    LampGlyphs glyphs_;
    int channelCount_ = 0;
    // Until the configuration has been read every line counts as an output.
    bool configurationRead_ = false;
    uint32_t inputLines_ = 0;
    uint32_t unshownInputsReported_ = 0;
    bool inputsRead_ = false;
    PortBytes lastInputs_{};
};
