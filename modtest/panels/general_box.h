// SPDX-License-Identifier: GPL-3.0-or-later
// The general-functions box of the Main page ("Функции общего назначения"):
// commands every module understands, sent to the module its selector names:
// the configuration read, synchronised sampling, the host watchdog (status,
// time-out, and a test that lets it trip), storing the present outputs as
// start or safe values, and the host-alive message, once or every 100 ms.
#pragma once

#include "module_call.h"

#include <QGroupBox>
#include <QList>
#include <cstdint>
#include <memory>

namespace Ui {
class GeneralBox;
}
class ModuleSelector;
class QTimer;
class QToolButton;
struct PageContext;
class WatchdogTest;

class GeneralBox : public QGroupBox {
    Q_OBJECT
public:
    // The box's selector edits the context's general module.
    GeneralBox(const PageContext& context, QWidget* parent);
    ~GeneralBox() override;

    ModuleSelector* moduleSelector() const;
    // The buttons that start an exchange on the main line.
    QList<QWidget*> lineControls() const;
    // Ends whatever ticks on the line: the watchdog test and the repeated
    // host-alive message (the line closes, the protocol switches, the window closes).
    void stop();

    void readConfig();
    void synchroniseSample();
    void readStatus();
    void resetStatus();
    void readWatchdogTimeout();
    void setWatchdogTimeout();
    void testWatchdog();
    void savePowerUpValues();
    void saveSafeValues();
    void sendHostAlive();

private:
    void showWatchdogAddress();
    void saveOutputsAs(uint8_t which);
    uint8_t readExpiredForTest();
    void repeatHostAlive(bool on);
    void hostAliveTick();
    // A run (search, terminal loop...) holds the line: periodic exchanges wait.
    bool lineBusy() const;

    std::unique_ptr<Ui::GeneralBox> ui_;
    ModuleCall call_;
    // The broadcast sample goes with the operator panels' checksum setting.
    ModuleCall panelCall_;
    WatchdogTest* watchdogTest_;
    QTimer* hostAliveTimer_;
};
