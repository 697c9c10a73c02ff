// SPDX-License-Identifier: GPL-3.0-or-later
// The window started on a simulated bus the way a user works with the Main
// page's tools: COM1 mapped to the bus and opened at start, 9600 bit/s, short
// read windows, the status bar kept until the test reads it.
#pragma once

#include "gui_bench.h"

#include <QAbstractButton>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <modsim/bus.h>

namespace guitest {

class MainToolsBench {
public:
    // `protocol` is the settings file's value: "DCON" or "MODBUS".
    MainToolsBench(const QStringList& modules, const QByteArray& protocol = "DCON") {
        for (const QString& module : modules)
            ids_.push_back(bus_.addModule(module.toStdString()));
        bus_.start();
        bench_.WriteSettings(
            SettingsLines({"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=1", "SpeedI702x=1",
                           "PortTimeout=30", "PortTimeoutI702x=20", "Protocol=" + protocol,
                           "COM1=" + QByteArray::fromStdString(bus_.devicePath())}));
        fmain_ = bench_.Start();
        fmain_->statusClearTimer()->stop();
        if (!fmain_->connection().isOpen()) qFatal("the line did not open");
    }

    MainWindow& fmain() const { return *fmain_; }
    modsim::Bus& bus() { return bus_; }
    // The simulated module added n-th.
    modsim::ModuleState module(std::size_t n = 0) {
        bus_.settle();
        return bus_.state(ids_.at(n));
    }
    modsim::Bus::ModuleId id(std::size_t n = 0) const { return ids_.at(n); }
    const QStringList& boxes() const { return bench_.Boxes; }

    // The status bar's message without its time stamp ("9:5:7:42 > ").
    QString statusMessage() const {
        const QString text = fmain_->statusBar()->currentMessage();
        const qsizetype mark = text.indexOf(QStringLiteral(" > "));
        return mark < 0 ? text : text.mid(mark + 3);
    }
    void clearStatus() const { fmain_->statusBar()->clearMessage(); }

    template <class W> W* control(const char* name) const { return Control<W>(*fmain_, name); }
    void click(const char* button) const { control<QAbstractButton>(button)->click(); }

private:
    modsim::Bus bus_;
    std::vector<modsim::Bus::ModuleId> ids_;
    GuiBench bench_;
    FmainPtr fmain_;
};

} // namespace guitest
