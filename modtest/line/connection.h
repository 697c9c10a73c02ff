// SPDX-License-Identifier: GPL-3.0-or-later
// The main line: the one serial port every page talks through.
//
// Connection owns the port handle and what it was opened with (port number,
// speed, read time-out, protocol). Nothing else opens or closes the main line:
// the port panel, the search, the protocol switch, start-up and shutdown and the
// pages ask it. It signals every change, so the panel, the banners and the
// pages show what is true instead of being told.
//
// It also records which activity holds the line for a long run (the search,
// the oscilloscope, a scripted test, the terminal loop): while one does,
// controls that would start another exchange on the line are disabled.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <modproto.h>
#include <modproto_ext.h>

class Connection : public QObject {
    Q_OBJECT
public:
    // The library's protocol numbers.
    enum Protocol { Dcon = 1, Modbus = 2 };
    Q_ENUM(Protocol)

    // What a line is opened with.
    struct LineSettings {
        int port = 0;      // 1 = COM1 ... 4 = COM4
        int baud = 0;      // bit/s
        int timeout = 100; // read time-out, ms
    };

    explicit Connection(QObject* parent = nullptr);

    modproto_handle handle() const { return handle_; }
    bool isOpen() const { return handle_ != 0; }
    // The port the open line is (during a swap, the other line's); 0 when closed.
    int openPort() const { return handle_ != 0 ? openPort_ : 0; }
    Protocol protocol() const { return protocol_; }

    // The main line's settings. A change is stored and takes effect at the
    // next open; the panel that changes them decides whether to reopen.
    const LineSettings& settings() const { return settings_; }
    int port() const { return settings_.port; }
    int baud() const { return settings_.baud; }
    int timeout() const { return settings_.timeout; }
    // Why the last open that failed did (its kind MODPROTO_OPEN_SUCCEEDED:
    // none did), taken from the library at the failure: a failed swap is
    // reported after the main line is open again.
    const modproto_open_failure& lastOpenFailure() const { return lastOpenFailure_; }
    void setPort(int port);
    void setBaud(int baud);
    void setTimeout(int timeout);

    // Each returns the library's result code; 0 is success. A failed open
    // leaves the line closed; a failed close leaves it as it was.
    int32_t open();
    // Opens at `baud` for one probe (the search), the selected speed unchanged.
    int32_t openAt(int baud);
    // 0 and nothing done when the line is not open. A line the library had
    // already lost is dropped as by noticeLoss() and counts as closed (0).
    int32_t close();

    // A lost line: the library closes a port whose device hung up or vanished
    // (an unplugged adapter) and from then on answers 15 for its handle. So a
    // result of 15 while this object holds the line open means the line is
    // gone: it is dropped (aboutToClose, stateChanged, lineLost) and true is
    // returned. Any other result, or a line not held open: false.
    bool noticeLoss(int32_t result);

    // Selects the protocol in the library at start-up (nothing is open yet).
    // False when the library refuses it.
    bool selectProtocol(Protocol protocol);
    // The protocol switch: closes the line, selects `protocol`, opens the line
    // again at its settings. Failures are passed to `report`; the return value
    // says whether the library now speaks `protocol`.
    bool switchProtocol(Protocol protocol, const std::function<void(int32_t)>& report);

    // The temporary swap to another line and back (a module on a line of its
    // own): the main line is closed and `other` is opened in its place. Only
    // one swap at a time; swapBack() closes the other line and opens the main
    // line again if it was open before. Both return the first failure.
    int32_t swapTo(const LineSettings& other);
    int32_t swapBack();
    bool isSwapped() const { return swapped_; }

    // A long run holding the line. beginRun fails while another owner holds it.
    // Most runs only exchange on the open line: closing the line or switching
    // the protocol stays possible and ends them (they stop on aboutToClose).
    // A run that opens and closes the line itself (the search) also takes the
    // open/close and protocol controls away while it runs.
    enum class Run { Exchanges, OpensAndCloses };
    bool beginRun(QObject* owner, Run kind = Run::Exchanges);
    void endRun(QObject* owner);
    bool isBusy() const { return !runOwner_.isNull(); }
    // The line's open/close state belongs to the run.
    bool isLocked() const { return isBusy() && runKind_ == Run::OpensAndCloses; }
    QObject* runOwner() const { return runOwner_; }

signals:
    // Open or closed, settings, or protocol changed.
    void stateChanged();
    // Emitted before the line is closed or the protocol switched: whatever
    // polls the line must stop now.
    void aboutToClose();
    // The protocol switch succeeded (the library speaks the new protocol).
    void protocolSwitched(Connection::Protocol protocol);
    void runChanged(bool busy);
    // The open line was lost (its device hung up or vanished); it is closed
    // now. `port` is the port it was open on.
    void lineLost(int port);

private:
    int32_t openLine(const LineSettings& line, int baud);
    int32_t closeLine();
    void dropLostLine();

    modproto_handle handle_ = 0;
    int openPort_ = 0; // the port handle_ belongs to
    modproto_open_failure lastOpenFailure_{};
    Protocol protocol_ = Dcon;
    LineSettings settings_;
    bool swapped_ = false;
    bool reopenAfterSwap_ = false;
    QPointer<QObject> runOwner_;
    Run runKind_ = Run::Exchanges;
};
