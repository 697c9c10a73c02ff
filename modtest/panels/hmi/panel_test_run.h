// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the comprehensive panel test: about fifty scripted steps through
// every function of an operator panel (identity, display, code pages, cursor
// and display modes, keypad, discrete lines, synchronized sample, watchdog,
// backlight, user LED, buzzer). Each step fills one row of the statistics
// window and advances the progress gauge; the operator answers in the
// statistics window (Enter/Esc in the key step, any key after a power cycle).
//
// The script is driven by a line run (line_run.h): one request per tick, the
// scripted pauses are the delays between ticks, the key step reads the
// keypad on ticks 100 ms apart, and an operator's answer is the statistics
// window's key signal, on which the script goes on. The script ends the run
// after the summary, on Esc or after a failed first step; whatever else ends
// the run (the window closing, the line going) ends the script where it is.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class LineRun;
class StatisticsWindow;
class Gauge;
class ModuleCall;
struct PanelState;

class PanelTestRun : public QObject {
    Q_OBJECT
public:
    // How long a scripted pause of `scriptedMs` really lasts.
    using PauseLength = std::function<int(int scriptedMs)>;

    struct Setup {
        const ModuleCall& link;       // the panel, the line, the reporter
        PanelState& state;            // display-mode flags and discrete bytes it changes
        StatisticsWindow& statistics; // where the steps go and the operator answers
        Gauge& gauge;
        bool modbus = false;        // the code-page steps are left out
        uint8_t hostOkChecksum = 0; // the general functions' checksum flag
        PauseLength pauseLength;    // empty: as scripted
    };

    PanelTestRun(const Setup& setup, LineRun& run);
    ~PanelTestRun() override;

    // Starts the script on the line run; false (nothing written) when the
    // run cannot start.
    bool start();

    // The prompt after a step that needs the panel restarted.
    static QString powerCycleText();

private:
    // What a step's request gave.
    // A text for the statistics window and its %1.. (see StatisticsWindow::writeStep).
    struct StepText {
        StepText(QString text, QStringList arguments = {}) // NOLINT: a plain text converts
            : text(std::move(text)), arguments(std::move(arguments)) {}
        QString text;
        QStringList arguments;
    };
    struct Outcome {
        int32_t result = -1;
        std::optional<StepText> answer; // written when the step succeeds
        bool reported = false;          // the failure was reported already
    };
    struct Step;
    // What the next tick does.
    enum class Phase {
        Name,    // the step's name (and its request, unless a pause comes between)
        Request, // the step's request, or the next of its repeated requests
        Status,  // the status after the pause that follows repeated requests
        Keys,    // a read of the keypad in the key step
    };

    std::vector<Step> steps();
    void tick();
    void enterStep(std::size_t index);
    void writeName();
    void sendRequest();
    void writeStatus();
    void readKeys();
    void answerKeyStep(int key);
    void waitForPowerCycle();
    void pause(int scriptedMs);
    void advanceGauge();
    void end(bool withSummary);
    void writeSummary();

    // Requests.
    Outcome readText(void (*read)(intptr_t, uint8_t, char*, uint8_t, int32_t*));
    Outcome writeLine(int column, int row, const QString& text);
    Outcome sendDisplayMode();
    Outcome readStatus();
    Outcome readWatchdog(const QString& inactiveText);

    Setup setup_;
    LineRun& run_;
    std::vector<Step> steps_;
    std::size_t current_ = 0; // the step under way
    Phase phase_ = Phase::Name;
    int repetition_ = 0; // of the step's repeated request
    Outcome outcome_;
    QMetaObject::Connection operatorWait_; // to the statistics window's key
};
