// SPDX-License-Identifier: GPL-3.0-or-later
// The "Тест KBD" page against a simulated panel (hmi@1) and keypad module
// (keys@5): the five keypads, polling that presses and colours the keys that
// arrive, the last code and the buffer's fill, the poll period's range, the
// extra buffer, the PC speaker's click, the tone, a module that does not
// answer, and the way in from the search.
#include "controls/gauge.h"
#include "gui_bench.h"
#include "panels/kbd/keypad_layouts.h"
#include "panels/kbd/keypad_view.h"
#include "panels/kbd_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <modsim/bus.h>
#include <set>

using namespace guitest;

namespace {

// A bus with a panel at address 1 and a keypad module at 5, a main window opened on the bus's
// device over DCON, and the keyboard test page activated.
class KeyboardBench {
public:
    KeyboardBench() {
        panel = bus.addModule("hmi@1");
        keypad = bus.addModule("keys@5");
        bus.start();
        // COM1 is mapped to the simulated bus's device path, and AutoOpen with Port=1 lets the
        // window open it itself.
        bench_.WriteSettings(
            SettingsLines({"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=1", "SpeedI702x=1",
                           "PortTimeout=50", "PortTimeoutI702x=50", "Protocol=DCON",
                           "COM1=" + QByteArray::fromStdString(bus.devicePath())}));
        fmain_ = bench_.Start();
        // Stopping the clear timer keeps status bar messages in place, so the tests can check
        // whether one was shown.
        fmain_->statusClearTimer()->stop();
        fmain_->activatePage(&page());
    }
    ~KeyboardBench() { fmain_.reset(); } // closed before the bus goes

    MainWindow& fmain() { return *fmain_; }
    KbdPage& page() { return *fmain_->page<KbdPage>(); }
    template <class W> W* control(const char* name) { return Control<W>(*fmain_, name); }
    QToolButton* key(int position) { return page().keypad()->key(position); }
    // model is the index of the keypad radio button, e.g. 4 selects "keypadModel4".
    void select(uint8_t address, int model) {
        Selector(*fmain_, "keyboardTestModule")->setAddress(address);
        control<QRadioButton>(QStringLiteral("keypadModel%1").arg(model).toLatin1())->click();
    }
    void start() { control<QPushButton>("keyboardPollStartButton")->click(); }
    void stop() { control<QPushButton>("keyboardPollStopButton")->click(); }
    // Positions whose captions went red.
    std::set<int> seenKeys() {
        std::set<int> seen;
        // A key counts as seen when its caption colour equals the page's seen colour.
        for (int i = 0; i < KeypadLayout::kPositions; ++i)
            if (key(i)->palette().color(QPalette::ButtonText) == KeypadView::seenColour())
                seen.insert(i);
        return seen;
    }
    QString lastCode() { return control<QLineEdit>("lastKeyCodeEdit")->text(); }
    Gauge& fill() { return *control<Gauge>("keyBufferGauge"); }

    // The bus is declared first, so it is built before the bench and the window that open its
    // device.
    modsim::Bus bus;
    modsim::Bus::ModuleId panel = 0;
    modsim::Bus::ModuleId keypad = 0;
    GuiBench bench_;

private:
    FmainPtr fmain_;
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void layoutsTable();
    void keypadShowsTheChosenModel_data();
    void keypadShowsTheChosenModel();
    void arrivingKeysArePressedAndStayRed_data();
    void arrivingKeysArePressedAndStayRed();
    void pollPeriodIsHeldInItsRange_data();
    void pollPeriodIsHeldInItsRange();
    void aFullBufferSwitchesToTheExtraBuffer();
    void speakerClicksOncePerPress();
    void silentModuleEndsThePoll();
    void toneAndKeyClick();
    void searchOpensItForAKeypad();
};

// Every model: its visible keys carry distinct key numbers 1 to 30; the
// positions beyond have none.
void KeyboardTest::layoutsTable() {
    const auto& layouts = keypadLayouts();
    // Layout indices follow the radio buttons: 0 is OP-2040 and 4 is OP-KEYPAD.
    QCOMPARE(QString::fromUtf16(layouts[0].model), QStringLiteral("OP-2040"));
    QCOMPARE(QString::fromUtf16(layouts[4].model), QStringLiteral("OP-KEYPAD"));
    for (const KeypadLayout& layout : layouts) {
        std::set<int> codes;
        for (int i = 0; i < KeypadLayout::kPositions; ++i) {
            const uint8_t code = layout.keys[static_cast<std::size_t>(i)].code;
            // Positions past visibleKeys must have code 0, so no code maps to a hidden key.
            if (i >= layout.visibleKeys) {
                QCOMPARE(code, uint8_t(0));
                continue;
            }
            QVERIFY(code >= 1 && code <= 30);
            codes.insert(code);
            // keyPosition must invert the table: a key's code leads back to its position.
            QCOMPARE(keyPosition(layout, code), i);
        }
        // The number of distinct codes equals visibleKeys, so no code repeats within a layout.
        QCOMPARE(int(codes.size()), layout.visibleKeys);
        QCOMPARE(keyPosition(layout, 0), -1);
    }
    // OP-LCD2: the codes of OP-2050 under "Up"/"Down".
    for (int i = 0; i < KeypadLayout::kPositions; ++i) {
        QCOMPARE(layouts[3].keys[i].code, layouts[1].keys[i].code);
        QCOMPARE(QString::fromUtf16(layouts[3].keys[i].name),
                 i % 2 ? QStringLiteral("Down") : QStringLiteral("Up"));
    }
    // OP-2040 shows only 20 keys, so some of the codes 1 to 30 have no key; 6 is one of them.
    QCOMPARE(keyPosition(layouts[0], 6), -1); // OP-2040 has no key 6
}

void KeyboardTest::keypadShowsTheChosenModel_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<QString>("lastName");
    QTest::newRow("OP-2040") << 0 << 20 << 5 << QStringLiteral("Return");
    QTest::newRow("OP-2050") << 1 << 30 << 6 << QStringLiteral("Return");
    QTest::newRow("OP-4300") << 2 << 30 << 6 << QStringLiteral("Return");
    QTest::newRow("OP-LCD2") << 3 << 30 << 6 << QStringLiteral("Down");
    QTest::newRow("OP-KEYPAD") << 4 << 30 << 5 << QStringLiteral("Return");
}

void KeyboardTest::keypadShowsTheChosenModel() {
    QFETCH(int, model);
    QFETCH(int, visible);
    QFETCH(int, perRow);
    QFETCH(QString, lastName);
    KeyboardBench bench;
    bench.select(1, model);
    bench.start();
    for (int i = 0; i < KeypadLayout::kPositions; ++i) {
        QCOMPARE(Shown(bench.key(i)), i < visible);
        // Example: OP-2040 (5 per row), position 7 is column 2, row 1: (9 + 90, 21 + 38) = (99,
        // 59); with keys 40 by 33, this leaves 5-pixel gaps.
        QCOMPARE(bench.key(i)->pos(), QPoint(9 + 45 * (i % perRow), 21 + 38 * (i / perRow)));
        QCOMPARE(bench.key(i)->size(), QSize(40, 33));
    }
    // The last visible key shows its name as both caption and tooltip, e.g. "Down" on OP-LCD2.
    QCOMPARE(bench.key(visible - 1)->text(), lastName);
    QCOMPARE(bench.key(visible - 1)->toolTip(), lastName);
    QVERIFY(bench.seenKeys().empty());
    QVERIFY(bench.page().keypad()->isEnabled());
    bench.stop();
}

void KeyboardTest::arrivingKeysArePressedAndStayRed_data() {
    QTest::addColumn<bool>("onKeypad"); // the keypad module, else the panel
    QTest::newRow("panel OP-2050") << false;
    QTest::newRow("keypad OP-KEYPAD") << true;
}

void KeyboardTest::arrivingKeysArePressedAndStayRed() {
    QFETCH(bool, onKeypad);
    KeyboardBench bench;
    const auto module = onKeypad ? bench.keypad : bench.panel;
    // The panel at 1 is shown as OP-2050 (model 1), the keypad at 5 as OP-KEYPAD (model 4).
    bench.select(onKeypad ? 5 : 1, onKeypad ? 4 : 1);
    bench.start();
    QVERIFY(bench.page().isPolling());
    QVERIFY(!bench.control<QPushButton>("keyboardPollStartButton")->isEnabled());
    QVERIFY(bench.fmain().connection().isBusy());
    // A maximum of 8 is the gauge's scale for the normal buffer.
    QCOMPARE(bench.fill().maxValue(), 8);

    // Three keys in one read: each pressed, the last one's code shown.
    for (uint8_t code : {1, 30, 12})
        bench.bus.pressKey(module, code);
    QTRY_COMPARE(bench.fill().progress(), 3);
    // The last code is shown in decimal, then in hex: 12 gives "12 (0x0C)".
    QCOMPARE(bench.lastCode(), QStringLiteral("12 (0x0C)"));
    // Codes 1, 30 and 12 sit at positions 0, 29 and 26 on OP-KEYPAD and at 5, 24 and 6 on OP-2050.
    const std::set<int> seen = onKeypad ? std::set<int>{0, 29, 26} : std::set<int>{5, 24, 6};
    QCOMPARE(bench.seenKeys(), seen);
    for (int position : seen)
        QVERIFY(bench.key(position)->isChecked());
    // The next read finds the buffer empty: the keys go up, red stays.
    QTRY_VERIFY(!bench.key(*seen.begin())->isChecked());
    QCOMPARE(bench.fill().progress(), 0);
    QCOMPARE(bench.seenKeys(), seen);

    bench.stop();
    QVERIFY(!bench.page().isPolling());
    QVERIFY(bench.control<QPushButton>("keyboardPollStartButton")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("keyboardPollStopButton")->isEnabled());
    QVERIFY(!bench.page().keypad()->isEnabled());
    QVERIFY(!bench.fmain().connection().isBusy());
    QCOMPARE(bench.seenKeys(), seen); // until the next start
    // Once stopped, keys have no tooltip and cannot be checked.
    QCOMPARE(bench.key(0)->toolTip(), QString());
    QVERIFY(!bench.key(0)->isCheckable());
    bench.start();
    // A new start clears the red marks.
    QVERIFY(bench.seenKeys().empty());
    bench.stop();
}

void KeyboardTest::pollPeriodIsHeldInItsRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("used"); // empty: not a number, no poll
    // Periods are held between 100 and 10000; a too-short value becomes 100 and a too-long one
    // becomes 10000.
    QTest::newRow("too short") << QStringLiteral("50") << QStringLiteral("100");
    QTest::newRow("too long") << QStringLiteral("20000") << QStringLiteral("10000");
    // A negative value ends at the upper bound, 10000, not the lower one.
    QTest::newRow("negative") << QStringLiteral("-5") << QStringLiteral("10000");
    QTest::newRow("in range") << QStringLiteral("250") << QStringLiteral("250");
    QTest::newRow("not a number") << QStringLiteral("1x") << QString();
}

void KeyboardTest::pollPeriodIsHeldInItsRange() {
    QFETCH(QString, typed);
    QFETCH(QString, used);
    KeyboardBench bench;
    auto* period = bench.control<QLineEdit>("keyboardPollPeriodEdit");
    period->setText(typed);
    bench.start();
    if (used.isEmpty()) {
        // A period that is not a number gives one box, and the poll does not start.
        QCOMPARE(bench.bench_.Boxes.size(), 1);
        QVERIFY(!bench.page().isPolling());
        QVERIFY(bench.control<QPushButton>("keyboardPollStartButton")->isEnabled());
        QVERIFY(!bench.fmain().connection().isBusy());
        return;
    }
    QCOMPARE(period->text(), used);
    // The edit is rewritten with the value used, and the shared poller runs at that interval.
    QCOMPARE(bench.fmain().poller().interval(), used.toInt());
    bench.stop();
}

// More codes than the normal buffer holds: the gauge and the box follow.
void KeyboardTest::aFullBufferSwitchesToTheExtraBuffer() {
    KeyboardBench bench;
    int32_t result = -1;
    HMISetKBBufSize(bench.fmain().connection().handle(), 1, 1, 0, &result);
    // The call must return result 0 before the test goes on.
    QCOMPARE(result, 0);
    bench.select(1, 1);
    bench.start();
    QCOMPARE(bench.fill().maxValue(), 8);
    for (uint8_t code = 1; code <= 10; ++code)
        QVERIFY(bench.bus.pressKey(bench.panel, code));
    // The overflow makes the page switch the panel to its extended buffer, shown by a gauge
    // maximum of 15.
    QTRY_COMPARE(bench.fill().maxValue(), 15);
    QVERIFY(bench.control<QCheckBox>("extraKeyBufferBox")->isChecked());
    QVERIFY(Shown(bench.control<QToolButton>("keyboardOptionsMark")));
    QVERIFY(bench.bus.state(bench.panel).extendedKeyBuffer);
    // Codes 1 to 10 all have keys on OP-2050, so ten positions turn red.
    QCOMPARE(bench.seenKeys().size(), std::size_t(10));
    bench.stop();
    bench.start(); // the next start knows the large buffer
    QCOMPARE(bench.fill().maxValue(), 15);
    bench.stop();
}

void KeyboardTest::speakerClicksOncePerPress() {
    KeyboardBench bench;
    QSignalSpy clicks(&bench.page(), &KbdPage::speakerClicked);
    bench.control<QCheckBox>("pcSpeakerBox")->setChecked(true);
    bench.select(1, 1);
    bench.start();
    bench.bus.pressKey(bench.panel, 6);
    bench.bus.pressKey(bench.panel, 5);
    // Codes 6 and 5 arrive together and give a single click.
    QTRY_COMPARE(bench.fill().progress(), 2);
    QTRY_COMPARE(bench.fill().progress(), 0); // released
    QCOMPARE(clicks.size(), 1);
    bench.bus.pressKey(bench.panel, 4);
    QTRY_COMPARE(bench.lastCode(), QStringLiteral("4 (0x04)"));
    QCOMPARE(clicks.size(), 2);
    // A code without a key of the layout: shown, nothing pressed, no click.
    bench.stop();
    // Model 0 is OP-2040, which has no key for code 6.
    bench.select(1, 0);
    bench.start();
    bench.bus.pressKey(bench.panel, 6);
    QTRY_COMPARE(bench.lastCode(), QStringLiteral("6 (0x06)"));
    QVERIFY(bench.seenKeys().empty());
    QCOMPARE(clicks.size(), 2);
    bench.stop();
}

// A failed read ends the poll with "Error", not in the status bar.
void KeyboardTest::silentModuleEndsThePoll() {
    KeyboardBench bench;
    // No module sits at 0x33 (only 1 and 5 are on the bus), so the first read fails.
    bench.select(0x33, 0);
    bench.start();
    QTRY_VERIFY(!bench.page().isPolling());
    QCOMPARE(bench.lastCode(), QStringLiteral("Error"));
    // The failure shows only in the last-code edit, not in the status bar.
    QVERIFY(bench.fmain().statusBar()->currentMessage().isEmpty());
    QVERIFY(bench.control<QPushButton>("keyboardPollStartButton")->isEnabled());
    QVERIFY(!bench.fmain().connection().isBusy());
}

void KeyboardTest::toneAndKeyClick() {
    KeyboardBench bench;
    bench.select(5, 4);
    auto* mark = bench.control<QToolButton>("keyboardOptionsMark");
    bench.control<QCheckBox>("keyClickBox")->click();
    QVERIFY(bench.bus.state(bench.keypad).keyBeep);
    QVERIFY(Shown(mark));
    bench.control<QLineEdit>("toneFrequencyEdit")->setText(QStringLiteral("1500"));
    // Sending the tone clears the module's key click flag.
    bench.control<QPushButton>("toneOutputButton")->click();
    QCOMPARE(bench.bus.state(bench.keypad).buzzerTone, uint16_t(1500));
    QVERIFY(!bench.bus.state(bench.keypad).keyBeep);
    bench.bus.pressKey(bench.keypad, 3);
    bench.control<QPushButton>("toneResetButton")->click();
    const modsim::ModuleState state = bench.bus.state(bench.keypad);
    QCOMPARE(state.buzzerTone, uint16_t(0));
    QVERIFY(state.keys.empty());
    // The reset leaves the key click flag set again, matching the still-checked box.
    QVERIFY(state.keyBeep); // as the box says
    // A module that does not answer: reported, the mark goes.
    bench.select(0x33, 4);
    bench.control<QCheckBox>("extraKeyBufferBox")->click();
    QVERIFY(!Shown(mark));
    // Unlike a failed poll, a failed option write does put a message in the status bar.
    QVERIFY(!bench.fmain().statusBar()->currentMessage().isEmpty());
}

void KeyboardTest::searchOpensItForAKeypad() {
    KeyboardBench bench;
    KbdPage& page = bench.page();
    // OPXKEYS is the module name this page serves in a search.
    QCOMPARE(page.servedModuleName(), QStringLiteral("OPXKEYS"));
    page.selectFoundModule(5, 5, 0);
    page.readFoundModule();
    // The read of the found module fills its name, shows the name mark and selects the OP-KEYPAD
    // layout.
    QCOMPARE(bench.control<QLineEdit>("keyboardModuleNameEdit")->text(), QStringLiteral("OPXKEYS"));
    QVERIFY(Shown(bench.control<QToolButton>("keyboardNameMark")));
    QVERIFY(bench.control<QRadioButton>("keypadModel4")->isChecked());
    QCOMPARE(Selector(bench.fmain(), "keyboardTestModule")->address(), 5);
}

MODTEST_GUI_MAIN(KeyboardTest)
#include "keyboard_test.moc"
