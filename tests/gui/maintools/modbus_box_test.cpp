// SPDX-License-Identifier: GPL-3.0-or-later
// The MODBUS diagnostics against a simulated MODBUS panel: every sub-function
// of the list with its answer in hexadecimal, no function chosen, a failed
// run, and the box taking the terminal's place under MODBUS.
#include "main_tools_bench.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

using namespace guitest;

namespace {

QListWidget* List(MainToolsBench& bench) {
    return bench.control<QListWidget>("diagnosticList");
}

QString ResultText(MainToolsBench& bench) {
    return bench.control<QLineEdit>("diagnosticResultEdit")->text();
}

void Run(MainToolsBench& bench, int item) {
    List(bench)->setCurrentRow(item);
    bench.click("runDiagnosticButton");
}

// A sub-function sent by the test itself over the program's line.
void Diagnose(MainToolsBench& bench, uint8_t subFunction) {
    int32_t value = 0;
    int32_t result = -1;
    MBDiagnosticResult(bench.fmain().connection().handle(), 1, subFunction, &value, 0, &result);
}

} // namespace

class ModbusBoxTest : public QObject {
    Q_OBJECT
private slots:
    void eachFunctionShowsItsAnswer_data();
    void eachFunctionShowsItsAnswer();
    void noFunctionChosenSendsNothing();
    void failedRunKeepsTheLastAnswer();
    void theProtocolChoosesTheBox();
};

void ModbusBoxTest::eachFunctionShowsItsAnswer_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("busMessages"); // the module's count afterwards
    QTest::addColumn<bool>("listenOnly");
    // Before each run the counters were cleared and one request was refused
    // with an exception; the run itself is the second message counted.
    QTest::newRow("Return Query Data") << 0 << "0000" << 2 << false;
    QTest::newRow("Restart Comm Option") << 1 << "0000" << 0 << false;
    QTest::newRow("Return Diagnostic Register") << 2 << "0000" << 2 << false;
    QTest::newRow("Force Listen Mode Only") << 3 << "0000" << 2 << true;
    QTest::newRow("Clear Controls and Diagnostic Regs") << 4 << "0000" << 0 << false;
    QTest::newRow("Return Bus Message Count") << 5 << "0002" << 2 << false;
    QTest::newRow("Return Bus Comm. Error Count") << 6 << "0000" << 2 << false;
    QTest::newRow("Return Bus Exeption Error Count") << 7 << "0001" << 2 << false;
    QTest::newRow("Return Slave Message Count") << 8 << "0002" << 2 << false;
}

void ModbusBoxTest::eachFunctionShowsItsAnswer() {
    QFETCH(int, item);
    QFETCH(QString, hex);
    QFETCH(int, busMessages);
    QFETCH(bool, listenOnly);
    MainToolsBench bench({"hmi@1,modbus"}, "MODBUS");
    QCOMPARE(List(bench)->item(item)->text(), QString::fromLatin1(QTest::currentDataTag()));
    Diagnose(bench, 10); // clear the counters
    Diagnose(bench, 3);  // a sub-function the panel refuses
    Run(bench, item);
    QCOMPARE(ResultText(bench), QStringLiteral("Результат (HEX): ") + hex);
    QVERIFY(Shown(bench.control<QToolButton>("diagnosticMark")));
    QCOMPARE(bench.statusMessage(), QString());
    const modsim::ModuleState state = bench.module();
    QCOMPARE(int(state.counters.busMessages), busMessages);
    QCOMPARE(state.listenOnly, listenOnly);
}

void ModbusBoxTest::noFunctionChosenSendsNothing() {
    MainToolsBench bench({"hmi@1,modbus"}, "MODBUS");
    // Focus makes the first line current without choosing it.
    QListWidget* list = List(bench);
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                            QItemSelectionModel::NoUpdate);
    bench.click("runDiagnosticButton");
    QCOMPARE(bench.boxes().size(), 1);
    QVERIFY(bench.boxes().first().endsWith(QStringLiteral("|Не выбрана функция!")));
    QCOMPARE(ResultText(bench), QString());
    QVERIFY(!Shown(bench.control<QToolButton>("diagnosticMark")));
    QCOMPARE(int(bench.module().counters.busMessages), 0);
}

void ModbusBoxTest::failedRunKeepsTheLastAnswer() {
    MainToolsBench bench({"hmi@1,modbus"}, "MODBUS");
    Run(bench, 5);
    const QString answer = ResultText(bench);
    QVERIFY(answer.startsWith(QStringLiteral("Результат (HEX): ")));
    Selector(bench.fmain(), "generalModule")->setAddress(9); // nobody there
    Run(bench, 0);
    QCOMPARE(ResultText(bench), answer);
    QVERIFY(!Shown(bench.control<QToolButton>("diagnosticMark")));
    QCOMPARE(bench.statusMessage(), QStringLiteral("Ошибка при чтении порта"));
}

void ModbusBoxTest::theProtocolChoosesTheBox() {
    MainToolsBench bench({"hmi@1,modbus"}, "MODBUS");
    QWidget* modbus = bench.control<QWidget>("modbusBox");
    QWidget* terminal = bench.control<QWidget>("terminalBox");
    QVERIFY(Shown(modbus));
    QVERIFY(!Shown(terminal));
    bench.click("protocolSwitchButton");
    QVERIFY(!Shown(modbus));
    QVERIFY(Shown(terminal));
}

MODTEST_GUI_MAIN(ModbusBoxTest)
#include "modbus_box_test.moc"
