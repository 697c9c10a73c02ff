// SPDX-License-Identifier: GPL-3.0-or-later
// The panel page's display box against a simulated panel: line texts,
// clearing, the pattern editor and its store, code page, Ukrainian letters,
// display mode, backlight, cursor and the display test, under DCON and MODBUS;
// texts and numbers the page must refuse; what a missing panel gives.
#include "codec.h"
#include "controls/gauge.h"
#include "controls/updown.h"
#include "hmi_bench.h"
#include "panels/hmi/number_field.h"
#include "panels/hmi/panel_text.h"
#include "panels/hmi/pattern_editor.h"
#include "settings/strict_int.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <functional>

using namespace hmitest;

namespace {

std::string Cp1251Text(const QString& text) {
    // Gives the bytes the panel should hold. Windows-1251 uses one byte per Cyrillic letter, so
    // "Привет" becomes 6 bytes.
    return Cp1251::encode(text).toStdString();
}

// A 20-column LCD line: `text` at `column`, blanks around it.
std::string LcdLine(int column, const std::string& text) {
    // std::string::replace at `column` lets text that runs past 20 lengthen the line. For example,
    // LcdLine(16, "ABCD") gives 16 blanks then ABCD, 20 in all.
    std::string line(20, ' ');
    line.replace(static_cast<std::size_t>(column), text.size(), text);
    return line;
}

void SetField(PanelBench& bench, const char* name, const QString& text) {
    // Sets the field's text directly, bypassing its arrows, so values outside their range can be
    // entered.
    bench.control<NumberField>(name)->edit()->setText(text);
}

QLineEdit* LineEdit(PanelBench& bench, int line) {
    // Lines are numbered 0 to 3, matching the edits lcdLineEdit0 to lcdLineEdit3.
    return bench.control<QLineEdit>(QStringLiteral("lcdLineEdit%1").arg(line).toLatin1());
}

QRgb PixelAt(PatternEditor* editor, int column, int row) {
    // Samples the rendered colour at the centre of a cell, so it checks what the editor shows, not
    // its stored pattern.
    return editor->grab().toImage().pixel(editor->cellRect(column, row).center());
}

} // namespace

// Each test builds its own PanelBench, so every row gets a fresh simulated bus and program. The
// _data slots run a test under both protocols; the two tests without one run on DCON alone.
class DisplayTest : public QObject {
    Q_OBJECT
private slots:
    void linesAreWrittenAtTheirColumns_data() { AddProtocolRows(); }
    void linesAreWrittenAtTheirColumns();
    void lineTextsThePageRefuses();
    void patternEditorDrawsTogglesAndStores_data() { AddProtocolRows(); }
    void patternEditorDrawsTogglesAndStores();
    void codePageAndUkrainianLetters_data() { AddProtocolRows(); }
    void codePageAndUkrainianLetters();
    void displayModeFollowsTheSharedFlags_data() { AddProtocolRows(); }
    void displayModeFollowsTheSharedFlags();
    void backlightAndCursor_data() { AddProtocolRows(); }
    void backlightAndCursor();
    void displayTestDrawsBarsAlongEveryLine_data() { AddProtocolRows(); }
    void displayTestDrawsBarsAlongEveryLine();
    void missingPanel();
};

void DisplayTest::linesAreWrittenAtTheirColumns() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    SetField(bench, "lcdColumnField1", QStringLiteral("3"));
    // Column field 2 starts at 0, so one step up puts it at 1. Field 0 is left at 0.
    bench.control<NumberField>("lcdColumnField2")->arrows()->stepUp();
    SetField(bench, "lcdColumnField3", QStringLiteral("16"));

    QTest::keyClicks(LineEdit(bench, 0), "Hi"); // each keystroke rewrites the line
    LineEdit(bench, 1)->setText(QStringLiteral("Привет"));
    LineEdit(bench, 2)->setText(QStringLiteral("Єє"));
    LineEdit(bench, 3)->setText(QStringLiteral("ABCD"));
    QCOMPARE(bench.lcdLine(0), LcdLine(0, "Hi"));
    // "Привет" at column 3 is 3 blanks, its 6 bytes, then 11 blanks.
    QCOMPARE(bench.lcdLine(1), LcdLine(3, Cp1251Text(QStringLiteral("Привет"))));
    QCOMPARE(bench.lcdLine(2), LcdLine(1, Cp1251Text(QStringLiteral("Єє"))));
    QCOMPARE(bench.lcdLine(3), LcdLine(16, "ABCD"));
    for (int line = 0; line < 4; ++line)
        QVERIFY(Shown(
            bench.control<QToolButton>(QStringLiteral("lcdLineMark%1").arg(line).toLatin1())));

    // Clearing empties the edits without writing empty lines, then clears.
    bench.control<QPushButton>("clearDisplayButton")->click();
    for (int line = 0; line < 4; ++line) {
        QCOMPARE(LineEdit(bench, line)->text(), QString());
        QCOMPARE(bench.lcdLine(line), std::string(20, ' '));
    }
    QVERIFY(Shown(bench.control<QToolButton>("clearDisplayMark")));
    // No status-bar message at all since start-up, so no write reported an error.
    QVERIFY(bench.reports().isEmpty());
}

void DisplayTest::lineTextsThePageRefuses() {
    PanelBench bench(Protocol::Dcon);
    auto* mark = bench.control<QToolButton>("lcdLineMark0");
    LineEdit(bench, 0)->setText(QStringLiteral("Ok"));
    QVERIFY(Shown(mark));
    // A character with no Windows-1251 byte: a message, nothing sent.
    LineEdit(bench, 0)->setText(QStringLiteral("Ok ✓"));
    // The caption is "modtest". Exactly one box means that setting "Ok" earlier showed none.
    QCOMPARE(bench.boxes(), QStringList{"modtest|" + unsendableCharacterMessage("✓")});
    QVERIFY(!Shown(mark));
    QCOMPARE(bench.lcdLine(0), LcdLine(0, "Ok"));
    // A column that is not a number: the conversion box, nothing sent.
    SetField(bench, "lcdColumnField0", QStringLiteral("2x"));
    LineEdit(bench, 0)->setText(QStringLiteral("New"));
    QCOMPARE(bench.boxes().last(), "modtest|" + conversionErrorText("2x"));
    QCOMPARE(bench.lcdLine(0), LcdLine(0, "Ok"));
    // A number beyond the arrows' range is held at their end.
    SetField(bench, "lcdColumnField0", QStringLiteral("25"));
    LineEdit(bench, 0)->setText(QStringLiteral("X"));
    QCOMPARE(bench.control<NumberField>("lcdColumnField0")->edit()->text(), QStringLiteral("20"));
    QCOMPARE(bench.lcdLine(1), LcdLine(0, "X")); // column 20 of line 0 runs on into line 1
    QCOMPARE(bench.boxes().size(), 2);
}

void DisplayTest::patternEditorDrawsTogglesAndStores() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    auto* editor = bench.control<PatternEditor>("patternEditor");
    const auto at = [&](int column, int row) { return editor->cellRect(column, row).center(); };
    QCOMPARE(editor->toolTip(), QStringLiteral("Нарисуйте свой символ :-)"));

    // Double-clicking cell (column, row) toggles pattern index row x 5 + column. Cell (2,7) is
    // index 37, and the tooltip gives it 1-based as "3 8".
    QTest::mouseClick(editor, Qt::LeftButton, {}, at(4, 4)); // draws every cell dark
    const QRgb dark = PixelAt(editor, 1, 1);
    QTest::mouseDClick(editor, Qt::LeftButton, {}, at(2, 7));
    QCOMPARE(editor->pattern()[37], uint8_t(1));
    QCOMPARE(editor->toolTip(), QStringLiteral("Поз: 3 8"));
    QTest::mouseDClick(editor, Qt::LeftButton, {}, at(2, 7));
    QCOMPARE(editor->pattern()[37], uint8_t(0));
    QTest::mouseDClick(editor, Qt::LeftButton, {}, at(2, 7));
    QTest::mouseDClick(editor, Qt::LeftButton, {}, at(1, 1));
    // Arrow keys move the selection (and draw no cell).
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right})
        QTest::keyClick(editor, key);
    // The selection moves from the last double-clicked cell (1,1), down twice and right once, to
    // (2,3), shown 1-based as "3 4".
    QCOMPARE(editor->toolTip(), QStringLiteral("Поз: 3 4"));
    QCOMPARE(PixelAt(editor, 1, 1), dark); // a toggled dot shows at the next single click
    QTest::mouseClick(editor, Qt::LeftButton, {}, at(4, 4));
    QCOMPARE(PixelAt(editor, 1, 1), bench.fmain().dotOnPicture().toImage().pixel(5, 5));

    bench.control<NumberField>("patternSlotField")->arrows()->stepUp();
    bench.control<QLineEdit>("patternCharacterEdit")->setText(QStringLiteral("Жук"));
    bench.control<QPushButton>("storePatternButton")->click();
    // Each row is a byte with column c at bit 0x10 >> c: dot (1,1) gives 0x08 in row 1, dot (2,7)
    // gives 0x04 in row 7.
    const std::array<uint8_t, 8> rows = {0, 0x08, 0, 0, 0, 0, 0, 0x04};
    QCOMPARE(bench.panel().patterns[1].rows, rows);
    // MODBUS stores the dots only: the character is not part of its request.
    QCOMPARE(bench.panel().patterns[1].code, uint8_t(bench.modbus() ? 0 : 0xC6));
    QVERIFY(Shown(bench.control<QToolButton>("patternMark")));
    if (bench.modbus()) return;
    bench.control<QLineEdit>("patternCharacterEdit")->clear(); // an empty character is 0
    // One more step puts the store in slot 2. The editor keeps its dots after storing, so the rows
    // are unchanged.
    bench.control<NumberField>("patternSlotField")->arrows()->stepUp();
    bench.control<QPushButton>("storePatternButton")->click();
    QCOMPARE(bench.panel().patterns[2], (modsim::CharPattern{0, rows}));
}

void DisplayTest::codePageAndUkrainianLetters() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    auto* slider = bench.control<QSlider>("codePageSlider");
    slider->setValue(1);
    QCOMPARE(bench.panel().codePage, 1);
    QVERIFY(Shown(bench.control<QToolButton>("codePageMark")));
    slider->setValue(0);
    QCOMPARE(bench.panel().codePage, 0);

    auto* letter = bench.control<QLineEdit>("ukrainianLetterEdit");
    QCOMPARE(letter->text(), QStringLiteral("Є"));
    auto* arrows = bench.control<UpDown>("ukrainianLetterArrows");
    for (int i = 0; i < 4; ++i)
        arrows->stepUp();
    QCOMPARE(letter->text(), QStringLiteral("ї"));
    SetField(bench, "ukrainianSlotField", QStringLiteral("5"));
    auto* mark = bench.control<QToolButton>("ukrainianLettersMark");
    // Slot 5 was set just before, so slot 5 receives the letter ї, Windows-1251 byte 0xBF.
    bench.control<QPushButton>("replaceLetterButton")->click();
    if (bench.modbus()) { // the MODBUS firmware has no letter replacement
        QVERIFY(bench.statusShows(MODPROTO_NOT_SUPPORTED));
        QVERIFY(!Shown(mark));
        // The status is cleared so the next check sees the second button's own message.
        bench.clearStatus();
        bench.control<QPushButton>("replaceAllLettersButton")->click();
        QVERIFY(bench.statusShows(MODPROTO_NOT_SUPPORTED));
        return;
    }
    QCOMPARE(bench.panel().patterns[5].code, uint8_t(0xBF));
    QVERIFY(Shown(mark));
    bench.control<QPushButton>("replaceAllLettersButton")->click();
    const modsim::ModuleState panel = bench.panel();
    // Slots 0 to 3 receive the Windows-1251 bytes of Є, є, Ї and ї.
    QCOMPARE((std::array{panel.patterns[0].code, panel.patterns[1].code, panel.patterns[2].code,
                         panel.patterns[3].code}),
             (std::array<uint8_t, 4>{0xAA, 0xBA, 0xAF, 0xBF}));
    QVERIFY(bench.reports().isEmpty());
}

void DisplayTest::displayModeFollowsTheSharedFlags() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    PanelState& state = bench.page().panelState();
    QCOMPARE((std::array{state.blinkingCursor, state.steadyCursor, state.displayOn}),
             (std::array<uint8_t, 3>{0, 1, 1}));
    struct Step {
        const char* box;
        uint8_t mode; // the panel's mode afterwards: 1 blinking, 2 steady, 4 display on
    };
    // The mode starts at 6, steady plus on. The steps then give 6+1 = 7, 7-4 = 3, 3-2 = 1 and 1+4
    // = 5, and the flags end as blinking on, steady off, display on.
    for (const Step& step : {Step{"blinkingCursorBox", 7}, Step{"displayOnBox", 3},
                             Step{"steadyCursorBox", 1}, Step{"displayOnBox", 5}}) {
        bench.control<QCheckBox>(step.box)->click();
        QCOMPARE(bench.panel().displayMode, step.mode);
    }
    QCOMPARE((std::array{state.blinkingCursor, state.steadyCursor, state.displayOn}),
             (std::array<uint8_t, 3>{1, 0, 1}));
    // The scripted test changes the flags alone; the next send takes them.
    state.steadyCursor = 1;
    bench.control<QCheckBox>("saveDisplayModeBox")->click();
    // The set flags give 1+2+4 = 7.
    QCOMPARE(bench.panel().displayMode, uint8_t(7));
    // Only DCON carries the store flag.
    QCOMPARE(bench.panel().savedDisplayMode, uint8_t(bench.modbus() ? 4 : 7));
    QVERIFY(bench.reports().isEmpty());
}

void DisplayTest::backlightAndCursor() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    auto* on = bench.control<QCheckBox>("backlightBox");
    auto* slider = bench.control<QSlider>("backlightSlider");
    QVERIFY(on->isChecked());
    QVERIFY(!slider->isEnabled());
    on->click(); // on/off mode: level 1 is off
    // These checks read the simulated panel, not the checkbox, so they show what was actually
    // sent.
    QVERIFY(!bench.panel().backlightOn);
    on->click(); // ... level 0 on
    QVERIFY(bench.panel().backlightOn);

    bench.control<QCheckBox>("smoothBacklightBox")->click();
    QVERIFY(slider->isEnabled());
    slider->setValue(9);
    QCOMPARE(bench.panel().backlightLevel, uint8_t(9));
    QVERIFY(bench.panel().backlightOn);
    slider->setValue(0); // smooth mode: level 0 is dark
    QVERIFY(!bench.panel().backlightOn);
    slider->setValue(4);
    on->click(); // smooth mode sends the slider's level
    QCOMPARE(bench.panel().backlightLevel, uint8_t(4));
    QVERIFY(bench.panel().backlightOn);

    // Column 19 is the last of a 20-column line.
    SetField(bench, "cursorColumnField", QStringLiteral("19"));
    bench.control<NumberField>("cursorRowField")->arrows()->stepDown(); // held at 0
    bench.control<QPushButton>("setCursorButton")->click();
    // Stepping down from 0 stays at 0, so the row sent is 0.
    QCOMPARE(std::pair(bench.panel().cursorRow, bench.panel().cursorColumn), std::pair(0, 19));
    SetField(bench, "cursorRowField", QStringLiteral("3"));
    bench.control<QPushButton>("setCursorButton")->click();
    QCOMPARE(std::pair(bench.panel().cursorRow, bench.panel().cursorColumn), std::pair(3, 19));
    SetField(bench, "cursorRowField", QStringLiteral("one"));
    bench.control<QPushButton>("setCursorButton")->click();
    QCOMPARE(bench.boxes(), QStringList{"modtest|" + conversionErrorText("one")});
    // The failed conversion sends nothing, so the panel keeps row 3 from the previous set.
    QCOMPARE(bench.panel().cursorRow, 3);
    QVERIFY(bench.reports().isEmpty());
}

void DisplayTest::displayTestDrawsBarsAlongEveryLine() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    // The line write is made first. The request count is taken after it, so that write is not
    // included.
    LineEdit(bench, 0)->setText(QStringLiteral("x")); // the display geometry is known
    const unsigned before = bench.panel().requestsAnswered;
    auto* button = bench.control<QPushButton>("displayTestButton");
    button->click();

    // 5 pattern stores, a clear, 4 x 19 x 5 line writes, 5 more stores.
    QCOMPARE(bench.panel().requestsAnswered - before, 391u);
    for (int line = 0; line < 4; ++line)
        QCOMPARE(bench.lcdLine(line), std::string(19, '4') + ' ');
    // 0x1F sets all 5 dot columns of a row, so every stored slot is a solid block.
    const modsim::CharPattern block{0, {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}};
    for (int slot = 0; slot < 5; ++slot)
        QCOMPARE(bench.panel().patterns[static_cast<std::size_t>(slot)], block);
    auto* gauge = bench.control<Gauge>("displayTestGauge");
    QCOMPARE(gauge->maxValue(), 78);
    QCOMPARE(gauge->progress(), 78);
    QCOMPARE(button->text(), QStringLiteral("Поехали"));
    QVERIFY(bench.reports().isEmpty());
}

// Each group's failure: the report, its success mark hidden. The display test
// marks failed pattern stores on its button instead.
void DisplayTest::missingPanel() {
    // With false no panel is added, so no request gets a reply.
    PanelBench bench(Protocol::Dcon, false);
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* mark; // "" when the group has none
    };
    const std::vector<Case> cases = {
        {"line", [&] { LineEdit(bench, 2)->setText(QStringLiteral("A")); }, "lcdLineMark2"},
        {"clear", [&] { bench.control<QPushButton>("clearDisplayButton")->click(); },
         "clearDisplayMark"},
        {"pattern", [&] { bench.control<QPushButton>("storePatternButton")->click(); },
         "patternMark"},
        {"code page", [&] { bench.control<QSlider>("codePageSlider")->setValue(1); },
         "codePageMark"},
        {"letters", [&] { bench.control<QPushButton>("replaceAllLettersButton")->click(); },
         "ukrainianLettersMark"},
        {"mode", [&] { bench.control<QCheckBox>("blinkingCursorBox")->click(); }, ""},
        {"backlight", [&] { bench.control<QCheckBox>("backlightBox")->click(); }, ""},
        {"cursor", [&] { bench.control<QPushButton>("setCursorButton")->click(); }, ""},
    };
    for (const Case& c : cases) {
        // The count is read before each case, so every case must add exactly one no-reply report
        // of its own.
        const int reports = bench.reportsOf(MODPROTO_NO_REPLY);
        // `*c.mark` is false only for the empty string, so groups without a mark skip the mark
        // check.
        QToolButton* mark = *c.mark ? bench.control<QToolButton>(c.mark) : nullptr;
        // The mark is shown first, so a failure that hides it can be seen.
        if (mark) mark->show();
        c.act();
        QVERIFY2(bench.reportsOf(MODPROTO_NO_REPLY) == reports + 1, c.what);
        if (mark) QVERIFY2(!Shown(mark), c.what);
    }

    auto* button = bench.control<QPushButton>("displayTestButton");
    const int reports = bench.reportsOf(MODPROTO_NO_REPLY);
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Ошибка"));
    // The gauge still reaches its end when every write fails.
    QCOMPARE(bench.control<Gauge>("displayTestGauge")->progress(), 78);
    // 380 = 4 lines x 19 columns x 5 line writes. The pattern stores and the clear add no no-reply
    // reports here.
    QCOMPARE(bench.reportsOf(MODPROTO_NO_REPLY) - reports, 380); // the line writes only
}

MODTEST_GUI_MAIN(DisplayTest)
#include "display_test.moc"
