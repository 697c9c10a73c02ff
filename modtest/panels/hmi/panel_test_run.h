// One run of the comprehensive panel test: about fifty scripted steps through
// every function of an operator panel (identity, display, code pages, cursor
// and display modes, keypad, discrete lines, synchronized sample, watchdog,
// backlight, user LED, buzzer). Each step fills one row of the statistics
// window and advances the progress gauge; the operator answers in the
// statistics window (Enter/Esc in the key step, any key after a power cycle).
//
// The run is a loop inside the caller's handler that lets the window process
// messages while it pauses and waits; stop() ends it at the next such point.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QEventLoop;
class TFStat;
class TGauge;
class TModuleCall;
struct PanelState;

class TPanelTestRun {
public:
    // How long a scripted pause of `scriptedMs` really lasts.
    using PauseLength = std::function<int(int scriptedMs)>;

    struct Setup {
        const TModuleCall& link; // the panel, the line, the reporter
        PanelState& state;       // display-mode flags and discrete bytes it changes
        TFStat& statistics;      // where the steps go and the operator answers
        TGauge& gauge;
        bool modbus = false;        // the code-page steps are left out
        uint8_t hostOkChecksum = 0; // the general functions' checksum flag
        PauseLength pauseLength;    // empty: as scripted
    };

    explicit TPanelTestRun(const Setup& setup);
    ~TPanelTestRun();
    TPanelTestRun(const TPanelTestRun&) = delete;
    TPanelTestRun& operator=(const TPanelTestRun&) = delete;

    // Runs to the summary, to Esc, or to a failed first step; returns early
    // (without a summary) once stop() was called.
    void run();
    // Ends the run at its next pause or wait (the window closes, the line goes).
    void stop();
    bool stopped() const { return stopped_; }

    // The prompt after a step that needs the panel restarted.
    static QString powerCycleText();

private:
    struct Outcome;
    struct Step;
    enum class KeyLoopEnd { Enter, Esc, Stopped };

    std::vector<Step> steps();
    bool runSteps();
    bool runStep(const Step& step);
    KeyLoopEnd runKeyLoop(const Step& step);
    bool pause(int scriptedMs);
    bool waitForOperator();
    void advanceGauge();
    void writeSummary();

    // Requests.
    Outcome readText(void (*read)(intptr_t, uint8_t, char*, uint8_t, int32_t*));
    Outcome writeLine(int column, int row, const QString& text);
    Outcome sendDisplayMode();
    Outcome readStatus();
    Outcome readWatchdog(const QString& inactiveText);
    Outcome repeat(int times, const std::function<int32_t(int)>& request);

    Setup setup_;
    bool stopped_ = false;
    bool lastStepDone_ = false;
    QEventLoop* wait_ = nullptr; // the operator wait in progress
};
