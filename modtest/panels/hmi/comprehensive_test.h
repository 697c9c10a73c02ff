// SPDX-License-Identifier: GPL-3.0-or-later
// "Комплексный тест модуля": the Start button and the progress gauge of the
// scripted panel test. The script is PanelTestRun; this box starts it on its
// line run, which holds the line while it goes and ends when the window
// closes or the line goes.
#pragma once

#include "panel_test_run.h"

#include <QGroupBox>
#include <memory>

class LineRun;
class QPushButton;
class Gauge;
class ModuleCall;
struct PageContext;
struct PanelState;

class HmiComprehensiveTest : public QGroupBox {
    Q_OBJECT
public:
    // The statistics window and the general functions' checksum (for the
    // host-alive steps) come from `context`.
    HmiComprehensiveTest(const PageContext& context, const ModuleCall& link, PanelState& state,
                         QWidget* parent);
    ~HmiComprehensiveTest() override;

    // "Старт": starts the whole test; it goes on after the click returns.
    void runTest();
    // Ends a run where it is.
    void stop();
    bool isRunning() const;

    // Test seam: tests shorten the scripted pauses through it; the program
    // never sets it.
    void setPauseLengthForTest(PanelTestRun::PauseLength pauseLength);

private:
    const PageContext& context_;
    const ModuleCall& link_;
    PanelState& state_;
    QPushButton* startButton_;
    Gauge* gauge_;
    LineRun* run_;
    std::unique_ptr<PanelTestRun> script_; // of the latest run
    PanelTestRun::PauseLength pauseLength_;
};
