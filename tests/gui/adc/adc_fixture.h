// SPDX-License-Identifier: GPL-3.0-or-later
// The ADC page against a simulated analog module at address 2: the bus, the
// main window on it (line open, a short read window), and the page's
// controls by name.
#pragma once

#include "controls/updown.h"
#include "gui_bench.h"
#include "line/result_messages.h"
#include "panels/adc/oscilloscope_box.h"
#include "panels/adc_page.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <modsim/bus.h>

namespace adctest {

using namespace guitest;

struct AdcBench {
    explicit AdcBench(const char* spec = "adc@2", const QByteArray& protocol = "DCON") {
        adc = bus.addModule(spec);
        bus.start();
        gui.WriteSettings(
            SettingsLines({"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=1", "SpeedI702x=5",
                           "PortTimeout=30", "PortTimeoutI702x=30", "Protocol=" + protocol,
                           "COM1=" + QByteArray::fromStdString(bus.devicePath())}));
        fmain = gui.Start();
        fmain->statusClearTimer()->stop();
        fmain->show();
        if (!QTest::qWaitForWindowExposed(fmain.get())) qFatal("window not exposed");
        Selector(*fmain, "adcModule")->setAddress(2);
    }

    modsim::ModuleState Module() const { return bus.state(adc); }
    QString Status() const { return fmain->statusBar()->currentMessage(); }

    modsim::Bus bus;
    modsim::Bus::ModuleId adc = 0;
    GuiBench gui;
    FmainPtr fmain; // closed first, while the bus still serves
};

inline void ClickArrows(UpDown* arrows, int position) {
    while (arrows->position() < position)
        arrows->stepUp();
    while (arrows->position() > position)
        arrows->stepDown();
}

// True when the status bar shows the time-stamped message of `code`.
inline bool Reports(const AdcBench& bench, int code) {
    const std::optional<QString> message = resultMessage(code);
    return message && bench.Status().endsWith(*message);
}

} // namespace adctest
