// The result reporter: every known code's message behind a time stamp in the
// status bar, the box for any other code, and the 5-second clearing.
#include "gui_bench.h"

#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

using namespace guitest;

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void knownCodes_data();
    void knownCodes();
    void unknownCodes_data();
    void unknownCodes();
    void timerEmptiesTheStatusBar();

private:
    std::unique_ptr<TGuiBench> bench_;
    FmainPtr fmain_;
};

void ReportTest::initTestCase() {
    bench_ = std::make_unique<TGuiBench>();
    bench_->WriteSettings(SettingsLines({"Port=1", "Speed=5", "PortI702x=1", "SpeedI702x=1",
                                         "PortTimeout=20", "PortTimeoutI702x=20"}));
    fmain_ = bench_->Start();
    fmain_->statusClearTimer()->stop();
}

void ReportTest::cleanupTestCase() {
    fmain_.reset();
    bench_.reset();
}

void ReportTest::knownCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const std::pair<int, const char16_t*> table[] = {
        {-2, u"Необходимо перезагрузить модуль , чтобы изменения вступили в силу!"},
        {-1, u"Команда не выполнена или не поддерживается устройством!"},
        {1, u"Неверно указан номер порта"},
        {2, u"Неверно указана скорость порта"},
        {3, u"Неверно задан формат данных"},
        {4, u"Неверно задан формат четности"},
        {5, u"Неверно задан формат стоп-бит"},
        {6, u"Ошибка при открытии порта"},
        {10, u"Ошибка при закрытии порта"},
        {15, u"Порт не открыт "},
        {16, u"Ошибка при записи в порт"},
        {17, u"Ошибка при чтении порта"},
        {18, u"Ошибка эхотеста"},
        {19, u"Ошибка контрольной суммы"},
        {20, u"Ошибка в параметрах команды"},
        {21, u"Модуль вернул ошибку"},
        {41, u"Код 01  - ILLEGAL FUNCTION. (Полученный код функции не поддерживается.)"},
        {42, u"Код 02  - ILLEGAL DATA ADDRESS. (Адрес, указанный в поле данных, является "
             u"недопустимым для данного SLAVE устройства.)"},
        {43, u"Код 03  - ILLEGAL DATA VALUE. (Значения в поле данных недопустимы для данного "
             u"SLAVE устройства.)"},
        {44, u"Код 04  - FAILURE IN ASSOCIATED DEVICE. (SLAVE устройство не может ответить на "
             u"запрос или произошла авария.)"},
        {45, u"Код 05  - ACKNOWLEDGE. (SLAVE принял пакет и начал выполнять долговременную "
             u"операцию программирования.)"},
        {46, u"Код 06  - BUSY, REJECTED MESSAGE. (Пакет был принят без ошибок, но SLAVE в "
             u"данный момент выполняет долговременную операцию программирования.)"},
        {47, u"Код 07  - NAK-NEGATIVE ACKNOWLEDGMENT. (Функция программирования не может быть "
             u"выполнена.)"},
        {50, u"Ошибка смены протокола"},
    };
    for (const auto& [code, message] : table)
        QTest::addRow("%d", code) << code << QString::fromUtf16(message);
}

void ReportTest::knownCodes() {
    QFETCH(int, code);
    QFETCH(QString, message);
    fmain_->statusBar()->clearMessage();
    const QTime before = QTime::currentTime();
    fmain_->reportResult(code);
    const QTime after = QTime::currentTime();
    const auto match = QRegularExpression(QStringLiteral("^(\\d+):(\\d+):(\\d+):(\\d+) > (.*)$"))
                           .match(fmain_->statusBar()->currentMessage());
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(5), message);
    for (int i = 1; i <= 4; ++i) // no leading zeros
        QVERIFY(match.captured(i) == QString::number(match.captured(i).toInt()));
    const QTime stamp(match.captured(1).toInt(), match.captured(2).toInt(),
                      match.captured(3).toInt(), match.captured(4).toInt());
    QVERIFY(stamp.isValid());
    if (before <= after) QVERIFY(before <= stamp && stamp <= after); // not across midnight
    QVERIFY(bench_->Boxes.isEmpty());
}

void ReportTest::unknownCodes_data() {
    QTest::addColumn<int>("code");
    for (int code : {0, 7, 11, 22, 40, 48, 51, -3})
        QTest::addRow("%d", code) << code;
}

void ReportTest::unknownCodes() {
    QFETCH(int, code);
    bench_->Boxes.clear();
    fmain_->statusBar()->showMessage(QStringLiteral("earlier"));
    fmain_->reportResult(code);
    QCOMPARE(bench_->Boxes, QStringList{QStringLiteral("modtest|Неопознанная ошибка!")});
    QCOMPARE(fmain_->statusBar()->currentMessage(), QStringLiteral("earlier"));
}

void ReportTest::timerEmptiesTheStatusBar() {
    fmain_->reportResult(17);
    QVERIFY(!fmain_->statusBar()->currentMessage().isEmpty());
    fmain_->statusClearTimer()->setInterval(1); // the tick itself, without waiting 5 s
    fmain_->statusClearTimer()->start();
    QTRY_VERIFY(fmain_->statusBar()->currentMessage().isEmpty());
    fmain_->statusClearTimer()->stop();
}

MODTEST_GUI_MAIN(ReportTest)
#include "report_test.moc"
