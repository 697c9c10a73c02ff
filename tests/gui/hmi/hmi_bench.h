// SPDX-License-Identifier: GPL-3.0-or-later
// The operator-panel page against a simulated panel: a DCON panel at address
// 1 (9600 bit/s) or a MODBUS panel at 7 (19200 bit/s), the program started on
// it with the line open and the page's selector on the panel. The read window
// is the program's default, so a reply is not missed on a busy machine;
// without a module the bus is silent and the window short, since no reply
// can come anyway.
#pragma once

#include "gui_bench.h"
#include "line/result_messages.h"
#include "panels/hmi_page.h"

#include <QStatusBar>
#include <QTimer>
#include <modsim/bus.h>

namespace hmitest {

using namespace guitest;

enum class Protocol { Dcon, Modbus };

inline const char* ProtocolName(Protocol protocol) {
    return protocol == Protocol::Dcon ? "DCON" : "MODBUS";
}

class PanelBench {
public:
    explicit PanelBench(Protocol protocol, bool withPanel = true) : protocol_(protocol) {
        const bool modbus = protocol == Protocol::Modbus;
        address_ = modbus ? 7 : 1;
        if (withPanel) panel_ = bus_.addModule(modbus ? "hmi@7:19200,modbus" : "hmi@1");
        bus_.start();
        bench_.WriteSettings(
            SettingsLines({"Port=1", modbus ? "Speed=6" : "Speed=5", "AutoOpen=1", "PortI702x=1",
                           "SpeedI702x=1", withPanel ? "PortTimeout=100" : "PortTimeout=5",
                           "PortTimeoutI702x=50", QByteArray("Protocol=") + ProtocolName(protocol),
                           "COM1=" + QByteArray::fromStdString(bus_.devicePath())}));
        fmain_ = bench_.Start();
        fmain_->statusClearTimer()->stop();
        fmain_->show(); // laid out, so clicks land where a user's would
        if (!QTest::qWaitForWindowExposed(fmain_.get())) qFatal("window not exposed");
        Selector(*fmain_, "hmiModule")->setAddress(address_);
        QObject::connect(fmain_->statusBar(), &QStatusBar::messageChanged,
                         [this](const QString& text) {
                             if (!text.isEmpty()) reports_.append(text);
                         });
    }
    ~PanelBench() { fmain_.reset(); } // closed before the bus goes

    MainWindow& fmain() { return *fmain_; }
    HmiPage& page() { return *fmain_->page<HmiPage>(); }
    modsim::Bus& bus() { return bus_; }
    bool modbus() const { return protocol_ == Protocol::Modbus; }
    uint8_t address() const { return address_; }

    // What the panel holds now.
    modsim::ModuleState panel() const { return bus_.state(panel_); }
    modsim::Bus::ModuleId panelId() const { return panel_; }
    std::string lcdLine(int row) const { return bus_.lcdLine(panel_, row); }

    // A control of the panel page by its name; fails the test when missing.
    template <class W> W* control(const char* name) {
        W* widget = page().findChild<W*>(QString::fromLatin1(name));
        if (!widget) qFatal("no control %s on the panel page", name);
        return widget;
    }

    // The status bar's message for `code` (after its time stamp).
    bool statusShows(int code) const {
        return fmain_->statusBar()->currentMessage().endsWith(*resultMessage(code));
    }
    QString status() const { return fmain_->statusBar()->currentMessage(); }
    void clearStatus() { fmain_->statusBar()->clearMessage(); }
    // Every status-bar message since start-up, in order (one message shown
    // twice within a millisecond counts once).
    const QStringList& reports() const { return reports_; }
    int reportsOf(int code) const {
        int n = 0;
        for (const QString& text : reports_)
            if (text.endsWith(*resultMessage(code))) ++n;
        return n;
    }
    // The boxes shown, as "caption|text".
    const QStringList& boxes() const { return bench_.Boxes; }

private:
    Protocol protocol_;
    uint8_t address_ = 1;
    modsim::Bus bus_;
    modsim::Bus::ModuleId panel_ = 0;
    GuiBench bench_;
    FmainPtr fmain_;
    QStringList reports_;
};

// A data column of the protocol both forms of a test run with.
inline void AddProtocolRows() {
    QTest::addColumn<Protocol>("protocol");
    QTest::newRow("DCON") << Protocol::Dcon;
    QTest::newRow("MODBUS") << Protocol::Modbus;
}

} // namespace hmitest

Q_DECLARE_METATYPE(hmitest::Protocol)
