// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel_test_run.h"

#include "codec.h"
#include "controls/gauge.h"
#include "line/line_run.h"
#include "panel_state.h"
#include "panel_text.h"
#include "panels/module_call.h"
#include "windows/statistics_window.h"

#include <algorithm>

namespace {

constexpr int kGaugeMaximum = 43;
constexpr int kSmoothBacklightGaugeSteps = 4;
constexpr int kKeyPollMs = 100;
constexpr int kLoopStepMs = 100;

const char* const kStopText = QT_TRANSLATE_NOOP(
    "StatisticsWindow", "Модуль не отвечает или неверный адрес! Тест остановлен!");
const char* const kPowerCycleText =
    QT_TRANSLATE_NOOP("StatisticsWindow", "Выключите-включите модуль и нажмите AnyKey! Ждем-с...");
const char* const kSummaryText = QT_TRANSLATE_NOOP("StatisticsWindow", "ТЕСТ ЗАВЕРШЕН! ");
const char* const kKeyStepName =
    QT_TRANSLATE_NOOP("StatisticsWindow",
                      "Чтение буфера клавиатуры (ENTER - конец теста клавиатуры, ESC - выход) : ");

QString textOf(const char16_t* text) {
    return QString::fromUtf16(text);
}

// A step text as the statistics window takes it: its source text.
QString textOf(const char* text) {
    return QString::fromUtf8(text);
}

// " " and the value in decimal: how the discrete bytes are answered.
QString decimalAnswer(int value) {
    return u' ' + QString::number(value);
}

} // namespace

// One row of the script. The requests differ; everything else is named here
// so a row reads as what the step does.
struct PanelTestRun::Step {
    enum class GaugeRule { Advance, AfterSuccess, Keep };
    enum class Kind {
        Request,      // writes its name, sends, writes the answer and status
        FirstRequest, // a Request whose failure stops the test (no panel)
        KeypadWatch,  // the operator's key loop: Enter goes on, Esc ends the test
    };
    // The same request `times` times, each followed by a pause; the result
    // of the last one counts.
    struct Repeat {
        int times = 0;
        std::function<int32_t(int)> request = {}; // given 0 .. times - 1
        int pauseMs = kLoopStepMs;
    };

    const char* name = nullptr; // a source text of the statistics window
    std::function<Outcome()> request = {};
    Repeat repeat = {}; // in place of `request`
    Kind kind = Kind::Request;
    int pauseMs = 0; // before the name
    // Right after the name.
    std::function<void()> afterName = {};
    int pauseAfterNameMs = 0; // between the name and the request
    GaugeRule gaugeRule = GaugeRule::Advance;
    // -2 (the panel must be restarted) counts as done; the operator then
    // power-cycles the panel.
    bool restartCountsAsDone = false;
    // DCON only: under MODBUS only the gauge advance remains.
    bool dconOnly = false;
    // After the status, before the gauge.
    std::function<void()> afterStatus = {};
};

PanelTestRun::PanelTestRun(const Setup& setup, LineRun& run) : setup_(setup), run_(run) {
    // Ended from outside (the window closes, the line goes): no answer is awaited any more.
    connect(&run_, &LineRun::ended, this, [this] { disconnect(operatorWait_); });
}

PanelTestRun::~PanelTestRun() = default;

QString PanelTestRun::powerCycleText() {
    return textOf(kPowerCycleText);
}

bool PanelTestRun::start() {
    // Ticks follow each other at once unless a step pauses.
    if (!run_.start(0, [this] { tick(); })) return false;
    steps_ = steps();
    setup_.gauge.setMaxValue(kGaugeMaximum);
    setup_.gauge.setProgress(0);
    setup_.statistics.show();
    enterStep(0);
    return true;
}

void PanelTestRun::tick() {
    switch (phase_) {
    case Phase::Name:
        writeName();
        break;
    case Phase::Request:
        sendRequest();
        break;
    case Phase::Status:
        writeStatus();
        break;
    case Phase::Keys:
        readKeys();
        break;
    }
}

// The next tick begins step `index` after its pause; past the last step, the summary.
void PanelTestRun::enterStep(std::size_t index) {
    if (!run_.isRunning()) return; // ended meanwhile (the line was lost)
    // Steps the protocol leaves out keep only their gauge advance.
    while (index < steps_.size() && steps_[index].dconOnly && setup_.modbus) {
        advanceGauge();
        ++index;
    }
    if (index == steps_.size()) {
        end(true);
        return;
    }
    current_ = index;
    phase_ = Phase::Name;
    pause(steps_[index].pauseMs);
}

void PanelTestRun::writeName() {
    const Step& step = steps_[current_];
    StatisticsWindow& stats = setup_.statistics;
    stats.writeStep(textOf(step.name), StatisticsWindow::KindName);
    if (step.kind == Step::Kind::KeypadWatch) {
        // The answer is given in the statistics window while the keypad is read.
        stats.expectKey();
        operatorWait_ =
            connect(&stats, &StatisticsWindow::keyReported, this, &PanelTestRun::answerKeyStep);
        phase_ = Phase::Keys;
        readKeys();
        return;
    }
    if (step.afterName) step.afterName();
    phase_ = Phase::Request;
    repetition_ = 0;
    outcome_ = {};
    if (step.pauseAfterNameMs > 0)
        pause(step.pauseAfterNameMs);
    else
        sendRequest();
}

void PanelTestRun::sendRequest() {
    const Step& step = steps_[current_];
    if (step.repeat.times > 0) {
        outcome_.result = step.repeat.request(repetition_);
        // The pause follows the last request too, before the status.
        if (++repetition_ == step.repeat.times) phase_ = Phase::Status;
        pause(step.repeat.pauseMs);
        return;
    }
    outcome_ = step.request();
    writeStatus();
}

void PanelTestRun::writeStatus() {
    if (!run_.isRunning()) return; // the request ended the run (the line was lost)
    const Step& step = steps_[current_];
    StatisticsWindow& stats = setup_.statistics;
    const bool restart = step.restartCountsAsDone && outcome_.result == MODPROTO_RESTART_NEEDED;
    const bool done = outcome_.result == 0 || restart;
    if (!done && !outcome_.reported) setup_.link.settle(outcome_.result);
    if (done && outcome_.answer)
        stats.writeStep(outcome_.answer->text, StatisticsWindow::KindAnswer, 0,
                        outcome_.answer->arguments);
    if (done)
        stats.writeStep(QStringLiteral("ok"), StatisticsWindow::KindStatus, 0);
    else if (outcome_.reported) // a line the panel did not take: an error, whatever its code
        stats.writeStep(QStringLiteral("err"), StatisticsWindow::KindStatus);
    else
        stats.writeStep(QStringLiteral("err"), StatisticsWindow::KindStatus, outcome_.result);
    if (step.afterStatus) step.afterStatus();
    if (step.gaugeRule == Step::GaugeRule::Advance ||
        (step.gaugeRule == Step::GaugeRule::AfterSuccess && done))
        advanceGauge();
    if (step.kind == Step::Kind::FirstRequest && !done) {
        stats.writeStep(textOf(kStopText), StatisticsWindow::KindStatus);
        end(false);
        return;
    }
    if (restart) {
        stats.writeStep(powerCycleText(), StatisticsWindow::KindName);
        waitForPowerCycle();
        return;
    }
    enterStep(current_ + 1);
}

// The key step: the codes read replace the answer until the operator
// presses Enter or Esc.
void PanelTestRun::readKeys() {
    uint8_t codes[MODPROTO_KEYS_MAX + 1] = {};
    uint8_t count = 0;
    setup_.link.send(HMIReadKbd, codes, &count, static_cast<uint8_t>(0));
    if (count != 0) {
        QString answer;
        for (int i = 0; i < std::min<int>(count, MODPROTO_KEYS_MAX); ++i)
            answer += decimalAnswer(codes[i]);
        setup_.statistics.writeStep(answer, StatisticsWindow::KindAnswer);
    }
    pause(kKeyPollMs);
}

// Enter goes on with the next step, Esc (or the window closed) goes straight
// to the summary with the gauge full; any other key is ignored.
void PanelTestRun::answerKeyStep(int key) {
    StatisticsWindow& stats = setup_.statistics;
    if (key == StatisticsWindow::EnterKey) {
        disconnect(operatorWait_);
        stats.writeStep(QStringLiteral("ok"), StatisticsWindow::KindStatus, 0);
        advanceGauge();
        enterStep(current_ + 1);
    } else if (key == StatisticsWindow::EscKey) {
        disconnect(operatorWait_);
        setup_.gauge.setProgress(setup_.gauge.maxValue());
        end(true);
    }
}

// The run waits, without ticks, for any key in the statistics window (or
// its closing); then the next step.
void PanelTestRun::waitForPowerCycle() {
    if (!run_.isRunning()) return;
    StatisticsWindow& stats = setup_.statistics;
    stats.expectKey();
    run_.suspend();
    operatorWait_ = connect(&stats, &StatisticsWindow::keyReported, this, [this] {
        disconnect(operatorWait_);
        run_.resume();
        enterStep(current_ + 1);
    });
}

// The next tick comes after the pause (as the setup shortens it).
void PanelTestRun::pause(int scriptedMs) {
    run_.delayNextStep(setup_.pauseLength ? setup_.pauseLength(scriptedMs) : scriptedMs);
}

void PanelTestRun::advanceGauge() {
    Gauge& gauge = setup_.gauge;
    gauge.setProgress(std::min(gauge.progress() + 1, gauge.maxValue()));
}

void PanelTestRun::end(bool withSummary) {
    if (withSummary) writeSummary();
    run_.stop();
}

void PanelTestRun::writeSummary() {
    StatisticsWindow& stats = setup_.statistics;
    stats.writeStep(QStringLiteral(" "), StatisticsWindow::KindStatus);
    stats.writeStep(QStringLiteral(" "), StatisticsWindow::KindStatus);
    stats.writeStep(textOf(kSummaryText), StatisticsWindow::KindSummary);
}

PanelTestRun::Outcome PanelTestRun::readText(void (*read)(intptr_t, uint8_t, char*, uint8_t,
                                                          int32_t*)) {
    char text[MODPROTO_TEXT_MAX] = {};
    Outcome outcome;
    outcome.result = setup_.link.send(read, text);
    outcome.answer = Cp1251::decodeBuffer(text, sizeof text);
    return outcome;
}

PanelTestRun::Outcome PanelTestRun::writeLine(int column, int row, const QString& text) {
    Outcome outcome;
    const QByteArray bytes = Cp1251::encode(text); // the script's texts all have their bytes
    outcome.result = setup_.link.send(HMIWriteLcd, static_cast<uint8_t>(column),
                                      static_cast<uint8_t>(row), bytes.constData());
    // Reported by the write itself: a step of several writes reports each.
    if (outcome.result != 0) outcome.reported = !setup_.link.settle(outcome.result);
    return outcome;
}

PanelTestRun::Outcome PanelTestRun::sendDisplayMode() {
    const PanelState& s = setup_.state;
    return {setup_.link.send(HMIDisplayMode, s.blinkingCursor, s.steadyCursor, s.displayOn,
                             static_cast<uint8_t>(0)),
            {},
            false};
}

PanelTestRun::Outcome PanelTestRun::readStatus() {
    uint8_t expired = 0;
    Outcome outcome;
    outcome.result = setup_.link.send(ReadModuleStatus, &expired);
    outcome.answer =
        textOf(expired != 0 ? QT_TRANSLATE_NOOP("StatisticsWindow", "Сработал вачдог!")
                            : QT_TRANSLATE_NOOP("StatisticsWindow", "Статус в норме!"));
    return outcome;
}

// The state text, then the time (tenths of a second) in milliseconds.
PanelTestRun::Outcome PanelTestRun::readWatchdog(const QString& inactiveText) {
    uint8_t tenths = 0;
    uint8_t enabled = 0;
    Outcome outcome;
    outcome.result = setup_.link.send(ReadWDTValue, &tenths, &enabled);
    outcome.answer =
        StepText(enabled != 0 ? textOf(QT_TRANSLATE_NOOP("StatisticsWindow", "Активен,%1 ms"))
                              : inactiveText,
                 {QString::number(tenths * 100)});
    return outcome;
}

// The script, in order. The requests run only when their row is reached.
std::vector<PanelTestRun::Step> PanelTestRun::steps() {
    const ModuleCall& link = setup_.link;
    PanelState& state = setup_.state;
    using GaugeRule = Step::GaugeRule;
    using Kind = Step::Kind;
    auto send = [&link](auto op, auto... args) {
        return Outcome{link.send(op, args...), {}, false};
    };
    auto clear = [send] { return send(HMIClearLcd); };
    auto line = [this](int row, const char16_t* text) {
        return [this, row, text] { return writeLine(0, row, textOf(text)); };
    };
    auto cursor = [send](int column, int row) {
        return [send, column, row] {
            return send(HMISetCursorPos, static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        };
    };
    auto codePage = [send](int table) {
        return [send, table] { return send(HMISetActiveCodepage, static_cast<uint8_t>(table)); };
    };
    auto status = [this] { return readStatus(); };
    auto watchdog = [this](const QString& inactive) {
        return [this, inactive] { return readWatchdog(inactive); };
    };
    auto readInputs = [&link, &state] {
        return Outcome{link.send(HMIReadDI, &state.inputBits), decimalAnswer(state.inputBits),
                       false};
    };
    auto setOutputs = [&link, &state](uint8_t bits) {
        return [&link, &state, bits] {
            state.outputBits = bits;
            return Outcome{link.send(HMISetDO, state.outputBits, state.mixedIo), {}, false};
        };
    };
    const QString notActive = textOf(QT_TRANSLATE_NOOP("StatisticsWindow", "Не активен,%1 ms"));

    return {
        // Without a name there is no panel: the test stops here.
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Чтение имени модуля: "),
         .request = [this] { return readText(ReadModuleName); },
         .kind = Kind::FirstRequest,
         .gaugeRule = GaugeRule::AfterSuccess},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Чтение версии микропрограммы модуля: "),
         .request = [this] { return readText(ReadModuleFirmVer); }},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Чтение серийного номера модуля: "),
         .request = [this] { return readText(ReadModuleSerialNum); }},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Очистим дисплей : "),
         .request = clear,
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выводим на дисплей в строку 0: 01234567890QWERTYUIOP: "),
         .request = line(0, u"1234567890QWERTYUIOP"),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выводим на дисплей в строку 1: ASDFGHJKL:ZXCVBNM<>?: "),
         .request = line(1, u"ASDFGHJKL:ZXCVBNM<>?"),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выводим на дисплей в строку 2: !@#$%^&*()qwertyuiop: "),
         .request = line(2, u"!@#$%^&*()qwertyuiop"),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выводим на дисплей в строку 3: asdfghjkl;zxcvbnm,./"),
         .request = line(3, u"asdfghjkl;zxcvbnm,./"),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Очистим дисплей : "),
         .request = clear,
         .pauseMs = 4000},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Переключим кодовую страницу на CP1250 : "),
         .request = codePage(0),
         .pauseMs = 200,
         .restartCountsAsDone = true,
         .dconOnly = true},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выводим русские буквы в строку 0: ЙЦУКЕНГШЩЗХЪФЫВАПРОЛ"),
         .request = line(0, u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛ"),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выводим русские буквы в строку 1: ДЖЭЯЧСМИТЬБЮ,Ё!№;%:?"),
         .request = line(1, u"ДЖЭЯЧСМИТЬБЮ,Ё!№;%:?"),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выводим русские буквы в строку 2: йцукенгшщзхъфывапрол"),
         .request = line(2, u"йцукенгшщзхъфывапрол"),
         .pauseMs = 200,
         .gaugeRule = GaugeRule::Keep},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выводим русские буквы в строку 3: джэячсмитьбю.ё/+_)(*"),
         .request = line(3, u"джэячсмитьбю.ё/+_)(*")},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Очистим дисплей : "),
         .request = clear,
         .pauseMs = 4000},
        // No letter table: the panel's four default letters.
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Установим украинские символы ЄєЇї : "),
         .request =
             [send] { return send(HMIReplaseAllUkrChar, static_cast<const char*>(nullptr)); },
         .pauseMs = 200},
        // The four rows, then the letters again. A failed row is reported by
        // the write; the letters' result is the step's.
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Выводим украинские символы ЄєЇї : "),
         .repeat = {.times = 5,
                    .request =
                        [this, &link](int i) {
                            if (i < 4) return writeLine(0, i, QStringLiteral("ЄєЇї")).result;
                            return link.send(HMIReplaseAllUkrChar,
                                             static_cast<const char*>(nullptr));
                        },
                    .pauseMs = 0},
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Переключим кодовую страницу на CP866 : "),
         .request = codePage(1),
         .pauseMs = 200,
         .restartCountsAsDone = true,
         .dconOnly = true},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Очистим дисплей : "),
         .request = clear,
         .pauseMs = 4000},
        {.name =
             QT_TRANSLATE_NOOP("StatisticsWindow", "Установим курсор в позицию   X=10 , Y=2 : "),
         .request = cursor(10, 2),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Установим курсор в позицию   X=5 , Y=1 : "),
         .request = cursor(5, 1),
         .pauseMs = 500},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Установим курсор в позицию   X=0 , Y=0 : "),
         .request = cursor(0, 0),
         .pauseMs = 500},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Установим статический курсор : "),
         .request =
             [this, &state] {
                 state.steadyCursor = 1;
                 const Outcome outcome = sendDisplayMode();
                 state.steadyCursor = 0;
                 return outcome;
             },
         .pauseMs = 1000},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Установим мигающий курсор : "),
         .request =
             [this, &state] {
                 state.blinkingCursor = 1;
                 return sendDisplayMode();
             },
         .pauseMs = 3000},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Выключим дисплей : "),
         .request =
             [this, &state] {
                 state.displayOn = 0;
                 const Outcome outcome = sendDisplayMode();
                 state.displayOn = 1;
                 return outcome;
             },
         .pauseMs = 3000},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Включим дисплей : "),
         .request =
             [this, &state] {
                 state.displayOn = 1;
                 return sendDisplayMode();
             },
         .pauseMs = 3000},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Очистим дисплей : "),
         .request = clear,
         .pauseMs = 200},
        // Enter goes on with the rest; Esc goes straight to the summary.
        {.name = kKeyStepName, .kind = Kind::KeypadWatch, .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Установим на дискретных выходах значение: - 0xFF "),
         .request = setOutputs(0xFF),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем дискретные входы :"),
         .request = readInputs,
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Установим на дискретных выходах значение: - 0x00 "),
         .request = setOutputs(0x00),
         .pauseMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем дискретные входы :"),
         .request = readInputs,
         .pauseMs = 200},
        // Broadcast: every module on the line samples its inputs.
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Даем команду синхронизированной выборки "),
         .request =
             [&link] {
                 return Outcome{link.sendToAll(SynchroniseSample), {}, false};
             },
         .pauseMs = 200},
        {.name =
             QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем данные синхронизированной выборки: "),
         .request =
             [&link] {
                 uint8_t bits = 0;
                 uint8_t isNew = 0;
                 const int32_t result = link.send(HMIReadSynchroniseSample, &bits, &isNew);
                 return Outcome{result, decimalAnswer(bits), false};
             },
         .pauseAfterNameMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем статус модуля: "),
         .request = status,
         .pauseAfterNameMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем статус и установки вачдога: "),
         .request = watchdog(QString()),
         .pauseAfterNameMs = 200},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Установим  вачдог на 3 секунды : "),
         .request =
             [send] {
                 return send(SetWDTValue, static_cast<uint8_t>(30), static_cast<uint8_t>(1));
             },
         .pauseAfterNameMs = 200,
         .restartCountsAsDone = true},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем статус и установки вачдога: "),
         .request = watchdog(QString()),
         .gaugeRule = GaugeRule::Keep},
        // The host-alive broadcast keeps the watchdog quiet; its results are
        // not looked at.
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Посылаем команду сброса вачдога в течении 5 сек. "),
         .repeat = {.times = 51,
                    .request =
                        [&link, checksum = setup_.hostOkChecksum](int) {
                            link.sendOnLine(HostOK, checksum);
                            return int32_t{0};
                        }}},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем статус модуля: "),
         .request = status},
        // The wait is the step: nothing is sent.
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Останавливаем сброс вачдога и ожидаем в течении 5 сек. "),
         .request =
             [] {
                 return Outcome{0, {}, false};
             },
         .pauseAfterNameMs = 5000},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем статус модуля: "),
         .request = status},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Сбрасываем статус модуля: "),
         .request = [send] { return send(ResetModuleStatus); }},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем статус модуля: "),
         .request = status},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Деактивируем вачдог  : "),
         .request =
             [send] {
                 return send(SetWDTValue, static_cast<uint8_t>(255), static_cast<uint8_t>(0));
             },
         .restartCountsAsDone = true},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем статус и установки вачдога: "),
         .request = watchdog(notActive)},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Помигаем подсветкой. "),
         .repeat = {.times = 11,
                    .request =
                        [&link](int i) {
                            return link.send(HMIBackLight, static_cast<uint8_t>(i % 2));
                        }}},
        // The smooth-backlight steps bring four more gauge steps.
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Включим режим плавного управления подсветкой. "),
         .request =
             [this, send] {
                 setup_.gauge.setMaxValue(setup_.gauge.maxValue() + kSmoothBacklightGaugeSteps);
                 return send(HMIBackLightMode, static_cast<uint8_t>(1));
             },
         .pauseMs = 100,
         .gaugeRule = GaugeRule::Keep},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "И теперь плавно..... "),
         .repeat = {.times = 16,
                    .request =
                        [&link](int level) {
                            return link.send(HMIBackLight, static_cast<uint8_t>(level));
                        }},
         .afterName = [this] { advanceGauge(); },
         .pauseAfterNameMs = 100},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow",
                                   "Выключим режим плавного управления подсветкой. "),
         .request = [send] { return send(HMIBackLightMode, static_cast<uint8_t>(0)); }},
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Помигаем светодиодом пользователя. "),
         .repeat = {.times = 11,
                    .request =
                        [&link](int i) {
                            return link.send(HMISetUserLed, static_cast<uint8_t>(i % 2));
                        }}},
        // Five beeps: the tone on, then off; the last silence's result counts.
        {.name = QT_TRANSLATE_NOOP("StatisticsWindow", "Попищим бузером. "),
         .repeat = {.times = 10,
                    .request =
                        [&link](int i) {
                            return link.send(HMIBeep, static_cast<int32_t>(i % 2 ? 0 : 1000));
                        }},
         .afterStatus = [&link] { link.send(HMIBeep, static_cast<int32_t>(0)); }},
    };
}
