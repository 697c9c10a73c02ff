// SPDX-License-Identifier: GPL-3.0-or-later
// The I-702x page against a simulated output module on a line of its own: the
// name read and the output commands reach the module over that line, and the
// main line is back on its own settings afterwards, after a failure too.
#include "controls/updown.h"
#include "gui_bench.h"
#include "panels/dac_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <modsim/bus.h>

using namespace guitest;

namespace {

// The name at `address` over the main line, or the result code as text.
QString NameOnMainLine(MainWindow& fmain, uint8_t address) {
    char name[30] = {};
    int32_t result = -1;
    ReadModuleName(fmain.connection().handle(), address, name, 0, &result);
    return result == 0 ? QString::fromLatin1(name) : QString::number(result);
}

QString StatusText(MainWindow& fmain) {
    return fmain.statusBar()->currentMessage();
}

} // namespace

class DacTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsTheNameOverItsOwnLine();
    void outputCommands_data();
    void outputCommands();
    void aDragSendsEveryPositionTheEndsNothing();
    void failuresStillBringTheMainLineBack_data();
    void failuresStillBringTheMainLineBack();
    void withTheMainLineClosedOneReport();
    void checksumsOfTheTwoRequests();
    void underModbusTheCommandGoesWithItsCrc();
    void timeoutTextThatIsNotANumber();

private:
    void Start();
    // The main line open on COM1 at 9600, where the panel at address 1 answers.
    void VerifyMainLineBack();
    QSlider* Slider() const { return Control<QSlider>(*fmain_, "dacOutputSlider"); }
    void Click(const char* button) {
        QTest::mouseClick(Control<QPushButton>(*fmain_, button), Qt::LeftButton);
    }
    modsim::ModuleState Dac() const { return dacBus_->state(dac_); }

    std::unique_ptr<modsim::Bus> mainBus_;
    std::unique_ptr<modsim::Bus> dacBus_;
    modsim::Bus::ModuleId dac_ = 0;
    std::unique_ptr<GuiBench> bench_;
    FmainPtr fmain_;
};

void DacTest::init() {
    mainBus_ = std::make_unique<modsim::Bus>();
    mainBus_->addModule("hmi@1:9600");
    dacBus_ = std::make_unique<modsim::Bus>();
    dac_ = dacBus_->addModule("dac@4:19200");
    dacBus_->addModule("dac@5:19200,crc");
    bench_ = std::make_unique<GuiBench>();
}

void DacTest::cleanup() {
    fmain_.reset();
    bench_.reset();
    dacBus_.reset();
    mainBus_.reset();
}

// The main line: COM1 at 9600. The page's line: COM2 at 19200. COM3 does not exist.
void DacTest::Start() {
    mainBus_->start();
    dacBus_->start();
    bench_->WriteSettings(SettingsLines(
        {"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=2", "SpeedI702x=6", "PortTimeout=20",
         "PortTimeoutI702x=20", "Protocol=DCON",
         "COM1=" + QByteArray::fromStdString(mainBus_->devicePath()),
         "COM2=" + QByteArray::fromStdString(dacBus_->devicePath()), "COM3=/nonexistent/tty"}));
    fmain_ = bench_->Start();
    fmain_->statusClearTimer()->stop();
    fmain_->show();
    QVERIFY(QTest::qWaitForWindowExposed(fmain_.get()));
    QVERIFY(fmain_->connection().isOpen());
    Selector(*fmain_, "dacModule")->setAddress(4);
}

void DacTest::VerifyMainLineBack() {
    const Connection& line = fmain_->connection();
    QVERIFY(line.isOpen());
    QVERIFY(!line.isSwapped());
    QCOMPARE(line.port(), 1);
    QCOMPARE(line.baud(), 9600);
    QCOMPARE(line.timeout(), 20);
    QCOMPARE(NameOnMainLine(*fmain_, 1), QStringLiteral("OPXDISP"));
}

void DacTest::readsTheNameOverItsOwnLine() {
    Start();
    Click("dacReadNameButton");
    QCOMPARE(Control<QLineEdit>(*fmain_, "dacModuleNameEdit")->text(), QStringLiteral("7024"));
    QCOMPARE(StatusText(*fmain_), QString());
    VerifyMainLineBack();
}

void DacTest::outputCommands_data() {
    QTest::addColumn<int>("start");      // the slider's position before
    QTest::addColumn<QString>("action"); // a button, or empty: the slider moved to `target`
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("command"); // as the module heard it, without CR
    QTest::addColumn<int>("output");      // hundredths of a percent of the span
    QTest::addColumn<QString>("volts");
    QTest::newRow("+5 V") << 2047 << "" << 3071 << "#040+050.00" << 5000 << "5";
    QTest::newRow("top") << 2047 << "" << 4095 << "#040+100.00" << 10000 << "10";
    QTest::newRow("bottom") << 2047 << "" << 0 << "#040-099.95" << -9995 << "-9.9951171875";
    QTest::newRow("one step below 0 V")
        << 2047 << "" << 2046 << "#040-000.04" << -4 << "-0.0048828125";
    QTest::newRow("button 0") << 3071 << "dacZeroButton" << 2047 << "#040+000.00" << 0 << "0";
    QTest::newRow("button >") << 2047 << "dacStepUpButton" << 2048 << "#040+000.04" << 4
                              << "0.0048828125";
    QTest::newRow("button <") << 0 << "dacStepDownButton" << 0 << "#040-099.95" << -9995
                              << "-9.9951171875"; // at the end: nothing new sent
}

void DacTest::outputCommands() {
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(int, target);
    QFETCH(QString, command);
    QFETCH(int, output);
    QFETCH(QString, volts);
    Start();
    Slider()->setValue(start);
    if (action.isEmpty())
        Slider()->setValue(target);
    else
        Click(action.toLatin1().constData());
    QCOMPARE(Slider()->value(), target);
    QCOMPARE(QString::fromStdString(Dac().lastDacCommand), command);
    QCOMPARE(Dac().dacOutput[0], output);
    QCOMPARE(Control<QLineEdit>(*fmain_, "dacVoltageEdit")->text(), volts);
    QCOMPARE(Slider()->toolTip(), QString::number(target - 2047));
    QCOMPARE(StatusText(*fmain_), QString());
    VerifyMainLineBack();
}

// Every position the slider passes through sends one command; past its ends
// there is no position to send.
void DacTest::aDragSendsEveryPositionTheEndsNothing() {
    Start();
    Slider()->setSliderDown(true); // a drag
    for (int position = 4090; position <= 4095; ++position)
        Slider()->setValue(position);
    Slider()->setSliderDown(false);
    QCOMPARE(Dac().requestsAnswered, 6u);
    Click("dacStepUpButton");
    QCOMPARE(Dac().requestsAnswered, 6u);
    Slider()->setValue(0);
    Click("dacStepDownButton");
    QCOMPARE(Dac().requestsAnswered, 7u);
    QCOMPARE(Dac().dacOutput[0], -9995);
    VerifyMainLineBack();
}

void DacTest::failuresStillBringTheMainLineBack_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("portClicks"); // steps up of the page's port arrows
    QTest::addColumn<QString>("message");
    QTest::newRow("module silent") << 9 << 0 << QStringLiteral("Ошибка при чтении порта");
    // The reason names the page's line, not the main line opened again since.
    QTest::newRow("line cannot open")
        << 4 << 1
        << QStringLiteral("Ошибка при открытии порта — COM3 (/nonexistent/tty): устройства "
                          "/nonexistent/tty нет (адаптер не подключен или имя неверно)");
}

void DacTest::failuresStillBringTheMainLineBack() {
    QFETCH(int, address);
    QFETCH(int, portClicks);
    QFETCH(QString, message);
    Start();
    Selector(*fmain_, "dacModule")->setAddress(static_cast<uint8_t>(address));
    for (int i = 0; i < portClicks; ++i)
        Control<UpDown>(*fmain_, "dacPortArrows")->stepUp();

    Click("dacReadNameButton");
    QVERIFY2(StatusText(*fmain_).endsWith(message), qPrintable(StatusText(*fmain_)));
    QCOMPARE(Control<QLineEdit>(*fmain_, "dacModuleNameEdit")->text(), QString());
    VerifyMainLineBack();

    fmain_->statusBar()->clearMessage();
    Slider()->setValue(3071);
    QVERIFY2(StatusText(*fmain_).endsWith(message), qPrintable(StatusText(*fmain_)));
    QCOMPARE(Dac().dacOutput[0], 0);
    VerifyMainLineBack();
    QVERIFY(bench_->Boxes.isEmpty());
}

// The page's line takes the main line's place: with the main line closed
// there is no place to take. One report per action, one for a whole drag,
// and no port opened.
void DacTest::withTheMainLineClosedOneReport() {
    Start();
    QCOMPARE(fmain_->connection().close(), 0);
    QSignalSpy opened(&fmain_->connection(), &Connection::stateChanged);
    // Every report counted and taken off the bar, so that a report repeating
    // the last one's text (within the same millisecond) is counted too.
    QStringList messages;
    connect(fmain_->statusBar(), &QStatusBar::messageChanged, fmain_.get(),
            [this, &messages](const QString& text) {
                if (text.isEmpty()) return;
                messages.append(text);
                fmain_->statusBar()->clearMessage();
            });
    const QString notDone =
        QStringLiteral("Команда не выполнена или не поддерживается устройством!");

    Click("dacReadNameButton");
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.last().endsWith(notDone));

    Slider()->setSliderDown(true);
    for (int position = 2048; position < 2060; ++position)
        Slider()->setValue(position);
    Slider()->setSliderDown(false);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(Control<QLineEdit>(*fmain_, "dacVoltageEdit")->text(), QStringLiteral("0.05859375"));

    Click("dacStepUpButton"); // a new action: reported again
    QCOMPARE(messages.size(), 3);
    QVERIFY(messages.last().endsWith(notDone));

    QCOMPARE(opened.size(), 0);
    QVERIFY(!fmain_->connection().isOpen());
    QCOMPARE(Dac().requestsAnswered, 0u);
    QVERIFY(bench_->Boxes.isEmpty());
}

// The name read goes with the page's own checksum setting (a found module's),
// the output command with the general functions' checksum box.
void DacTest::checksumsOfTheTwoRequests() {
    Start();
    ModuleSelector* dacModule = Selector(*fmain_, "dacModule");
    dacModule->setAddress(5); // requires the checksum
    dacModule->setChecksum(1);
    Click("dacReadNameButton");
    QCOMPARE(Control<QLineEdit>(*fmain_, "dacModuleNameEdit")->text(), QStringLiteral("7024"));

    const modsim::Bus::ModuleId checked = dacBus_->find(5);
    Slider()->setValue(3071); // the general box unchecked: not understood
    QVERIFY(StatusText(*fmain_).endsWith(QStringLiteral("Ошибка при чтении порта")));
    QCOMPARE(dacBus_->state(checked).dacOutput[0], 0);
    Selector(*fmain_, "generalModule")->checksumBox()->setChecked(true);
    Slider()->setValue(3072);
    QCOMPARE(dacBus_->state(checked).lastDacCommand, std::string("#050+050.04"));
    VerifyMainLineBack();
}

// The command goes through the selected protocol's send and read: under
// MODBUS the CRC follows the CR, which the module takes its line by, and the
// module's answer, carrying no CRC, is reported as a checksum error.
void DacTest::underModbusTheCommandGoesWithItsCrc() {
    Start();
    QTest::mouseClick(Control<QPushButton>(*fmain_, "protocolSwitchButton"), Qt::LeftButton);
    QCOMPARE(fmain_->connection().protocol(), int(Connection::Modbus));
    Slider()->setValue(3071);
    QCOMPARE(QString::fromStdString(Dac().lastDacCommand), QStringLiteral("#040+050.00"));
    QVERIFY(StatusText(*fmain_).endsWith(QStringLiteral("Ошибка контрольной суммы")));
    const Connection& line = fmain_->connection();
    QVERIFY(line.isOpen() && !line.isSwapped());
    QCOMPARE(line.baud(), 9600);
}

void DacTest::timeoutTextThatIsNotANumber() {
    Start();
    Control<QLineEdit>(*fmain_, "dacTimeoutEdit")->setText(QStringLiteral("1a5"));
    QCOMPARE(bench_->Boxes.size(), 1);
    QCOMPARE(fmain_->page<DacPage>()->line().timeout, 20);
}

MODTEST_GUI_MAIN(DacTest)
#include "dac_test.moc"
