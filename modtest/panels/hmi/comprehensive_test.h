// "Комплексный тест модуля": the Start button and the progress gauge of the
// scripted panel test. The run itself is TPanelTestRun; this box starts it,
// holds the line while it runs and stops it when the window closes or the
// line goes.
#pragma once

#include "panel_test_run.h"

#include <QGroupBox>

class QPushButton;
class TGauge;
class TModuleCall;
struct PageContext;
struct PanelState;

class THmiComprehensiveTest : public QGroupBox {
    Q_OBJECT
public:
    // The statistics window and the general functions' checksum (for the
    // host-alive steps) come from `context`.
    THmiComprehensiveTest(const PageContext& context, const TModuleCall& link, PanelState& state,
                          QWidget* parent);
    ~THmiComprehensiveTest() override;

    // "Старт": runs the whole test; returns when it is over.
    void runTest();
    // Ends a run at its next pause or wait.
    void stop();
    bool isRunning() const { return run_ != nullptr; }

    // Test seam: tests shorten the scripted pauses through it; the program
    // never sets it.
    void setPauseLengthForTest(TPanelTestRun::PauseLength pauseLength);

private:
    const PageContext& context_;
    const TModuleCall& link_;
    PanelState& state_;
    QPushButton* startButton_;
    TGauge* gauge_;
    TPanelTestRun* run_ = nullptr;
    TPanelTestRun::PauseLength pauseLength_;
};
