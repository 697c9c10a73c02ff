// SPDX-License-Identifier: GPL-3.0-or-later
// The comprehensive panel test ("Комплексный тест модуля") against simulated
// panels, DCON and MODBUS: a whole run with an operator who answers from the
// statistics window (keys for the keypad step, a simulated power cycle for
// the restart prompts); a missing panel; Esc; the main window closed while
// the run waits.
#include "panels/hmi/comprehensive_test.h"
#include "controls/gauge.h"
#include "hmi_bench.h"
#include "windows/statistics_window.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

using namespace hmitest;

namespace {

// The watchdog wait (5 s) stays longer than the 3 s watchdog so that it trips
// on the simulator too; every other pause is cut short.
int ShortPause(int scriptedMs) {
    return scriptedMs == 5000 ? 3500 : scriptedMs / 50;
}

// Time enough for a whole run with the short pauses; it ends well before.
constexpr int kRunBoundMs = 60000;

const QString kKeyStep =
    QStringLiteral("Чтение буфера клавиатуры (ENTER - конец теста клавиатуры, ESC - выход) : ");

// Step names in order (step 10 and 18 are DCON only).
const char16_t* const kStepNames[] = {
    u"Чтение имени модуля: ",
    u"Чтение версии микропрограммы модуля: ",
    u"Чтение серийного номера модуля: ",
    u"Очистим дисплей : ",
    u"Выводим на дисплей в строку 0: 01234567890QWERTYUIOP: ",
    u"Выводим на дисплей в строку 1: ASDFGHJKL:ZXCVBNM<>?: ",
    u"Выводим на дисплей в строку 2: !@#$%^&*()qwertyuiop: ",
    u"Выводим на дисплей в строку 3: asdfghjkl;zxcvbnm,./",
    u"Очистим дисплей : ",
    u"Переключим кодовую страницу на CP1250 : ",
    u"Выводим русские буквы в строку 0: ЙЦУКЕНГШЩЗХЪФЫВАПРОЛ",
    u"Выводим русские буквы в строку 1: ДЖЭЯЧСМИТЬБЮ,Ё!№;%:?",
    u"Выводим русские буквы в строку 2: йцукенгшщзхъфывапрол",
    u"Выводим русские буквы в строку 3: джэячсмитьбю.ё/+_)(*",
    u"Очистим дисплей : ",
    u"Установим украинские символы ЄєЇї : ",
    u"Выводим украинские символы ЄєЇї : ",
    u"Переключим кодовую страницу на CP866 : ",
    u"Очистим дисплей : ",
    u"Установим курсор в позицию   X=10 , Y=2 : ",
    u"Установим курсор в позицию   X=5 , Y=1 : ",
    u"Установим курсор в позицию   X=0 , Y=0 : ",
    u"Установим статический курсор : ",
    u"Установим мигающий курсор : ",
    u"Выключим дисплей : ",
    u"Включим дисплей : ",
    u"Очистим дисплей : ",
    u"Чтение буфера клавиатуры (ENTER - конец теста клавиатуры, ESC - выход) : ",
    u"Установим на дискретных выходах значение: - 0xFF ",
    u"Считаем дискретные входы :",
    u"Установим на дискретных выходах значение: - 0x00 ",
    u"Считаем дискретные входы :",
    u"Даем команду синхронизированной выборки ",
    u"Считаем данные синхронизированной выборки: ",
    u"Считаем статус модуля: ",
    u"Считаем статус и установки вачдога: ",
    u"Установим  вачдог на 3 секунды : ",
    u"Считаем статус и установки вачдога: ",
    u"Посылаем команду сброса вачдога в течении 5 сек. ",
    u"Считаем статус модуля: ",
    u"Останавливаем сброс вачдога и ожидаем в течении 5 сек. ",
    u"Считаем статус модуля: ",
    u"Сбрасываем статус модуля: ",
    u"Считаем статус модуля: ",
    u"Деактивируем вачдог  : ",
    u"Считаем статус и установки вачдога: ",
    u"Помигаем подсветкой. ",
    u"Включим режим плавного управления подсветкой. ",
    u"И теперь плавно..... ",
    u"Выключим режим плавного управления подсветкой. ",
    u"Помигаем светодиодом пользователя. ",
    u"Попищим бузером. ",
};

struct Row {
    QString name, answer, status;
};

// The operator at the statistics window: watches the last row and answers
// the prompts as they appear.
class Operator {
public:
    // What the operator does at the keypad step once the keys show (or at once
    // when no keys are to be pressed).
    using KeyStepAnswer = std::function<void(StatisticsWindow&)>;

    Operator(PanelBench& bench, StatisticsWindow& stats) : bench_(bench), stats_(stats) {
        grid_ = stats.findChild<QTableWidget*>(QStringLiteral("stepGrid"));
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(2);
    }

    // Keys pressed on the panel during the keypad step, and how it is ended.
    std::vector<uint8_t> keys = {7, 12};
    KeyStepAnswer atKeyStep = [](StatisticsWindow& stats) {
        stats.reportGridKey(StatisticsWindow::EnterKey);
    };
    // What is done at a restart prompt; by default the panel is power-cycled
    // and a key pressed.
    std::function<void()> atPowerCycle;

    int powerCycles = 0;
    int progressAtKeyStep = -1; // the gauge when the keypad step came

private:
    void look() {
        const int row = grid_->rowCount() - 1;
        const QString name = grid_->item(row, 0) ? grid_->item(row, 0)->text() : QString();
        if (name == PanelTestRun::powerCycleText() && row != answeredRow_) {
            answeredRow_ = row;
            ++powerCycles;
            if (atPowerCycle) return atPowerCycle();
            bench_.bus().restartModule(bench_.panelId());
            stats_.reportGridKey(u' ');
        } else if (name == kKeyStep && row != answeredRow_) {
            if (!keysPressed_) {
                progressAtKeyStep = bench_.control<Gauge>("comprehensiveTestGauge")->progress();
                for (uint8_t key : keys)
                    bench_.bus().pressKey(bench_.panelId(), key);
                keysPressed_ = true;
            }
            QString expected;
            for (uint8_t key : keys)
                expected += u' ' + QString::number(key);
            const QString answer = grid_->item(row, 1) ? grid_->item(row, 1)->text() : QString();
            if (answer == expected || keys.empty()) {
                answeredRow_ = row;
                atKeyStep(stats_);
            }
        }
    }

    PanelBench& bench_;
    StatisticsWindow& stats_;
    QTableWidget* grid_;
    QTimer timer_;
    int answeredRow_ = -1;
    bool keysPressed_ = false;
};

// The bench with the statistics window the program creates beside the main
// window, and the test's short pauses.
struct RunBench {
    explicit RunBench(Protocol protocol, bool withPanel = true) : panel(protocol, withPanel) {
        panel.fmain().setOtherWindows(&stats, nullptr);
        test().setPauseLengthForTest(ShortPause);
    }
    HmiComprehensiveTest& test() { return *panel.page().comprehensiveTest(); }
    void start() { panel.control<QPushButton>("comprehensiveTestStartButton")->click(); }
    Gauge& gauge() { return *panel.control<Gauge>("comprehensiveTestGauge"); }
    QList<Row> rows() {
        auto* grid = stats.findChild<QTableWidget*>(QStringLiteral("stepGrid"));
        QList<Row> list;
        auto text = [grid](int r, int c) {
            return grid->item(r, c) ? grid->item(r, c)->text() : QString();
        };
        for (int r = 0; r < grid->rowCount(); ++r)
            list.append({text(r, 0), text(r, 1), text(r, 2)});
        return list;
    }

    StatisticsWindow stats; // gone after the window that refers to it
    PanelBench panel;
};

} // namespace

class ComprehensiveTest : public QObject {
    Q_OBJECT
private slots:
    void wholeRunOnAHealthyPanel_data() { AddProtocolRows(); }
    void wholeRunOnAHealthyPanel();
    void missingPanelStopsAfterTheFirstStep();
    void escapeEndsTheRunWithTheSummary();
    void closingTheMainWindowEndsAWait_data();
    void closingTheMainWindowEndsAWait();
};

void ComprehensiveTest::wholeRunOnAHealthyPanel() {
    QFETCH(Protocol, protocol);
    RunBench bench(protocol);
    const bool modbus = protocol == Protocol::Modbus;
    bench.panel.bus().setInputs(bench.panel.panelId(), 0x5A);
    Operator user(bench.panel, bench.stats);
    bench.start();
    // The click is over; the run goes on holding the line, and a second one cannot start.
    QVERIFY(bench.test().isRunning());
    QVERIFY(bench.panel.fmain().connection().isBusy());
    QVERIFY(!bench.panel.control<QPushButton>("comprehensiveTestStartButton")->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(!bench.test().isRunning(), kRunBoundMs);
    const QList<Row> rows = bench.rows();
    QList<Row> steps;
    int number = 0;
    QStringList expectedNames;
    for (const char16_t* name : kStepNames) {
        ++number;
        if (!modbus || (number != 10 && number != 18)) expectedNames << QString::fromUtf16(name);
    }
    QCOMPARE(rows.size(), expectedNames.size() + 3); // two blank lines (summary in the 2nd), empty
    for (int i = 0; i < expectedNames.size(); ++i)
        QCOMPARE(rows[i].name, expectedNames[i]);

    // MODBUS has no firmware read, letters or synchronized sample: N / A, not errors.
    auto status = [&](int step) {
        int index = step - 1;
        if (modbus) index -= (step > 10) + (step > 18);
        return rows[index].status;
    };
    auto answer = [&](int step) {
        int index = step - 1;
        if (modbus) index -= (step > 10) + (step > 18);
        return rows[index].answer;
    };
    const QList<int> notSupported = modbus ? QList<int>{2, 16, 17, 33, 34} : QList<int>{};
    for (int step = 1; step <= 52; ++step) {
        if (modbus && (step == 10 || step == 18)) continue;
        QCOMPARE(status(step),
                 notSupported.contains(step) ? QStringLiteral("N / A") : QStringLiteral("Done"));
    }
    QCOMPARE(answer(1), QStringLiteral("OPXDISP"));
    QCOMPARE(answer(28), QStringLiteral(" 7 12"));
    QCOMPARE(answer(30), QStringLiteral(" 90"));
    QCOMPARE(answer(35), QStringLiteral("Статус в норме!"));
    QCOMPARE(answer(38), QStringLiteral("Активен,3000 ms"));
    QCOMPARE(answer(40), QStringLiteral("Статус в норме!"));
    QCOMPARE(answer(42), QStringLiteral("Сработал вачдог!"));
    QCOMPARE(answer(44), QStringLiteral("Статус в норме!"));
    QCOMPARE(answer(46), QStringLiteral("Не активен,25500 ms"));
    if (!modbus) QCOMPARE(answer(34), QStringLiteral(" 90"));

    const Row& blank = rows[rows.size() - 3];
    QCOMPARE(blank.name, QStringLiteral(" "));
    const Row& summary = rows[rows.size() - 2];
    QCOMPARE(summary.name, QStringLiteral("ТЕСТ ЗАВЕРШЕН! "));
    QCOMPARE(summary.answer, QStringLiteral("Ошибок:"));
    QCOMPARE(summary.status, QStringLiteral("0"));
    QCOMPARE(bench.stats.errorCount(), 0);
    // MODBUS stores the watchdog settings until the panel restarts.
    QCOMPARE(user.powerCycles, modbus ? 2 : 0);
    QCOMPARE(bench.panel.panel().restarts, modbus ? 2u : 0u);
    QCOMPARE(bench.panel.reportsOf(MODPROTO_NOT_SUPPORTED), notSupported.size());
    // Every step before the keypad step advances it, but step 13 (and the
    // code-page steps advance it under MODBUS too).
    QCOMPARE(user.progressAtKeyStep, 26);
    QCOMPARE(bench.gauge().progress(), 47);
    QCOMPARE(bench.gauge().maxValue(), 47);

    // What the run leaves: in the program's shared state and on the panel.
    const PanelState& state = bench.panel.page().panelState();
    QCOMPARE(state.blinkingCursor, uint8_t(1));
    QCOMPARE(state.steadyCursor, uint8_t(0));
    QCOMPARE(state.displayOn, uint8_t(1));
    QCOMPARE(state.outputBits, uint8_t(0));
    const modsim::ModuleState panel = bench.panel.panel();
    // MODBUS: the power cycle after the watchdog step brings the saved mode back.
    QCOMPARE(panel.displayMode, uint8_t(modbus ? 0x4 : 0x5));
    QCOMPARE(panel.outputs, 0u);
    QCOMPARE(panel.backlightLevel, uint8_t(15));
    QVERIFY(!panel.backlightSmooth);
    QVERIFY(!panel.userLed);
    QCOMPARE(panel.buzzerTone, uint16_t(0));
    QVERIFY(!panel.watchdogEnabled);
    QVERIFY(!panel.watchdogExpired);
    QVERIFY(panel.keys.empty());
    // The line is free and the test can start again.
    QVERIFY(!bench.panel.fmain().connection().isBusy());
    QVERIFY(bench.panel.control<QPushButton>("comprehensiveTestStartButton")->isEnabled());
}

void ComprehensiveTest::missingPanelStopsAfterTheFirstStep() {
    RunBench bench(Protocol::Dcon, false);
    bench.start();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.test().isRunning(), kRunBoundMs);
    const QList<Row> rows = bench.rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].name, QString::fromUtf16(kStepNames[0]));
    QCOMPARE(rows[0].answer, QString());
    QCOMPARE(rows[0].status, QStringLiteral("Error"));
    QCOMPARE(rows[1].name,
             QStringLiteral("Модуль не отвечает или неверный адрес! Тест остановлен!"));
    QCOMPARE(rows[2].name, QString());
    QCOMPARE(bench.gauge().progress(), 0);
    // No summary: the error stays counted for the next run.
    QCOMPARE(bench.stats.errorCount(), 1);
    QVERIFY(bench.panel.statusShows(MODPROTO_NO_REPLY));
    QVERIFY(!bench.panel.fmain().connection().isBusy());
}

// Closing the statistics window in the keypad step answers Esc: the rest is
// skipped, the gauge shows full and the summary counts the errors so far.
void ComprehensiveTest::escapeEndsTheRunWithTheSummary() {
    RunBench bench(Protocol::Dcon);
    Operator user(bench.panel, bench.stats);
    user.keys = {};
    user.atKeyStep = [](StatisticsWindow& stats) { stats.close(); };
    bench.start();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.test().isRunning(), kRunBoundMs);
    const QList<Row> rows = bench.rows();
    QCOMPARE(rows.size(), 27 + 3);
    QCOMPARE(rows[26].name, QString::fromUtf16(kStepNames[26]));
    QCOMPARE(rows[27].name, QStringLiteral(" ")); // over the keypad step's name
    QCOMPARE(rows[27].status, QString());
    QCOMPARE(rows[28].name, QStringLiteral("ТЕСТ ЗАВЕРШЕН! "));
    QCOMPARE(rows[28].status, QStringLiteral("0"));
    QCOMPARE(bench.gauge().progress(), bench.gauge().maxValue());
    QCOMPARE(bench.panel.page().panelState().outputBits, uint8_t(0xFF)); // step 29 skipped
    QVERIFY(!bench.panel.fmain().connection().isBusy());
}

void ComprehensiveTest::closingTheMainWindowEndsAWait_data() {
    QTest::addColumn<Protocol>("protocol");
    QTest::newRow("keypad step") << Protocol::Dcon;
    QTest::newRow("power cycle") << Protocol::Modbus;
}

// The run ends where it waits: no further step, no summary, nothing held.
void ComprehensiveTest::closingTheMainWindowEndsAWait() {
    QFETCH(Protocol, protocol);
    RunBench bench(protocol);
    Operator user(bench.panel, bench.stats);
    user.keys = {};
    MainWindow& fmain = bench.panel.fmain();
    if (protocol == Protocol::Dcon) user.atKeyStep = [&fmain](StatisticsWindow&) { fmain.close(); };
    user.atPowerCycle = [&fmain] { fmain.close(); };
    bench.start();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.test().isRunning(), kRunBoundMs);
    const QList<Row> rows = bench.rows();
    const QString waitingRow =
        protocol == Protocol::Dcon ? kKeyStep : PanelTestRun::powerCycleText();
    QCOMPARE(rows.last().name, waitingRow);
    QCOMPARE(rows.last().status, QString());
    QVERIFY(!fmain.connection().isOpen());
    QVERIFY(!fmain.connection().isBusy());
    QCOMPARE(user.powerCycles, protocol == Protocol::Modbus ? 1 : 0);
}

MODTEST_GUI_MAIN(ComprehensiveTest)
#include "comprehensive_test.moc"
