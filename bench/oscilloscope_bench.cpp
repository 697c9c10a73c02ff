// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope of the ADC page:
//  - a full redraw of its plot with 16 traces of 10000 points (offscreen),
//    with and without new points handed over first;
//  - batches per second of the page's acquisition against a simulated
//    module, beside the same reads made straight through the library, so the
//    page's own cost per batch shows, and library speed-ups show in both.
// Run by hand: build/bin/oscilloscope_bench
#include <benchmark/benchmark.h>

#include "controls/module_selector.h"
#include "controls/updown.h"
#include "line/connection.h"
#include "message_box.h"
#include "monitor/bus_monitor.h"
#include "panels/adc/oscilloscope_box.h"
#include "panels/adc/xy_plot.h"
#include "panels/adc_page.h"
#include "settings/settings_store.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <modproto.h>
#include <modsim/bus.h>
#include <vector>

namespace {

constexpr int kTraces = 16;
constexpr int kPoints = 10000;

// Two sets of 16 x 10000 points (a wave per trace plus some ripple), so each
// redraw can show points that differ from the last.
std::vector<std::vector<double>> waves(double phase) {
    std::vector<std::vector<double>> traces(kTraces, std::vector<double>(kPoints));
    for (int k = 0; k < kTraces; ++k)
        for (int p = 0; p < kPoints; ++p)
            traces[k][p] = 1000.0 * k + 800.0 * std::sin(phase + p * (k + 1) * 0.002) +
                           50.0 * std::sin(p * 0.9);
    return traces;
}

// arg 0: width, arg 1: height, arg 2: new points before each redraw.
void BM_PlotRedraw(benchmark::State& state) {
    XYPlot plot;
    plot.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    plot.show();
    const std::vector<std::vector<double>> sets[2] = {waves(0.0), waves(1.0)};
    for (int k = 0; k < kTraces; ++k)
        plot.plot(sets[0][k].data(), kPoints, k, QColor::fromHsv(k * 22, 255, 200));
    plot.redrawNow();
    const bool newPoints = state.range(2) != 0;
    int set = 0;
    for (auto _ : state) {
        if (newPoints) {
            set ^= 1;
            for (int k = 0; k < kTraces; ++k)
                plot.plot(sets[set][k].data(), kPoints, k, Qt::black);
        }
        plot.redrawNow();
    }
    state.counters["traces"] = kTraces;
    state.counters["points"] = kPoints;
}
BENCHMARK(BM_PlotRedraw)
    ->Args({593, 193, 0})
    ->Args({593, 193, 1})
    ->Args({1600, 600, 0})
    ->Args({1600, 600, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A simulated analog module at address 2, 115200 bit/s, the wire time
// emulated or not, and the settings file of a program that opens it at once.
struct ScopeBench {
    ScopeBench(bool wireTime, int windowMs)
        : bus([wireTime] {
              modsim::BusOptions options;
              options.wireTime = wireTime;
              return options;
          }()) {
        bus.addModule("adc@2:115200");
        bus.start();
        QDir::setCurrent(dir.path());
        QFile settings(QStringLiteral("settings.ini"));
        if (!settings.open(QIODevice::WriteOnly)) return;
        settings.write("Port=1\r\nSpeed=9\r\nAutoOpen=1\r\nPortI702x=1\r\nSpeedI702x=9\r\n"
                       "PortTimeout=" +
                       QByteArray::number(windowMs) +
                       "\r\nPortTimeoutI702x=20\r\nProtocol=DCON\r\nCOM1=" +
                       QByteArray::fromStdString(bus.devicePath()) + "\r\n");
    }
    modsim::Bus bus;
    QTemporaryDir dir;
};

// The page's loop reading channels 0..7: one Start .. Stop run of one batch
// per iteration. arg 0: points per batch, arg 1: wire time, arg 2: window ms,
// arg 3: the bus monitor off (0; a MODPROTO_TRACE the program leaves alone,
// naming no sink), collecting with its window hidden (1) or shown (2).
void BM_PageBatches(benchmark::State& state) {
    ScopeBench sim(state.range(1) != 0, static_cast<int>(state.range(2)));
    setMessageBoxHandler([](const QString&, const QString&) {});
    const int64_t monitor = state.range(3);
    if (monitor == 0)
        setenv("MODPROTO_TRACE", "fd:", 1);
    else
        unsetenv("MODPROTO_TRACE");
    SettingsStore settings;
    auto fmain = std::make_unique<MainWindow>(settings);
    unsetenv("MODPROTO_TRACE");
    if (!fmain->connection().isOpen()) return state.SkipWithError("port did not open");
    if (monitor == 2) fmain->busMonitor()->showWindow();
    fmain->page<AdcPage>()->moduleSelector()->setAddress(2);
    auto* lastChannel = fmain->findChild<UpDown*>(QStringLiteral("scopeLastChannelArrows"));
    while (lastChannel->position() < 7)
        lastChannel->stepUp();
    fmain->findChild<QLineEdit*>(QStringLiteral("scopePointsEdit"))
        ->setText(QString::number(state.range(0)));
    auto* start = fmain->findChild<QPushButton*>(QStringLiteral("scopeStartButton"));
    auto* stop = fmain->findChild<QPushButton*>(QStringLiteral("scopeStopButton"));
    OscilloscopeBox* scope = fmain->page<AdcPage>()->oscilloscope();
    int64_t drawn = 0;
    QObject::connect(scope, &OscilloscopeBox::batchDrawn, [&] {
        ++drawn;
        stop->click();
    });
    for (auto _ : state)
        start->click();
    if (drawn != state.iterations()) state.SkipWithError("a read failed");
    state.counters["batches/s"] =
        benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
    fmain->close();
}

// The same reads straight through the library, one batch per iteration.
void BM_LibraryBatches(benchmark::State& state) {
    ScopeBench sim(state.range(1) != 0, static_cast<int>(state.range(2)));
    setenv("MODPROTO_COM1", sim.bus.devicePath().c_str(), 1);
    ProtocolSwitch(1);
    ProtocolInit();
    int32_t result = -1;
    const modproto_handle handle =
        OpenPort(1, 115200, 8, 0, 1, static_cast<int32_t>(state.range(2)), &result);
    if (result != 0) return state.SkipWithError("port did not open");
    const int points = static_cast<int>(state.range(0));
    int16_t values[MODPROTO_ANALOG_MAX];
    uint8_t count = 0;
    int64_t failed = 0;
    for (auto _ : state) {
        for (int p = 0; p < points; ++p) {
            result = -1;
            TADCReadAnalog(handle, 2, values, 0, 7, &count, 0, &result);
            failed += result != 0;
        }
    }
    ClosePort(handle, &result);
    ProtocolDone();
    if (failed != 0) state.SkipWithError("a read failed");
    state.counters["batches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void batchArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"points", "wire", "window"});
    for (int points : {10, 100})
        for (int wire : {0, 1})
            b->Args({points, wire, 20});
}
void pageBatchArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"points", "wire", "window", "monitor"});
    for (int points : {10, 100})
        for (int wire : {0, 1})
            for (int monitor : {0, 1, 2})
                b->Args({points, wire, 20, monitor});
}
BENCHMARK(BM_PageBatches)->Apply(pageBatchArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryBatches)->Apply(batchArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
