// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/connection.h"

#include "line/result_messages.h"

Connection::Connection(QObject* parent) : QObject(parent) {}

void Connection::setPort(int port) {
    settings_.port = port;
    emit stateChanged();
}

void Connection::setBaud(int baud) {
    settings_.baud = baud;
    emit stateChanged();
}

void Connection::setTimeout(int timeout) {
    settings_.timeout = timeout;
    emit stateChanged();
}

// 8 data bits, no parity, 1 stop bit: the only frame the modules use.
int32_t Connection::openLine(const LineSettings& line, int baud) {
    int32_t result = -1;
    const modproto_handle handle =
        OpenPort(static_cast<uint8_t>(line.port), baud, 8, 0, 1, line.timeout, &result);
    handle_ = result == 0 ? handle : 0;
    openPort_ = line.port;
    if (result != 0) modproto_last_open_failure(&lastOpenFailure_);
    emit stateChanged();
    return result;
}

int32_t Connection::closeLine() {
    if (handle_ == 0) return 0;
    emit aboutToClose();
    int32_t result = -1;
    ClosePort(handle_, &result);
    if (result == MODPROTO_NOTHING_TO_CLOSE) {
        // The library has closed the port already: it was lost since the last
        // exchange that reported (the search's probes report nothing).
        dropLostLine();
        return 0;
    }
    if (result == 0) {
        handle_ = 0;
        emit stateChanged();
    }
    return result;
}

bool Connection::noticeLoss(int32_t result) {
    if (result != MODPROTO_PORT_NOT_OPEN || handle_ == 0) return false;
    emit aboutToClose();
    // Normally nothing is left to close; should the library still hold the
    // port, it is released here rather than kept behind a handle nobody uses.
    int32_t closed = -1;
    ClosePort(handle_, &closed);
    dropLostLine();
    return true;
}

void Connection::dropLostLine() {
    handle_ = 0;
    emit stateChanged();
    emit lineLost(openPort_);
}

int32_t Connection::open() {
    return openLine(settings_, settings_.baud);
}

int32_t Connection::openAt(int baud) {
    return openLine(settings_, baud);
}

int32_t Connection::close() {
    return closeLine();
}

bool Connection::selectProtocol(Protocol protocol) {
    protocol_ = protocol;
    const bool selected = ProtocolSwitch(protocol) != 0;
    ProtocolInit();
    emit stateChanged();
    return selected;
}

bool Connection::switchProtocol(Protocol protocol, const std::function<void(int32_t)>& report) {
    emit aboutToClose(); // even with the line closed, nothing may poll across the switch
    if (const int32_t result = closeLine(); result != 0) {
        report(result);
        return false;
    }
    ProtocolDone();
    protocol_ = protocol;
    if (ProtocolSwitch(protocol) == 0) {
        report(kProtocolSwitchFailed);
        emit stateChanged();
        return false;
    }
    ProtocolInit();
    // The line is opened on the new protocol whether or not it was open before:
    // the switch is how a user starts talking in the other protocol.
    if (const int32_t result = open(); result != 0) report(result);
    emit protocolSwitched(protocol);
    emit stateChanged();
    return true;
}

int32_t Connection::swapTo(const LineSettings& other) {
    if (swapped_) return MODPROTO_BAD_ARGUMENT;
    reopenAfterSwap_ = handle_ != 0;
    if (const int32_t result = closeLine(); result != 0) return result;
    swapped_ = true;
    return openLine(other, other.baud);
}

int32_t Connection::swapBack() {
    if (!swapped_) return 0;
    const int32_t closed = closeLine();
    if (closed != 0) {
        // The other line could not be closed: forget its handle rather than
        // take it for the main line's.
        handle_ = 0;
        emit stateChanged();
    }
    swapped_ = false;
    const int32_t opened = reopenAfterSwap_ ? open() : 0;
    reopenAfterSwap_ = false;
    return closed != 0 ? closed : opened;
}

bool Connection::beginRun(QObject* owner, Run kind) {
    if (!runOwner_.isNull() && runOwner_ != owner) return false;
    const bool changed = runOwner_.isNull();
    runOwner_ = owner;
    runKind_ = kind;
    if (changed) emit runChanged(true);
    return true;
}

void Connection::endRun(QObject* owner) {
    if (runOwner_ != owner || runOwner_.isNull()) return;
    runOwner_ = nullptr;
    emit runChanged(false);
}
