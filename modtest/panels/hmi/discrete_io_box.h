// SPDX-License-Identifier: GPL-3.0-or-later
// "Дискреты": the live polling of the panel's eight discrete inputs and
// outputs. Every 100 ms the poll sends the output switches and reads the
// inputs into the lamps, until "Стоп", the first failed exchange, the line
// closing, the protocol switch, another poll taking the poller, or the
// window closing: a line run (line_run.h) that holds the main line for the page.
#pragma once

#include <QGroupBox>
#include <array>
#include <memory>

class LineRun;
class QToolButton;
class Poller;
class ModuleCall;
struct PanelState;
namespace Ui {
class DiscreteIoBox;
}

class HmiDiscreteIoBox : public QGroupBox {
    Q_OBJECT
public:
    // `lineOwner` holds the main line while the poll runs (the page: its
    // other controls stay usable between two polls).
    HmiDiscreteIoBox(const ModuleCall& link, Poller& poller, PanelState& state, QObject* lineOwner,
                     QWidget* parent);
    ~HmiDiscreteIoBox() override;

    enum Configuration { EightInputs = 0, EightOutputs = 1, FourInFourOut = 2 };

    bool isPolling() const;
    void startPolling();
    void stopPolling();
    // Factory mode: the configuration's save button is usable.
    void enterFactoryMode();

private:
    void showConfiguration();
    void saveConfiguration();
    void pollOnce();
    void showInputs();
    // The poll ended, whoever ended it: lamps idle, the line free.
    void finishPolling();

    std::unique_ptr<Ui::DiscreteIoBox> ui_;
    const ModuleCall& link_;
    PanelState& state_;
    LineRun* run_;
    std::array<QToolButton*, 8> inputLamps_{};
    std::array<QToolButton*, 8> outputSwitches_{};
};
