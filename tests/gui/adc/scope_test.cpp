// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope against a simulated analog module: which trace a channel
// lands in and in which colour, what stays on the plot between runs, the
// channel range and points rules, the Y limits, the histogram, the failed
// read, a run ending within one read, the CSV of a batch, zoom and pan.
#include "adc_fixture.h"
#include "panels/adc/acquisition_rate.h"
#include "panels/adc/colour_box.h"
#include "panels/adc/histogram.h"
#include "panels/adc/xy_plot.h"
#include "panels/main_page.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>

using namespace adctest;

namespace {

// The oscilloscope box of the ADC page, reached through the main window's typed page lookup.
OscilloscopeBox& Scope(MainWindow& fmain) {
    return *fmain.page<AdcPage>()->oscilloscope();
}

XYPlot& Plot(MainWindow& fmain) {
    return *Scope(fmain).plot();
}

// The last channel is raised first and never lowered there; it is lowered only once the first
// channel stands at its target. The last channel may not go below the first, so stepping it down
// past the first would never reach `last` and ClickArrows would keep stepping. Example: from 5-6
// to 0-3, last stays 6, first goes to 0, then last goes down to 3.
void SetRange(MainWindow& fmain, int first, int last) {
    auto* firstArrows = Control<UpDown>(fmain, "scopeFirstChannelArrows");
    auto* lastArrows = Control<UpDown>(fmain, "scopeLastChannelArrows");
    ClickArrows(lastArrows, std::max(last, lastArrows->position()));
    ClickArrows(firstArrows, first);
    ClickArrows(lastArrows, last);
}

// Setting the text is enough: the page clamps or rejects it at once, as the points test shows.
void SetPoints(MainWindow& fmain, int points) {
    Control<QLineEdit>(fmain, "scopePointsEdit")->setText(QString::number(points));
}

// Clicks Start, lets `batches` batches be drawn, then clicks Stop; returns
// once the run is over, with the number of batches drawn.
int RunBatches(MainWindow& fmain, int batches) {
    // Counted from batchDrawn; Stop is clicked from inside the handler when the count reaches
    // `batches`, so the run stops after exactly that batch.
    int drawn = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&Scope(fmain), &OscilloscopeBox::batchDrawn, [&] {
            if (++drawn == batches) Control<QPushButton>(fmain, "scopeStopButton")->click();
        });
    Control<QPushButton>(fmain, "scopeStartButton")->click();
    // Waits up to 10 s for the run to end; a run that fails ends by itself and returns fewer
    // batches, 0 in the failed-read test.
    if (!QTest::qWaitFor([&] { return !Scope(fmain).isRunning(); }, 10000))
        QTest::qFail("the run did not end", __FILE__, __LINE__);
    // The handler captures `drawn` and `fmain` by reference, so it must go before they leave scope
    // and before a later run in the same test could reach it.
    QObject::disconnect(counting);
    return drawn;
}

// The expected trace when a channel reads the same simulated value at every cycle.
QVector<double> Flat(int count, double value) {
    return QVector<double>(count, value);
}

// The state after a run has fully ended: Start enabled, Stop disabled, histogram hidden, line not
// busy and scope not running.
bool Idle(MainWindow& fmain) {
    return Control<QPushButton>(fmain, "scopeStartButton")->isEnabled() &&
           !Control<QPushButton>(fmain, "scopeStopButton")->isEnabled() &&
           !Shown(Control<QWidget>(fmain, "scopeHistogram")) && !fmain.connection().isBusy() &&
           !Scope(fmain).isRunning();
}

} // namespace

class ScopeTest : public QObject {
    Q_OBJECT
private slots:
    void histogramBins_data();
    void histogramBins();
    void rateText_data();
    void rateText();
    void rangeIsDrawnFromTraceZeroInTheSlotsColours();
    void shorterRunLeavesTheOtherTraces();
    void newColourOnlyForTracesCreatedLater();
    void channelRangeRules();
    void pointsAreHeldWithinTheTable_data();
    void pointsAreHeldWithinTheTable();
    void limitsAndAutoScale();
    void singleChannelDrawsTheHistogram();
    void failedReadEndsTheRunUndrawn_data();
    void failedReadEndsTheRunUndrawn();
    void stopWithinOneReadDrawsOnlyWhatWasRead();
    void runEndsWithoutTheLine_data();
    void runEndsWithoutTheLine();
    void csvOfTheNewestBatch();
    void zoomHoldsUntilDoubleClick();
};

// ---- Pure pieces.

void ScopeTest::histogramBins_data() {
    // A histogram has 11 bins, reading r falls in bin r - mean + 5, readings outside 0..10 are
    // dropped, and the final reading is never binned. For "spread" the mean is 82 / 6 = 13, so 9
    // lands in bin 1, the two 10s in bin 2, 11 in bin 3 and 12 in bin 4.
    QTest::addColumn<QList<int>>("readings");
    QTest::addColumn<int>("mean");
    QTest::addColumn<QList<int>>("bins");
    QTest::addColumn<int>("peak");
    // The last reading counts in the mean only.
    QTest::newRow("spread") << QList<int>{10, 11, 12, 9, 10, 30} << 13
                            << QList<int>{0, 1, 2, 1, 1, 0, 0, 0, 0, 0, 0} << 2;
    // Four 7s: only three are binned, all in bin 5, which is the peak.
    QTest::newRow("all at the mean")
        << QList<int>{7, 7, 7, 7} << 7 << QList<int>{0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0} << 5;
    // The sum -3 over 2 readings is -1.5, which gives -1, not -2; -1 lands in bin 5 and -2, the
    // final reading, is not binned.
    QTest::newRow("mean truncated toward zero")
        << QList<int>{-1, -2} << -1 << QList<int>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0} << 5;
    // Mean 25 / 5 = 5; bins 4 and 6 each hold 2, and the peak is the lower index, 4.
    QTest::newRow("tie: lowest bin")
        << QList<int>{4, 6, 4, 6, 5} << 5 << QList<int>{0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0} << 4;
    // With mean 0, -5 and 5 fill bins 0 and 10, -6 and 6 fall outside, and the final 0 is not
    // binned.
    QTest::newRow("edges and beyond")
        << QList<int>{-5, 5, -6, 6, 0} << 0 << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1} << 0;
    // A single reading only sets the mean; with every bin empty the peak is bin 0.
    QTest::newRow("one reading") << QList<int>{3} << 3 << QList<int>(11, 0) << 0;
}

void ScopeTest::histogramBins() {
    QFETCH(QList<int>, readings);
    QFETCH(int, mean);
    QFETCH(QList<int>, bins);
    QFETCH(int, peak);
    // histogramOf takes a pointer and a count of 16-bit readings.
    std::vector<int16_t> values(readings.begin(), readings.end());
    const Histogram h = histogramOf(values.data(), static_cast<int>(values.size()));
    QCOMPARE(h.mean, mean);
    QCOMPARE(QList<int>(h.bins.begin(), h.bins.end()), bins);
    QCOMPARE(h.peak, peak);
}

void ScopeTest::rateText_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<qint64>("elapsedNs");
    QTest::addColumn<QString>("text");
    // The rate is points per second: 100 points in 2 s give 50, and in 0.25 s give 400.
    QTest::newRow("100 in 2 s") << 100 << qint64(2'000'000'000) << "SPS: 50";
    QTest::newRow("under a second") << 100 << qint64(250'000'000) << "SPS: 400";
    // 100 / 1.9 = 52.63, shown as 52.6, so the elapsed time is not cut to whole seconds.
    QTest::newRow("1.9 s is not 1 s") << 100 << qint64(1'900'000'000) << "SPS: 52.6";
    // A zero time yields no value, which value_or turns into an empty text.
    QTest::newRow("nothing measured") << 100 << qint64(0) << QString();
}

void ScopeTest::rateText() {
    QFETCH(int, points);
    QFETCH(qint64, elapsedNs);
    QFETCH(QString, text);
    // The global scope qualifier reaches the free function, which this slot's own name would
    // otherwise hide.
    QCOMPARE(::rateText(points, elapsedNs).value_or(QString()), text);
}

// ---- The page against the module.

void ScopeTest::rangeIsDrawnFromTraceZeroInTheSlotsColours() {
    // Channels 3..5 fill traces 0..2, which take the colours of slots 0..2. X spans 0..4 for 5
    // points, and Y fits the data from -200 to 300.
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    bench.bus.setAnalog(bench.adc, 3, 100);
    bench.bus.setAnalog(bench.adc, 4, -200);
    bench.bus.setAnalog(bench.adc, 5, 300);
    SetRange(fmain, 3, 5);
    SetPoints(fmain, 5);
    QCOMPARE(RunBatches(fmain, 1), 1);

    const XYPlot& plot = Plot(fmain);
    QCOMPARE(plot.traceCount(), 3);
    QCOMPARE(plot.traceValues(0), Flat(5, 100));
    QCOMPARE(plot.traceValues(1), Flat(5, -200));
    QCOMPARE(plot.traceValues(2), Flat(5, 300));
    QCOMPARE(plot.traceColour(0), QColor(Qt::red));
    QCOMPARE(plot.traceColour(1), QColor(0, 128, 0));
    QCOMPARE(plot.traceColour(2), QColor(Qt::yellow));
    QCOMPARE(plot.xMinimum(), 0.0);
    QCOMPARE(plot.xMaximum(), 4.0);
    QCOMPARE(plot.yMinimum(), -200.0);
    QCOMPARE(plot.yMaximum(), 300.0);
    QVERIFY(Idle(fmain));
    // A batch read within a second still shows its rate.
    const QString rate = Control<QLabel>(fmain, "scopeRateLabel")->text();
    // The text after "SPS: " must parse as a positive number.
    QVERIFY2(QRegularExpression(QStringLiteral("^SPS: [0-9.]+$")).match(rate).hasMatch(),
             qPrintable(rate));
    QVERIFY(rate.mid(5).toDouble() > 0);
}

// The first run leaves 8 traces of 4 points with values 10 * channel. The second, over channels
// 0..3 with 3 points, replaces traces 0..3 only, so traces 4..7 keep their 4 old points and the
// count stays 8.
void ScopeTest::shorterRunLeavesTheOtherTraces() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    for (int channel = 0; channel < 8; ++channel)
        bench.bus.setAnalog(bench.adc, channel, static_cast<int16_t>(10 * channel));
    SetRange(fmain, 0, 7);
    SetPoints(fmain, 4);
    RunBatches(fmain, 1);
    for (int channel = 0; channel < 8; ++channel)
        bench.bus.setAnalog(bench.adc, channel, static_cast<int16_t>(-1 - channel));
    SetRange(fmain, 0, 3);
    SetPoints(fmain, 3);
    RunBatches(fmain, 1);

    const XYPlot& plot = Plot(fmain);
    QCOMPARE(plot.traceCount(), 8);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(plot.traceValues(k), Flat(3, -1 - k));
    for (int k = 4; k < 8; ++k)
        QCOMPARE(plot.traceValues(k), Flat(4, 10 * k));
}

void ScopeTest::newColourOnlyForTracesCreatedLater() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    SetPoints(fmain, 2);
    RunBatches(fmain, 1); // trace 0 in slot 0's red
    auto* colours = Control<ColourBox>(fmain, "scopeColourBox");
    auto* slotArrows = Control<UpDown>(fmain, "scopeColourSlotArrows");
    // setCurrentIndex alone does not emit activated, the signal of a user's choice, so the test
    // emits it to apply the colour to the slot.
    const auto choose = [&](int slot, const QColor& colour) {
        ClickArrows(slotArrows, slot);
        colours->setCurrentIndex(colours->findData(colour));
        emit colours->activated(colours->currentIndex());
    };
    choose(0, Qt::blue);
    choose(1, Qt::magenta);
    // Back on slot 0 the box shows the slot's new colour.
    ClickArrows(slotArrows, 0);
    QCOMPARE(colours->selectedColour(), QColor(Qt::blue));
    QCOMPARE(Control<QLineEdit>(fmain, "scopeColourSlotEdit")->text(), QStringLiteral("0"));

    SetRange(fmain, 0, 1);
    RunBatches(fmain, 1);
    // Trace 0 already existed, so it keeps red although slot 0 is now blue; trace 1 is created by
    // this run and takes slot 1's magenta.
    QCOMPARE(Plot(fmain).traceColour(0), QColor(Qt::red));
    QCOMPARE(Plot(fmain).traceColour(1), QColor(Qt::magenta));
}

void ScopeTest::channelRangeRules() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    auto* firstArrows = Control<UpDown>(fmain, "scopeFirstChannelArrows");
    auto* lastArrows = Control<UpDown>(fmain, "scopeLastChannelArrows");
    auto* firstEdit = Control<QLineEdit>(fmain, "scopeFirstChannelEdit");
    auto* lastEdit = Control<QLineEdit>(fmain, "scopeLastChannelEdit");
    const auto range = [&] { return firstEdit->text() + u'-' + lastEdit->text(); };

    ClickArrows(firstArrows, 3); // pushes the last channel along
    QCOMPARE(range(), QStringLiteral("3-3"));
    QCOMPARE(lastArrows->position(), 3);
    lastArrows->stepDown(); // may not pass below the first
    QCOMPARE(range(), QStringLiteral("3-3"));
    ClickArrows(lastArrows, 6);
    firstArrows->stepDown();
    QCOMPARE(range(), QStringLiteral("2-6"));

    // With the single-channel box checked, either arrow moves both ends. From 2-6, stepping the
    // last up gives 7-7; stepping the first down then gives 6-6.
    Control<QCheckBox>(fmain, "scopeSingleChannelBox")->setChecked(true);
    lastArrows->stepUp();
    QCOMPARE(range(), QStringLiteral("7-7"));
    firstArrows->stepDown();
    QCOMPARE(range(), QStringLiteral("6-6"));
    ClickArrows(lastArrows, 15);
    lastArrows->stepUp(); // held at the end
    QCOMPARE(range(), QStringLiteral("15-15"));
}

void ScopeTest::pointsAreHeldWithinTheTable_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("boxes");
    // The field starts at 100, and a typed number is clamped at once into 1..10000 with no
    // message; 0 and -3 become 1, and 20000 becomes 10000.
    QTest::newRow("0") << "0"
                       << "1" << 0;
    QTest::newRow("-3") << "-3"
                        << "1" << 0;
    QTest::newRow("20000") << "20000"
                           << "10000" << 0;
    QTest::newRow("10000") << "10000"
                           << "10000" << 0;
    QTest::newRow("250") << "250"
                         << "250" << 0;
    // A text that is not a number stays as typed and raises one message box.
    QTest::newRow("not a number") << "12a"
                                  << "12a" << 1;
}

void ScopeTest::pointsAreHeldWithinTheTable() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, boxes);
    AdcBench bench;
    auto* points = Control<QLineEdit>(*bench.fmain, "scopePointsEdit");
    QCOMPARE(points->text(), QStringLiteral("100"));
    points->setText(typed);
    QCOMPARE(points->text(), shown);
    QCOMPARE(bench.gui.Boxes.size(), boxes);
    if (boxes == 0) return;
    // Start refuses a points text that is not a number and stays idle.
    Control<QPushButton>(*bench.fmain, "scopeStartButton")->click();
    QCOMPARE(bench.gui.Boxes.size(), 2);
    QVERIFY(Idle(*bench.fmain));
    // No request reached the simulated module, so Start stopped before any read.
    QCOMPARE(bench.Module().requestsAnswered, 0u);
}

void ScopeTest::limitsAndAutoScale() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    bench.bus.setAnalog(bench.adc, 0, 100);
    bench.bus.setAnalog(bench.adc, 1, -200);
    SetRange(fmain, 0, 1);
    SetPoints(fmain, 3);
    RunBatches(fmain, 1);
    const XYPlot& plot = Plot(fmain);
    QCOMPARE(plot.yMaximum(), 100.0);
    auto* upper = Control<QLineEdit>(fmain, "scopeUpperLimitEdit");
    auto* lower = Control<QLineEdit>(fmain, "scopeLowerLimitEdit");

    // Each edit applies at once, taking the two limits together.
    upper->setText(QStringLiteral("50")); // with a lower limit of 0: the top only
    QCOMPARE(plot.yMaximum(), 50.0);
    QCOMPARE(plot.yMinimum(), -200.0);
    upper->setText(QStringLiteral("0")); // both 0: the range follows the data at once
    QCOMPARE(plot.yMaximum(), 100.0);
    lower->setText(QStringLiteral("-500"));
    QCOMPARE(plot.yMinimum(), -500.0);
    QCOMPARE(plot.yMaximum(), 100.0);
    lower->setText(QStringLiteral("-")); // "-" alone is 0
    QCOMPARE(plot.yMinimum(), -200.0);
    lower->setText(QString()); // while a limit is empty, the other changes nothing
    upper->setText(QStringLiteral("70"));
    QCOMPARE(plot.yMaximum(), 100.0);
    lower->setText(QStringLiteral("0"));
    upper->setText(QStringLiteral("75"));
    QCOMPARE(plot.yMaximum(), 75.0);
    // Typed limits set the range but leave auto-scaling on, which is why the next batch replaces
    // them.
    QVERIFY(plot.yAutoScaled());

    // The next batch fits the range to the data again.
    bench.bus.setAnalog(bench.adc, 0, 40);
    RunBatches(fmain, 1);
    QCOMPARE(plot.yMaximum(), 40.0);
    QCOMPARE(plot.yMinimum(), -200.0);

    // An unreadable limit leaves the range as it was.
    lower->setText(QStringLiteral("x"));
    QCOMPARE(bench.gui.Boxes.size(), 1); // the conversion error, once
    QCOMPARE(plot.yMinimum(), -200.0);
}

void ScopeTest::singleChannelDrawsTheHistogram() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    bench.bus.setAnalog(bench.adc, 4, 0);
    Control<QCheckBox>(fmain, "scopeSingleChannelBox")->setChecked(true);
    ClickArrows(Control<UpDown>(fmain, "scopeLastChannelArrows"), 4);
    SetPoints(fmain, 20);
    auto* view = Control<HistogramView>(fmain, "scopeHistogram");
    // Whether the view is shown is sampled inside batchDrawn, because by the time RunBatches
    // returns the view is hidden again.
    bool shownWithBatch = false;
    connect(&Scope(fmain), &OscilloscopeBox::batchDrawn, this,
            [&] { shownWithBatch = Shown(view); });
    RunBatches(fmain, 1);

    QVERIFY(shownWithBatch);
    QVERIFY(!Shown(view)); // hidden again once stopped
    QCOMPARE(Plot(fmain).traceValues(0), Flat(20, 0));
    QCOMPARE(view->histogram().mean, 0);
    // Of the 20 readings of 0, the final one is not binned, leaving 19 in bin 5.
    QCOMPARE(view->histogram().bins[5], 19);
    QCOMPARE(view->histogram().peak, 5);
    // Bar 5 (value 0) spans x 150..164 with its top at 47 - 19/10: green.
    QCOMPARE(view->picture().pixelColor(155, 46), QColor(0, 128, 0));
}

void ScopeTest::failedReadEndsTheRunUndrawn_data() {
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("code");
    // No module answers at address 9, so the first read fails with no reply.
    QTest::newRow("no module there") << QByteArray("DCON") << 9 << int{MODPROTO_NO_REPLY};
    QTest::newRow("MODBUS: not supported")
        << QByteArray("MODBUS") << 2 << int{MODPROTO_NOT_SUPPORTED};
}

void ScopeTest::failedReadEndsTheRunUndrawn() {
    QFETCH(QByteArray, protocol);
    QFETCH(int, address);
    QFETCH(int, code);
    AdcBench bench("adc@2", protocol);
    MainWindow& fmain = *bench.fmain;
    // Overrides the address 2 that the bench selected.
    Selector(fmain, "adcModule")->setAddress(static_cast<uint8_t>(address));
    SetPoints(fmain, 5);
    // Nothing is drawn, so RunBatches never clicks Stop and the run ends on the failure itself.
    QCOMPARE(RunBatches(fmain, 1), 0);
    QVERIFY2(Reports(bench, code), qPrintable(bench.Status()));
    QCOMPARE(Plot(fmain).traceCount(), 0);
    QVERIFY(Idle(fmain));
    // With no batch, there is no rate to show and nothing to save as CSV.
    QVERIFY(Control<QLabel>(fmain, "scopeRateLabel")->text().isEmpty());
    QVERIFY(!Control<QPushButton>(fmain, "scopeSaveCsvButton")->isEnabled());
}

// Stop clicked during a batch of 10000 points: no read follows it, and the
// batch is drawn with the cycles it holds rather than as 10000 points.
void ScopeTest::stopWithinOneReadDrawsOnlyWhatWasRead() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    bench.bus.setAnalog(bench.adc, 0, 77);
    SetPoints(fmain, 10000);
    unsigned readsAtStop = 0;
    // An interval of 0 polls the simulated module's answered count on each pass of the event loop,
    // so Stop lands during the long batch, after at least 3 reads.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        const unsigned reads = bench.Module().requestsAnswered;
        if (readsAtStop == 0 && reads >= 3) {
            readsAtStop = reads;
            Control<QPushButton>(fmain, "scopeStopButton")->click();
        }
    });
    watch.start();
    int drawn = 0;
    connect(&Scope(fmain), &OscilloscopeBox::batchDrawn, this, [&] { ++drawn; });
    Control<QPushButton>(fmain, "scopeStartButton")->click();
    QTRY_VERIFY(!Scope(fmain).isRunning());
    watch.stop();

    QVERIFY(readsAtStop >= 3);
    // An unchanged count proves no request was sent after Stop.
    QCOMPARE(bench.Module().requestsAnswered, readsAtStop);
    QCOMPARE(drawn, 1);
    // One answered request per cycle of channel 0, so the trace holds readsAtStop points of 77,
    // not 10000.
    QCOMPARE(Plot(fmain).traceValues(0), Flat(static_cast<int>(readsAtStop), 77));
    QCOMPARE(Scope(fmain).samples().points(), static_cast<int>(readsAtStop));
    QVERIFY(Control<QLabel>(fmain, "scopeRateLabel")->text().startsWith(QStringLiteral("SPS: ")));
    QVERIFY(Idle(fmain));
}

void ScopeTest::runEndsWithoutTheLine_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("page left") << "page left";
    QTest::newRow("line closed") << "line closed";
    QTest::newRow("window closed") << "window closed";
}

// Whatever takes the line or the window away ends the run after the read
// under way, without a failure to report.
void ScopeTest::runEndsWithoutTheLine() {
    QFETCH(QString, ending);
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    fmain.activatePage(fmain.page<AdcPage>());
    SetPoints(fmain, 10000);
    unsigned readsAtEnd = 0;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        // Fires once, after at least 2 answered reads, so the ending falls inside the batch of
        // 10000.
        if (readsAtEnd != 0 || bench.Module().requestsAnswered < 2) return;
        readsAtEnd = bench.Module().requestsAnswered;
        if (ending == u"page left")
            fmain.activatePage(fmain.page<MainPage>());
        else if (ending == u"line closed")
            fmain.connection().close();
        else
            fmain.close();
    });
    watch.start();
    Control<QPushButton>(fmain, "scopeStartButton")->click();
    QTRY_VERIFY(!Scope(fmain).isRunning());
    watch.stop();

    QVERIFY(readsAtEnd >= 2);
    // No read follows the ending.
    QCOMPARE(bench.Module().requestsAnswered, readsAtEnd);
    QVERIFY(!Scope(fmain).isRunning());
    QVERIFY(!fmain.connection().isBusy());
    // None of the three endings counts as a failure: there is no status message and no message
    // box.
    QVERIFY2(bench.Status().isEmpty(), qPrintable(bench.Status()));
    QVERIFY(bench.gui.Boxes.isEmpty());
}

void ScopeTest::csvOfTheNewestBatch() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    const QString path = QDir::current().filePath(QStringLiteral("batch.csv"));
    // Before any batch there is nothing to write, and saveBatch reports false.
    QVERIFY(!Scope(fmain).saveBatch(path)); // nothing read yet
    bench.bus.setAnalog(bench.adc, 2, 11);
    bench.bus.setAnalog(bench.adc, 3, -22);
    SetRange(fmain, 2, 3);
    SetPoints(fmain, 3);
    RunBatches(fmain, 1);
    QVERIFY(Control<QPushButton>(fmain, "scopeSaveCsvButton")->isEnabled());
    QVERIFY(Scope(fmain).saveBatch(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A header row of the channel numbers, then one CRLF-ended row per cycle: the cycle number and
    // each channel's value.
    QCOMPARE(file.readAll(), QByteArray("cycle,ch2,ch3\r\n0,11,-22\r\n1,11,-22\r\n2,11,-22\r\n"));
    // The file cannot be created in a missing directory, so saving fails.
    QVERIFY(!Scope(fmain).saveBatch(QStringLiteral("/nonexistent/dir/batch.csv")));
}

void ScopeTest::zoomHoldsUntilDoubleClick() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    fmain.activatePage(fmain.page<AdcPage>());
    bench.bus.setAnalog(bench.adc, 0, 100);
    bench.bus.setAnalog(bench.adc, 1, -100);
    SetRange(fmain, 0, 1);
    SetPoints(fmain, 50);
    RunBatches(fmain, 1);
    XYPlot& plot = Plot(fmain);
    plot.redrawNow(); // laid out, so the wheel lands on the axes
    QCOMPARE(plot.yMaximum(), 100.0);

    QWidget* surface = plot.surface();
    const QPointF centre = QRectF(surface->rect()).center();
    // An angle delta of (0, 120) is one wheel notch up, sent at the centre of the plot surface
    // with no pixel delta.
    QWheelEvent wheel(centre, surface->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    QVERIFY(!plot.yAutoScaled());
    QVERIFY(!plot.xAutoScaled());
    const double zoomedTop = plot.yMaximum();
    const double zoomedRight = plot.xMaximum();
    QVERIFY(zoomedTop < 100.0);
    // Before the zoom, X spans 0..49 for 50 points, so a smaller right edge shows the X axis was
    // zoomed too.
    QVERIFY(zoomedRight < 49.0);

    // A new batch keeps the zoom; a double-click fits the data again.
    bench.bus.setAnalog(bench.adc, 0, 300);
    RunBatches(fmain, 1);
    QCOMPARE(plot.yMaximum(), zoomedTop);
    QCOMPARE(plot.xMaximum(), zoomedRight);
    QTest::mouseDClick(surface, Qt::LeftButton, {}, centre.toPoint());
    QVERIFY(plot.yAutoScaled());
    QCOMPARE(plot.yMaximum(), 300.0);
    QCOMPARE(plot.yMinimum(), -100.0);
    // The double-click turns auto-scaling back on and fits the newest batch: Y spans -100..300 and
    // X spans 0..49.
    QCOMPARE(plot.xMaximum(), 49.0);
}

MODTEST_GUI_MAIN(ScopeTest)
#include "scope_test.moc"
